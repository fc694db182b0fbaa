/*
 * Turns a byte stream of BBS art into cursor moves, colours and glyphs on a CallerScreen, and
 * leaves a dialect's own codes to its codeStart(), codeBytes() and codeCut(). feed() may be called
 * with blocks cut anywhere: inCode_, esc_ and the parameter fields carry an unfinished code or
 * escape sequence to the next block, and finish() closes what is still open after the last. Text
 * goes through textRun(), while escape sequences go through knownColour() or escapeBytes() to
 * sequence(). The page can be longer than the caller's window, so top_ holds the page row at the
 * window's top, and cursor addressing is relative to it. plain_ and reverse_ hold the colour as
 * set, before any swap for reverse video.
 */
#include "placard/callers/dialects/bbs_reader.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace placard::callers::dialects {

namespace {

// The colour with foreground and background swapped, the bright bit staying with the
// foreground and the blink bit where it was.
std::uint8_t swapped(std::uint8_t a) {
    // The mask 0x88 keeps blink and bright in place while the two three-bit colours change sides:
    // 0x1E gives 0x08 \| 0x60 \| 0x01 = 0x69. Applying it twice gives the first value back.
    return static_cast<std::uint8_t>((a & 0x88) | ((a & 0x07) << 4) | ((a >> 4) & 0x07));
}

// Names a byte for a note: printable ASCII as itself, anything else in hex, so 0x9B becomes
// "0x9B". The unsigned copy matters, since a negative char would index kHex out of range.
std::string printable(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) {
        return std::string(1, c);
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("0x") + kHex[u >> 4] + kHex[u & 15];
}

// ANSI colour numbers (red first) to the PC's (blue first).
constexpr std::array<std::uint8_t, 8> kPcColour = {0, 4, 2, 6, 1, 5, 3, 7};

} // namespace

// The width is held to 1..kCallerCols, so text() has at least one column to fill. The four bytes
// marked here are the ones feed() handles itself; any other byte marked in special_ reaches its
// default case as the start of a dialect code. plain_ starts from the screen's colour because an
// SGR without a reset changes only part of it.
BbsReader::BbsReader(CallerScreen& screen, CallerEvents& events, ReaderNotes& notes, int width)
    : DialectReader(screen, events), notes_(notes), width_(std::clamp(width, 1, kCallerCols)) {
    for (const unsigned char c : {'\x1b', '\r', '\n', '\x1a'}) {
        special_[c] = true;
    }
    plain_ = screen.attr();
}

// Sets an absolute colour and ends reverse video. plain_ has to follow the screen, or the next SGR
// would build on the old colour: after setAttr(0x02), SGR 1 must give 0x0A.
void BbsReader::setAttr(std::uint8_t a) {
    plain_ = a;
    reverse_ = false;
    screen().setAttr(a);
}

void BbsReader::feed(std::string_view bytes) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end && !ended()) {
        // An open code or escape sequence has first claim on the bytes, before special_ is looked
        // at. codeBytes() has to move p or clear inCode_, as this loop would otherwise turn on the
        // same byte for ever.
        if (inCode_) {
            p = codeBytes(p, end);
            continue;
        }
        if (esc_ != Esc::None) {
            p = escapeBytes(p, end);
            continue;
        }
        const auto c = static_cast<unsigned char>(*p);
        if (!special_[c]) {
            // Text up to the next special byte; codes stand side by side as often as not, so
            // the byte at hand is looked up before any search.
            bool plain = c >= 0x20;
            const char* const q = nextSpecial(p + 1, end, plain);
            textRun(std::string_view(p, static_cast<std::size_t>(q - p)), plain);
            p = q;
            continue;
        }
        ++p;
        switch (c) {
        case '\x1b':
            if (p < end && *p == '[') {
                // The sequences of ANSI art, each read at once where it is known.
                esc_ = Esc::Csi;
                // knownColour() and escapeBytes() both count on starting from zero here; a marker
                // left from an earlier sequence would make sequence() ignore this one.
                count_ = 0;
                marker_ = 0;
                p = knownColour(p + 1, end);
            } else {
                // The byte after ESC is either not "[" or still to come in the next block;
                // escapeBytes() decides when it has it.
                esc_ = Esc::Escape;
            }
            break;
        case '\r':
            carriageReturn();
            break;
        case '\n':
            lineFeed();
            followTop();
            break;
        case '\x1a':
            endOfFile();
            break;
        default:
            inCode_ = true;
            codeStart(c);
            // codeStart() may already have closed the code by clearing inCode_, in which case the
            // following bytes are ordinary input again.
            if (inCode_ && p < end) {
                p = codeBytes(p, end);
            }
            break;
        }
    }
}

