#include "placard/callers/dialects/pcboard.h"

#include "placard/callers/block_reader.h"
#include "placard/callers/colour_mapping.h"
#include "placard/callers/display_codes.h"
#include "platform/byte_scan.h"
#include "platform/colour_code.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace placard::callers::dialects {

namespace {

constexpr std::string_view kCls = "@CLS@";
constexpr std::string_view kPause = "@PAUSE@";

// Each byte's value as a hex digit of a colour code (either case), or -1.
constexpr std::array<std::int8_t, 256> kHex = [] {
    std::array<std::int8_t, 256> t{};
    for (std::size_t c = 0; c < t.size(); ++c) {
        const auto ch = static_cast<char>(c >= 'a' && c <= 'f' ? c - 32 : c);
        t[c] = static_cast<std::int8_t>(platform::colourDigitValue(ch));
    }
    return t;
}();

bool hexDigit(char c) {
    return kHex[static_cast<unsigned char>(c)] >= 0;
}

int hexValue(char c) {
    return kHex[static_cast<unsigned char>(c)];
}

} // namespace

PcboardReader::PcboardReader(CallerScreen& screen, CallerEvents& events, ReaderNotes& notes)
    : BbsReader(screen, events, notes) {
    setLead('@');
}

void PcboardReader::codeStart(unsigned char) {
    held_[0] = '@';
    heldSize_ = 1;
}

const char* PcboardReader::codeBytes(const char* p, const char* end) {
    if (heldSize_ == 1 && end - p >= 3 && p[0] == 'X' && hexDigit(p[1]) && hexDigit(p[2])) {
        // A colour code whole in the piece, the bulk of such a file's codes.
        colour(static_cast<std::uint8_t>(hexValue(p[1]) * 16 + hexValue(p[2])));
        codeDone();
        return p + 3;
    }
    return heldBytes(p, end);
}

const char* PcboardReader::heldBytes(const char* p, const char* end) {
    while (p < end) {
        const char c = *p;
        held_[heldSize_++] = c;
        const std::string_view h(held_.data(), heldSize_);
        if (h.size() >= 2 && h[1] == 'X') {
            if (h.size() == 2 || (h.size() == 3 && hexDigit(c))) {
                ++p;
                continue;
            }
            if (h.size() == 4 && hexDigit(c)) {
                colour(static_cast<std::uint8_t>(hexValue(h[2]) * 16 + hexValue(h[3])));
                codeDone();
                return p + 1;
            }
        } else if (kCls.starts_with(h) || kPause.starts_with(h)) {
            ++p;
            if (h == kCls) {
                codeDone();
                newPage();
                return p;
            }
            if (h == kPause) {
                codeDone();
                pause();
                return p;
            }
            continue;
        }
        // Not a code: the "@" is text, and the bytes after it are read again.
        --heldSize_;
        notACode();
        return p;
    }
    return p;
}

void PcboardReader::colour(std::uint8_t a) {
    if (a == 0x00) {
        saved_ = attr();
    } else if (a == 0xFF) {
        setAttr(saved_);
    } else {
        setAttr(a);
    }
}

void PcboardReader::notACode() {
    codeDone();
    text("@");
    const std::array<char, kHeld> rest = held_;
    const std::size_t n = heldSize_ - 1;
    heldSize_ = 0;
    feed(std::string_view(rest.data() + 1, n));
}

void PcboardReader::codeCut() {
    // Bytes cut off by the end of the file are shown as they stand.
    const std::array<char, kHeld> h = held_;
    const std::size_t n = heldSize_;
    heldSize_ = 0;
    text(std::string_view(h.data(), n));
}

namespace {

// The LFs of [from, to), sixteen bytes at a time.
unsigned long lineEnds(const char* from, const char* to) {
    unsigned long n = 0;
#if defined(__SSE2__)
    // Each of the sixteen lanes counts its LFs in a byte, summed before it can overflow.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    while (to - from >= 16) {
        __m128i counts = zero;
        for (int k = 0; k < 255 && to - from >= 16; ++k, from += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(v, lf));
        }
        const __m128i sums = _mm_sad_epu8(counts, zero);
        n += static_cast<unsigned long>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
    }
#endif
    for (; from < to; ++from) {
        n += *from == '\n' ? 1 : 0;
    }
    return n;
}

} // namespace

std::string colourWithoutCodeWords(const ColourWithoutCode& c) {
    const std::string hex = pcboardColourCode(c.attr).substr(2);
    return "colour @" + hex + "@ would be @X" + hex + ", which PCBoard reads as " +
           (c.attr == 0x00 ? "saving the colour" : "bringing back the saved colour") +
           "; written as " + c.written + ", the nearest colour it has a code for";
}