// Returns the first byte in [p, end) marked in special_, or end. Candidates are just control bytes
// and lead_, so a dialect that marks a byte of 0x20 or above must also make it lead_, or runs
// would pass over it. A candidate that is not special stays in the run but clears plain, which
// sends the run through text() in place of the direct write.
const char* BbsReader::nextSpecial(const char* p, const char* end, bool& plain) const {
    const auto stops = [&](unsigned char c) { return c < 0x20 || c == lead_; };
#if defined(__SSE2__)
    if (end - p >= 16) {
        const __m128i low = _mm_set1_epi8(0x1F);
        const __m128i lead = _mm_set1_epi8(static_cast<char>(lead_));
        const auto stopsIn = [&](const char* at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            // Unsigned: a byte below 0x20 is its own minimum with 0x1F.
            const __m128i hits =
                _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(v, low), v), _mm_cmpeq_epi8(v, lead));
            return static_cast<unsigned>(_mm_movemask_epi8(hits));
        };
        const auto special = [&](const char* at, unsigned mask) -> const char* {
            // Takes the candidates in order of position: ctz gives the lowest set bit, and mask &
            // (mask - 1) clears it.
            for (; mask != 0; mask &= mask - 1) {
                const char* const q = at + __builtin_ctz(mask);
                if (special_[static_cast<unsigned char>(*q)]) {
                    return q;
                }
                plain = false;
            }
            return nullptr;
        };
        for (; end - p >= 16; p += 16) {
            if (const char* q = special(p, stopsIn(p))) {
                return q;
            }
        }
        // The last sixteen, without those seen already.
        const auto seen = static_cast<unsigned>(16 - (end - p));
        // Loads the last sixteen bytes again, overlapping the previous load, and shifts out the
        // bits already examined. With 20 bytes, 4 are left after the loop, seen is 12, and bits 12
        // to 15 stand for bytes 16 to 19. The load stays inside the range because at least sixteen
        // bytes were there at the start.
        const char* const q =
            p == end ? nullptr : special(end - 16, stopsIn(end - 16) >> seen << seen);
        return q != nullptr ? q : end;
    }
#endif
    for (; p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (stops(c)) {
            if (special_[c]) {
                return p;
            }
            plain = false;
        }
    }
    return end;
}

// To be called once the last block has been fed. inCode_ is cleared before codeCut(), so the
// dialect sees the code as already closed.
void BbsReader::finish() {
    if (inCode_ && !ended()) {
        inCode_ = false;
        codeCut();
    }
    if (esc_ != Esc::None) {
        ignored("an escape sequence cut off by the end of the file");
        esc_ = Esc::None;
    }
}

// Scrolls the window down just far enough to hold the cursor: a cursor on page row kCallerRows
// moves top_ from 0 to 1. The max keeps it from scrolling back when the cursor goes up.
void BbsReader::followTop() {
    top_ = std::max(top_, screen().cursorRow() - (kCallerRows - 1));
}

// A run without control bytes at full width goes straight to the screen; the others need text(),
// for its wrapping or for the handling in glyphs().
void BbsReader::textRun(std::string_view bytes, bool plain) {
    if (plain && width_ == kCallerCols) {
        screen().writeGlyphs(bytes);
        followTop();
    } else {
        text(bytes);
    }
}

void BbsReader::text(std::string_view bytes) {
    if (width_ == kCallerCols) {
        glyphs(bytes);
    } else {
        // Narrower art wraps at its own width.
        while (!bytes.empty()) {
            // A cursor move can leave the column beyond width_, as moveTo() and moveBy() clamp to
            // kCallerCols. room is then 0, nothing is written on that turn, and the line feed
            // below has to bring the column back under width_ for the loop to go on.
            const auto room = static_cast<std::size_t>(std::max(0, width_ - screen().cursorCol()));
            const std::size_t n = std::min(bytes.size(), room);
            glyphs(bytes.substr(0, n));
            bytes.remove_prefix(n);
            // The wrap comes as soon as the last column is filled, without waiting for another
            // glyph.
            if (screen().cursorCol() >= width_) {
                lineFeed();
            }
        }
    }
    followTop();
}

// Takes a zero-based place in the window and clamps it there, so an address too far down stops at
// the bottom row and does not scroll.
void BbsReader::moveTo(long windowRow, long col) {
    const long row = top_ + std::clamp(windowRow, 0L, static_cast<long>(kCallerRows - 1));
    screen().moveCursor(row,
                        static_cast<int>(std::clamp(col, 0L, static_cast<long>(kCallerCols - 1))));
}

// Relative moves stop at the window's edges too: moving up from row top_ stays there, even when
// the page has rows above it.
void BbsReader::moveBy(long rows, long cols) {
    const long row = std::clamp(screen().cursorRow() + rows, top_, top_ + kCallerRows - 1);
    const long col =
        std::clamp(screen().cursorCol() + cols, 0L, static_cast<long>(kCallerCols - 1));
    screen().moveCursor(row, static_cast<int>(col));
}

void BbsReader::eraseInLine(int how) {
    const long row = screen().cursorRow();
    const int col = screen().cursorCol();
    // The mask keeps background and blink, so erased cells show the current background colour.
    const platform::Cell blank{' ', static_cast<std::uint8_t>(screen().attr() & 0xF0)};
    // Rows not yet the page's are blank already; a coloured erase makes them the page's.
    if (row >= screen().rowCount() && (blank.attr & 0x70) == 0) {
        return;
    }
    // 0 erases from the cursor to the end of the line, 1 from the start through the cursor's own
    // cell, 2 the whole line. At column 10 these are 10 to the end, 0 to 10, and all columns.
    const int from = how == 0 ? col : 0;
    const int to = how == 1 ? col + 1 : kCallerCols;
    for (int c = from; c < to; ++c) {
        screen().setCell(row, c, blank);
    }
}

// Called with 0 (cursor to the window's end) or 1 (window's start to the cursor); sequence()
// handles 2 as a new page. The cursor's row is left to eraseInLine(), and the loop takes the whole
// rows below or above it. Rows past the page's end are not touched.
void BbsReader::eraseInDisplay(int how) {
    const long row = screen().cursorRow();
    const long last = std::min(top_ + kCallerRows, screen().rowCount());
    const platform::Cell blank{' ', static_cast<std::uint8_t>(screen().attr() & 0xF0)};
    eraseInLine(how);
    const long from = how == 0 ? row + 1 : top_;
    const long to = how == 0 ? last : row;
    for (long r = from; r < to; ++r) {
        for (int c = 0; c < kCallerCols; ++c) {
            screen().setCell(r, c, blank);
        }
    }
}

// Reads on from the state in esc_ and returns the first byte not consumed. If the block ends
// within a sequence, esc_, count_, marker_ and the parameters stay as they are for the next call.
const char* BbsReader::escapeBytes(const char* p, const char* end) {
    if (esc_ == Esc::Escape) {
        const char c = *p++;
        if (c == '[') {
            esc_ = Esc::Csi;
            count_ = 0; // each parameter is cleared as it begins
            marker_ = 0;
            return knownColour(p, end);
        } else {
            // ESC and one byte: the two-byte controls of other terminals, which ANSI.SYS drops.
            esc_ = Esc::None;
            ignored("ESC " + printable(c));
        }
        return p;
    }
    while (p < end) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= '0' && c <= '9') {
            if (count_ == 0) {
                beginParam();
            }
            if (count_ <= kParams) {
                long& v = params_[count_ - 1];
                // Capping at each digit keeps a long string of digits from overflowing. Parameters
                // past kParams are counted but not stored.
                v = std::min(kParamMost, v * 10 + (c - '0'));
                given_[count_ - 1] = true;
            }
        } else if (c == ';') {
            // A leading ";" means an empty first parameter, so ESC [ ; 5 H has two: the first not
            // given, the second 5.
            if (count_ == 0) {
                beginParam();
            }
            beginParam();
        } else if ((c >= 0x3C && c <= 0x3F) || (c >= 0x20 && c <= 0x2F)) {
            marker_ = static_cast<char>(c);
        } else if (c >= 0x40 && c <= 0x7E) {
            esc_ = Esc::None;
            // count_ may have run past the array; it is cut back before sequence() and sgr() use
            // it as the number of stored parameters.
            count_ = std::min(count_, kParams);
            sequence(static_cast<char>(c));
            return p + 1;
        } else {
            // A control byte or a glyph cannot be part of a sequence: the sequence is dropped
            // and the byte is read as it stands.
            esc_ = Esc::None;
            ignored("an unfinished escape sequence");
            return p;
        }
        ++p;
    }
    return p;
}