// A colour code becomes its PCBoard code of the same length and every other byte stays, so
// the codes are rewritten where they were read and each block goes out from the read buffer;
// only the line end of a line that holds nothing but "@CLS@" or "@PAUSE@" is left out.
void exportPcboard(ByteSource& display, const PcboardOptions& options, ByteSink& out) {
    const PcboardWarn& warn = options.warn;
    const auto& colourWarn = options.colourWarn;
    std::array<std::array<char, 4>, 256> colours{};
    for (std::size_t a = 0; a < colours.size(); ++a) {
        const std::string code = pcboardColourCode(static_cast<std::uint8_t>(a));
        assert(code.size() == colours[a].size());
        std::memcpy(colours[a].data(), code.data(), colours[a].size());
    }
    // The save and restore codes' colours: black on black blinks unseen, unless the blink bit
    // is a bright background; the rest get the nearest colour there is a code for.
    std::memcpy(colours[0x00].data(), options.ice ? "@X08" : "@X80", 4);
    std::memcpy(colours[0xFF].data(), "@X7F", 4);
    const auto hasNoCode = [&](std::uint8_t a) { return a == 0xFF || (a == 0x00 && options.ice); };
    const auto isHex = [](char c) { return platform::colourDigitValue(c) >= 0; };
    // Each block goes out as it was read, so it is as large as a read.
    BlockReader in(display, BlockReader::kRead);
    std::size_t used = 0;
    bool lineStart = true; // the block begins a line
    // The line end after a code alone on its line, when the block stopped before it or in it.
    DroppedLineEnd dropped;
    unsigned long lines = 1; // of the next byte to count
    std::size_t column = 0;  // bytes of the line before the block
    while (in.next(used)) {
        char* const data = in.data();
        char* s = data;
        char* from = data;          // the bytes from here on are still to go out
        const char* counted = data; // the LFs before it are in `lines`
        char* const ready = data + in.ready();
        const char* const have = data + in.size();
        bool stopped = false;
        // Line and column (1-based) of `at` in the display file.
        const auto placeOf = [&](const char* at) {
            lines += lineEnds(counted, at);
            counted = at;
            const char* lineAt = at;
            while (lineAt > data && lineAt[-1] != '\n') {
                --lineAt;
            }
            // A line that began in a block before this one has its bytes there too.
            const std::size_t before = lineAt == data ? column : 0;
            return std::pair{lines, static_cast<unsigned long>(before + (at - lineAt)) + 1};
        };
        // The line end of a code's line that the last block could not see whole.
        if (dropped.owed() && in.size() > 0) {
            s = dropped.skipOwed(s, have);
            from = s;
        }
        while (s < ready) {
            s += platform::findFirstOf<'\x1A', '@'>(s, ready) - s;
            if (s == ready) {
                break;
            }
            if (*s == '\x1A') {
                stopped = true;
                break;
            }
            if (const std::optional<Token> t = codeAt(std::string_view(s, have - s))) {
                if (t->kind == TokenKind::Colour) {
                    if (hasNoCode(t->attr) && colourWarn) {
                        const auto [line, col] = placeOf(s);
                        colourWarn({line, col, t->attr,
                                    std::string(colours[t->attr].data(), colours[t->attr].size())});
                    }
                    std::memcpy(s, colours[t->attr].data(), colours[t->attr].size());
                    s += t->text.size();
                    continue;
                }
                const bool atStart = s == data ? lineStart : (s[-1] == '\n' || s[-1] == '\r');
                s += t->text.size();
                // The BBS takes the code's line away: its line end would be a row there.
                const std::size_t end = DroppedLineEnd::at(s, have);
                if (atStart && (end > 0 || s == have)) {
                    out.write(std::string_view(from, static_cast<std::size_t>(s - from)));
                    s = dropped.skip(s, end, have);
                    from = s;
                }
            } else {
                if (warn && s + 3 < have && s[1] == 'X' && isHex(s[2]) && isHex(s[3])) {
                    const auto [line, col] = placeOf(s);
                    warn(line, col, std::string(s, 4));
                }
                ++s;
            }
        }
        used = static_cast<std::size_t>(s - data);
        if (s > from) {
            out.write(std::string_view(from, static_cast<std::size_t>(s - from)));
        }
        if (used > 0) {
            lineStart = s[-1] == '\n' || s[-1] == '\r';
            if (warn || colourWarn) {
                lines += lineEnds(counted, s);
                const void* lf = ::memrchr(data, '\n', used);
                column = lf == nullptr
                             ? column + used
                             : static_cast<std::size_t>(s - static_cast<const char*>(lf) - 1);
            }
        }
        if (stopped) {
            return;
        }
    }
}

} // namespace placard::callers::dialects