// A colour sequence that begins with a reset gives the same colour wherever it stands, and art
// repeats a few of them throughout: each is read once and then known by its bytes.
const char* BbsReader::knownColour(const char* p, const char* end) {
    // Expects esc_ to be Csi with count_ and marker_ zero, and p just after the "[". Returning p
    // unchanged leaves that state alone, so the sequence is then read by escapeBytes() in the
    // usual way.
    std::size_t n = 0;
    std::uint64_t key[2] = {0, 0};
#if defined(__SSE2__) && defined(__x86_64__)
    if (end - p >= 16) {
        // The digits and ";" of sixteen bytes at once, and the key made of them in registers
        // (a key stored a byte at a time and read as words would wait on the stores).
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8('0'));
        // "0" to ";" less the ":" between them.
        const __m128i inRange = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(11)), d);
        const __m128i params = _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(':')), inRange);
        const auto others = ~static_cast<unsigned>(_mm_movemask_epi8(params));
        n = static_cast<std::size_t>(__builtin_ctz(others | 0x8000U)); // 15 at most
        alignas(16) static constexpr std::array<std::uint8_t, 32> kFirst = [] {
            std::array<std::uint8_t, 32> t{};
            for (std::size_t i = 0; i < 16; ++i) {
                t[i] = 0xFF;
            }
            return t;
        }();
        // Loading the mask from 16 - n puts n bytes of 0xFF first: n = 6 starts at entry 10,
        // giving six 0xFF and ten zeros. Bytes after the parameters would otherwise get into the
        // key and stop equal sequences from matching.
        const __m128i kept = _mm_and_si128(
            v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFirst.data() + 16 - n)));
        key[0] = static_cast<std::uint64_t>(_mm_cvtsi128_si64(kept));
        key[1] = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(kept, kept)));
        if (n == kKnownLength) {
            return p;
        }
    } else
#endif
    {
        const std::size_t most =
            std::min<std::size_t>(static_cast<std::size_t>(end - p), kKnownLength);
        while (n < most && ((p[n] >= '0' && p[n] <= '9') || p[n] == ';')) {
            ++n;
        }
        // Either the block ends before the final byte or the parameters are too long for a key.
        // Leaving here also guarantees that p[n] below can be read.
        if (n == most) {
            return p;
        }
        std::memcpy(key, p, n);
    }
    // Accepts ESC [ m, ESC [ 0 m and ESC [ 0 ; ... m. Something like 1;33 depends on the colour
    // before it, so its result cannot be stored.
    if (p[n] != 'm' || (n > 0 && p[0] != '0') || (n > 1 && p[1] != ';')) {
        return p;
    }
    // The top six bits of the product choose one of 64 slots. Different sequences may share a
    // slot, so the whole key is compared, and a newcomer replaces the old entry. The length n + 1
    // is at least 1, which tells the all-zero key of ESC [ m from a slot of length 0.
    Known& k = known_[(key[0] * 0x9E3779B97F4A7C15ULL + key[1] + n) >> 58];
    if (k.length == n + 1 && k.key[0] == key[0] && k.key[1] == key[1]) {
        plain_ = k.plain;
        reverse_ = k.reverse;
        screen().setAttr(reverse_ ? swapped(plain_) : plain_);
        esc_ = Esc::None;
        return p + n + 1;
    }
    // First sight: the range ends just after the "m", so escapeBytes() runs the full sequence
    // through sgr(), and the plain_ and reverse_ it leaves are what gets stored.
    const char* const after = escapeBytes(p, p + n + 1);
    if (esc_ == Esc::None && after == p + n + 1) {
        k = {{key[0], key[1]}, n + 1, plain_, reverse_};
    }
    return after;
}

// Clears a parameter's slot as it opens, since the array still holds values from earlier
// sequences.
void BbsReader::beginParam() {
    if (++count_ <= kParams) {
        params_[count_ - 1] = 0;
        given_[count_ - 1] = false;
    }
}

// The text of what is also the key for once(), which is why callers leave parameters out of a
// sequence's name.
void BbsReader::ignored(const std::string& what) {
    notes_.once(what, what + " ignored: a BBS caller's terminal does not act on it");
}

void BbsReader::sequence(char final) {
    // The request ESC [ ? 33 h that exportAns() writes for iCE colours ends here, with "?" as its
    // marker.
    if (marker_ != 0) {
        ignored(std::string("ESC [ ") + marker_ + " ... " + printable(final));
        return;
    }
    switch (final) {
    case 'm':
        sgr();
        return;
    case 'A':
        // A count of 0 moves by one, like a missing count.
        moveBy(-std::max(1L, param(0, 1)), 0);
        return;
    case 'B':
        moveBy(std::max(1L, param(0, 1)), 0);
        return;
    case 'C':
        moveBy(0, std::max(1L, param(0, 1)));
        return;
    case 'D':
        moveBy(0, -std::max(1L, param(0, 1)));
        return;
    case 'H':
    case 'f':
        // Addresses count from 1 and moveTo() from 0: 5;10 becomes row 4, column 9, and a 0 is
        // taken as 1.
        moveTo(std::max(1L, param(0, 1)) - 1, std::max(1L, param(1, 1)) - 1);
        return;
    case 's':
        // The row is saved relative to the window: saved at page row 12 with top_ 10 it is 2, and
        // restored once top_ is 15 it gives row 17.
        savedRow_ = screen().cursorRow() - top_;
        savedCol_ = screen().cursorCol();
        return;
    case 'u':
        moveTo(savedRow_, savedCol_);
        return;
    case 'J':
        if (param(0, 0) == 2) {
            newPage();
            top_ = 0;
        } else if (param(0, 0) <= 1) {
            eraseInDisplay(static_cast<int>(param(0, 0)));
        }
        return;
    case 'K':
        if (param(0, 0) <= 2) {
            eraseInLine(static_cast<int>(param(0, 0)));
        }
        return;
    default:
        ignored(std::string("ESC [ ... ") + printable(final));
    }
}

void BbsReader::sgr() {
    std::uint8_t a = plain_;
    // ESC [ m has no parameters but means a reset, so the loop runs once on the default of 0.
    const std::size_t n = std::max<std::size_t>(count_, 1);
    for (std::size_t i = 0; i < n; ++i) {
        const long v = param(i, 0);
        if (v == 0) {
            a = kDefaultAttr;
            reverse_ = false;
        } else if (v == 1) {
            a |= 0x08;
        } else if (v == 5) {
            a |= 0x80;
        } else if (v == 7) {
            reverse_ = true;
        } else if (v == 22) {
            a &= 0xF7;
        } else if (v == 25) {
            a &= 0x7F;
        } else if (v == 27) {
            reverse_ = false;
        } else if (v == 23 || v == 24 || v == 26) {
            // italic, underline and proportional spacing off: none of them is shown
        } else if (v >= 30 && v <= 37) {
            // The mask 0xF8 keeps the bright bit, so 1;33 and 33;1 give the same colour. From
            // 0x07, 1;33;44 goes through 0x0F and 0x0E to 0x1E.
            a = static_cast<std::uint8_t>((a & 0xF8) | kPcColour[static_cast<std::size_t>(v - 30)]);
        } else if (v == 39) {
            a = static_cast<std::uint8_t>((a & 0xF8) | 0x07);
        } else if (v >= 40 && v <= 47) {
            a = static_cast<std::uint8_t>((a & 0x8F) |
                                          (kPcColour[static_cast<std::size_t>(v - 40)] << 4));
        } else if (v == 49) {
            a &= 0x8F;
        } else if (v >= 90 && v <= 97) {
            a = static_cast<std::uint8_t>((a & 0xF0) | 0x08 |
                                          kPcColour[static_cast<std::size_t>(v - 90)]);
        } else if (v >= 100 && v <= 107) {
            // A bright background is the blink bit, shown bright with iCE colours.
            a = static_cast<std::uint8_t>((a & 0x0F) | 0x80 |
                                          (kPcColour[static_cast<std::size_t>(v - 100)] << 4));
        } else {
            // 38;5;n has two more parameters and 38;2;r;g;b four. In 38;5;196;1 the skip lands on
            // 196 and the loop goes on to the 1, which still sets bright.
            if (v == 38 || v == 48) {
                // The colour's own parameters follow: they are not colours of their own.
                i += param(i + 1, 0) == 5 ? 2 : 4;
            }
            ignored("SGR " + std::to_string(v));
        }
    }
    // plain_ keeps the colour unswapped, so colours set during reverse video go to their own side
    // and SGR 27 can show them the right way round.
    plain_ = a;
    screen().setAttr(reverse_ ? swapped(a) : a);
}

} // namespace placard::callers::dialects
