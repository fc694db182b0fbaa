#include "placard/callers/exporters.h"

#include "placard/callers/block_reader.h"
#include "placard/callers/caller_screen.h"
#include "placard/callers/code_translator.h"
#include "placard/callers/colour_mapping.h"
#include "placard/callers/display_codes.h"
#include "placard/callers/display_scanner.h"
#include "placard/callers/glyph_table.h"
#include "placard/callers/output_buffer.h"
#include "placard/callers/row_writer.h"
#include "platform/cp437.h"
#include "platform/pc_colours.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace placard::callers {

namespace {

void putField(std::string& out, std::string_view value, std::size_t size, char fill) {
    std::string f(value.substr(0, size));
    f.resize(size, fill);
    out += f;
}

void putLe16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void putLe32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

// Splits .ANS data into pages, one for each screen the display file clears to (what the png
// export draws). Colour codes are collected and sent as one SGR before the next visible byte or
// line end, so a run of codes costs one sequence and a line ends in the colour the display file
// gave it, as writeAnsData writes them.
class AnsPages final : public DisplaySink {
public:
    explicit AnsPages(const std::function<void(std::string&)>& page)
        : page_(page), buf_(pageBytes_) {}

    void text(std::string_view bytes) override {
        syncColour();
        buf_.append(bytes);
        content_ = true;
    }
    void colour(std::uint8_t attr, std::string_view) override { wanted_ = attr; }
    void clearScreen(std::string_view) override {
        buf_.send();
        if (content_) {
            page_(pageBytes_.bytes());
            ++pages_;
        }
        pageBytes_.bytes().clear();
        content_ = false;
        sent_ = kNone;
    }
    void pause(std::string_view) override {} // no pause in the format
    void lineEnd(std::string_view, bool codeOnly) override {
        if (codeOnly) {
            return;
        }
        syncColour();
        char* p = buf_.room(2);
        p[0] = '\r';
        p[1] = '\n';
        buf_.commit(p + 2);
        content_ = true;
    }

    void finish() {
        buf_.send();
        if (content_ || pages_ == 0) {
            page_(pageBytes_.bytes());
        }
    }

private:
    // A page gathered whole.
    class PageBytes final : public ByteSink {
    public:
        void write(std::string_view bytes) override { bytes_.append(bytes); }
        std::string& bytes() { return bytes_; }

    private:
        std::string bytes_;
    };
    static constexpr int kNone = -1;

    void syncColour() {
        if (sent_ != wanted_) {
            char* p = buf_.room(SequenceTable::kMax);
            buf_.commit(sgr_.put(p, wanted_));
            sent_ = wanted_;
        }
    }

    const std::function<void(std::string&)>& page_;
    PageBytes pageBytes_;
    OutputBuffer buf_;
    // Each attribute's whole sequence, made once.
    const SequenceTable sgr_{[](unsigned char a) { return "\x1b[" + ansSgrParameters(a) + "m"; }};
    std::uint8_t wanted_ = kDefaultAttr;
    int sent_ = kNone;
    bool content_ = false;
    unsigned long pages_ = 0;
};

// .ANS data as AnsPages makes it, read and written in one loop: text runs copied straight
// from the read buffer, a colour code only noted, and the wanted colour's sequence written
// before the next visible byte or line end. Returns the lines written.
unsigned long writeAnsData(ByteSource& display, OutputBuffer& buf) {
    constexpr int kNone = -1;
    constexpr std::string_view kClear = "\x1b[0m\x1b[2J\x1b[H";
    const SequenceTable sgr([](unsigned char a) { return "\x1b[" + ansSgrParameters(a) + "m"; });
    int wanted = kDefaultAttr;
    int sent = kNone;
    unsigned long lines = 0;
    // The line so far is empty, or a single clear or pause code (whose line end is dropped):
    // kept as the places these end at, so that a colour code or text, the bulk of a file,
    // costs nothing for them.
    bool atLineStart = true;
    bool atOneCode = false;
    // The most bytes one byte read can become: a clear, five bytes, gives its own eleven and
    // the sixteen of the next colour's sequence; a block read in gets its room at once. The
    // slack holds a sequence owed from the last block and what a put() or a run's copy writes
    // past the end.
    constexpr std::size_t kGrow = 6;
    constexpr std::size_t kSlack = 3 * SequenceTable::kMax + platform::kWideCopyOverrun;
    constexpr std::size_t kMost =
        (OutputBuffer::kMostRoom - kSlack) / kGrow - BlockReader::kLookahead;
    constexpr std::size_t kRoom = kGrow * (kMost + BlockReader::kLookahead) + kSlack;
    // The wanted colour's sequence when another was sent: always sixteen bytes stored, of
    // which only the owed ones count.
    const auto putColour = [&](char* p) {
        p = sgr.putIf(p, static_cast<unsigned char>(wanted), sent != wanted);
        sent = wanted;
        return p;
    };
    BlockReader in(display, kMost);
    std::size_t used = 0;
    while (in.next(used)) {
        const char* const data = in.data();
        const char* s = data;
        const char* const ready = data + in.ready();
        const char* lineStart = atLineStart ? s : nullptr;
        const char* oneCodeEnd = atOneCode ? s : nullptr;
        char* p = buf.room(kRoom);
        [[maybe_unused]] const char* const start = p;
        while (s < ready) {
            auto c = static_cast<unsigned char>(*s);
            if (c >= 0x20 && c != '@') {
                // Text, to the next byte that may end it: a code's "@" or a control byte.
                p = putColour(p);
                if (s[1] == '@') {
                    // A glyph on its own before a code (a frame's side) costs no run's copy.
                    *p++ = *s++;
                } else {
                    const char* const end = platform::copyUntilWide<true, '@'>(s, ready, p);
                    p += end - s;
                    s = end;
                }
                if (s == ready) {
                    break;
                }
                c = static_cast<unsigned char>(*s);
            }
            if (c == '@') {
                if (const int attr = colourAt(s); attr >= 0) {
                    wanted = attr;
                    s += 4;
                    continue;
                }
                const std::optional<Token> t = codeAt(std::string_view(s, data + in.size() - s));
                if (!t) {
                    // An "@" that begins no code is text.
                    p = putColour(p);
                    *p++ = '@';
                    ++s;
                    continue;
                }
                if (t->kind == TokenKind::ClearScreen) {
                    p = std::copy(kClear.begin(), kClear.end(), p);
                    sent = kNone;
                }
                if (s == lineStart) {
                    oneCodeEnd = s + t->text.size();
                }
                s += t->text.size();
                continue;
            }
            if (c == '\r' || c == '\n') {
                if (s != oneCodeEnd) {
                    p = putColour(p);
                    *p++ = '\r';
                    *p++ = '\n';
                    ++lines;
                }
                // The byte after the block's is there to read (zero at the end of the file).
                s += c == '\r' && s[1] == '\n' ? 2 : 1;
                lineStart = s;
                continue;
            }
            if (c == '\x1A') {
                buf.commit(p);
                if (sent != kNone) {
                    buf.append("\x1b[0m");
                }
                return lines;
            }
            // A control byte that is text (a tab) goes on its own.
            p = putColour(p);
            *p++ = static_cast<char>(c);
            ++s;
        }
        assert(static_cast<std::size_t>(p - start) + SequenceTable::kMax <= kRoom);
        buf.commit(p);
        used = static_cast<std::size_t>(s - data);
        atLineStart = s == lineStart;
        atOneCode = s == oneCodeEnd;
    }
    if (sent != kNone) {
        buf.append("\x1b[0m");
    }
    return lines;
}

void appendHtmlEscaped(std::string& out, char32_t c) {
    switch (c) {
    case U'&':
        out += "&amp;";
        break;
    case U'<':
        out += "&lt;";
        break;
    case U'>':
        out += "&gt;";
        break;
    default:
        platform::appendUtf8(out, c);
    }
}

void appendCssClasses(std::string& out, std::uint8_t attr, bool ice) {
    const int bg = platform::attrBackground(attr) + (ice && platform::attrBlink(attr) ? 8 : 0);
    out += 'f';
    out += std::to_string(platform::attrForeground(attr));
    out += " b";
    out += std::to_string(bg);
    if (platform::attrBlink(attr) && !ice) {
        out += " k";
    }
}

constexpr std::string_view kHtmlHead1 = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>)";

constexpr std::string_view kHtmlHead2 = R"(</title>
<style>
body { margin: 0; padding: 16px; background: #1E1E28; }
.screen { position: relative; width: max-content; margin: 0 0 16px 0; background: #000000;
  font-family: "DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", Consolas, Menlo, monospace;
  font-size: 16px; line-height: normal; min-height: calc(25 * 1.2em); min-height: 25lh; }
.row { position: relative; white-space: pre; }
.pause { position: absolute; left: 81ch; top: 0; color: #AAAAAA; background: #1E1E28; }
.k { animation: blink 1.07s steps(1, end) infinite; }
@keyframes blink { 50% { color: transparent; } }
)";

} // namespace

std::string sauceRecord(const SauceInfo& info) {
    std::string r;
    r.reserve(128);
    r += "SAUCE00";
    putField(r, info.title, 35, ' ');
    putField(r, info.author, 20, ' ');
    putField(r, info.group, 20, ' ');
    putField(r, info.date, 8, ' ');
    putLe32(r, info.fileSize);
    r.push_back(1); // data type: character
    r.push_back(1); // file type: ANSi
    putLe16(r, info.width);
    putLe16(r, info.lines);
    putLe16(r, 0);
    putLe16(r, 0);
    r.push_back(0);                   // no comment block
    r.push_back(info.ice ? 1 : 0);    // flags: iCE colours; spacing, aspect: none given
    putField(r, "IBM VGA", 22, '\0'); // font name
    return r;
}

void exportAns(ByteSource& display, const AnsOptions& options, ByteSink& out) {
    OutputBuffer buf(out);
    if (options.ice) {
        // Blink bit as bright background, for the terminals that take the request.
        buf.append("\x1b[?33h");
    }
    const unsigned long lines = writeAnsData(display, buf);
    buf.send();
    SauceInfo sauce;
    sauce.title = options.title;
    sauce.author = options.author;
    sauce.date = options.date;
    // The field holds 32 bits; a larger file gives the most it can say.
    sauce.fileSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(buf.total(), 0xFFFFFFFF));
    sauce.lines = lines > 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(lines);
    sauce.ice = options.ice;
    out.write("\x1A");
    out.write(sauceRecord(sauce));
}

void ansPages(ByteSource& display, const std::function<void(std::string& page)>& each) {
    AnsPages pages(each);
    readDisplayWith(display, pages);
    pages.finish();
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

// A colour code becomes its PCBoard code of the same length and every other byte stays, so
// the codes are rewritten where they were read and each block goes out from the read buffer;
// only the line end of a line that holds nothing but "@CLS@" or "@PAUSE@" is left out.
void exportPcboard(ByteSource& display, ByteSink& out, const PcboardWarn& warn) {
    std::array<std::array<char, 4>, 256> colours{};
    for (std::size_t a = 0; a < colours.size(); ++a) {
        const std::string code = pcboardColourCode(static_cast<std::uint8_t>(a));
        assert(code.size() == colours[a].size());
        std::memcpy(colours[a].data(), code.data(), colours[a].size());
    }
    const auto isHex = [](char c) { return platform::colourDigitValue(c) >= 0; };
    // Each block goes out as it was read, so it is as large as a read.
    BlockReader in(display, BlockReader::kRead);
    std::size_t used = 0;
    bool lineStart = true; // the block begins a line
    // The line end after a code alone on its line, when the block stopped before it or in it.
    enum class Owed : std::uint8_t { None, LineEnd, Lf } owed = Owed::None;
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
        // The line end of a code's line that the last block could not see whole.
        if (owed != Owed::None && in.size() > 0) {
            const bool lineEnd = owed == Owed::LineEnd;
            owed = Owed::None;
            if (lineEnd && *s == '\r') {
                ++s;
                owed = s == have ? Owed::Lf : Owed::None;
            }
            if (s < have && *s == '\n') {
                ++s;
            }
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
                    std::memcpy(s, colours[t->attr].data(), colours[t->attr].size());
                    s += t->text.size();
                    continue;
                }
                const bool atStart = s == data ? lineStart : (s[-1] == '\n' || s[-1] == '\r');
                s += t->text.size();
                // The BBS takes the code's line away: its line end would be a row there.
                const std::size_t end = s < have && *s == '\r'
                                            ? (s + 1 < have && s[1] == '\n' ? 2 : 1)
                                            : (s < have && *s == '\n' ? 1 : 0);
                if (atStart && (end > 0 || s == have)) {
                    out.write(std::string_view(from, static_cast<std::size_t>(s - from)));
                    // What follows a CR, or the line end itself, may be in the next piece.
                    owed = s == have
                               ? Owed::LineEnd
                               : (end == 1 && *s == '\r' && s + 1 == have ? Owed::Lf : Owed::None);
                    s += end;
                    from = s;
                }
            } else {
                if (warn && s + 3 < have && s[1] == 'X' && isHex(s[2]) && isHex(s[3])) {
                    lines += lineEnds(counted, s);
                    counted = s;
                    const char* lineAt = s;
                    while (lineAt > data && lineAt[-1] != '\n') {
                        --lineAt;
                    }
                    // A line that began in a block before this one has its bytes there too.
                    const std::size_t before = lineAt == data ? column : 0;
                    warn(lines, static_cast<unsigned long>(before + (s - lineAt)) + 1,
                         std::string(s, 4));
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
            if (warn) {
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

namespace {

// Pipe codes, each attribute's made once.
struct PipeCodes {
    const GlyphTable colours{[](unsigned char a) { return pipeColourCode(a); }};
    // "|15|23" at the longest, from four bytes; a table's put() writes its kMax.
    const std::size_t grow = 2;
    const std::size_t most = GlyphTable::kMax;
    const std::string_view clear = "|CL";
    const std::string_view pause = "|PA";
    const std::string_view escaped;
    const bool codeLinesEnd = true;
    char* colour(char* p, std::uint8_t attr) const { return colours.put(p, attr); }
};

} // namespace

void exportPipe(ByteSource& display, ByteSink& out) {
    PipeCodes codes;
    translateCodes<'\x1A'>(display, out, codes);
}

namespace {

class Utf8Writer final : public DisplaySink {
public:
    explicit Utf8Writer(ByteSink& out) : buf_(out) {}
    void text(std::string_view bytes) override {
        // In parts whose glyphs surely fit the room the buffer gives.
        constexpr std::size_t kPart = OutputBuffer::kSendAt / (2 * GlyphTable::kMax);
        while (!bytes.empty()) {
            const std::size_t n = std::min(bytes.size(), kPart);
            char* p = buf_.room(glyphs_.room(n));
            buf_.commit(glyphs_.putRun(p, bytes.data(), n));
            bytes.remove_prefix(n);
        }
    }
    void colour(std::uint8_t, std::string_view) override {}
    void clearScreen(std::string_view) override {}
    void pause(std::string_view) override {}
    void lineEnd(std::string_view, bool codeOnly) override {
        if (!codeOnly) {
            char* p = buf_.room(1);
            *p = '\n';
            buf_.commit(p + 1);
        }
    }
    void finish() { buf_.send(); }

private:
    OutputBuffer buf_;
    // A tab stays a tab; every other byte is its glyph.
    const GlyphTable glyphs_{[](unsigned char c) {
        std::string g;
        if (c == '\t') {
            g = "\t";
        } else {
            platform::appendUtf8(g, platform::kCp437ToUnicode[c]);
        }
        return g;
    }};
};

// Rows as html: a row of 80 cells in spans of one colour, the row a pause waits on marked.
// The glyphs and the spans' openings are made once, as every row needs them.
RowFormat htmlRows(bool ice) {
    return {
        .glyphs = GlyphTable([](unsigned char c) {
            std::string g;
            appendHtmlEscaped(g, platform::kCp437ToUnicode[c]);
            return g;
        }),
        .runOpenings = RunOpenings([ice](unsigned char a) {
            std::string span = "<span class=\"";
            appendCssClasses(span, a, ice);
            return span + "\">";
        }),
        .rowOpening = "<div class=\"row\">",
        .runClosing = "</span>",
        .markedRow = "<span class=\"pause\" title=\"@PAUSE@\">\u25C4 waits for a key</span>",
        .rowClosing = "</div>\n",
        .emptyRowClosing = "</div>\n",
        .cutBlanks = false,
    };
}

// The page's screens as they pass: a row of spans at a time. A screen holds only the rows its
// page uses; the style makes it 25 rows high at least, so the page grows with the text, not
// with the number of screens.
class HtmlPages final : public PageSink {
public:
    HtmlPages(bool ice, ByteSink& out) : buf_(out), format_(htmlRows(ice)) {}
    void beginPage() override {
        buf_.append("<div class=\"screen\" id=\"page-");
        buf_.append(std::to_string(++pages_));
        buf_.append("\">\n");
    }
    void row(const CallerRow& cells, bool paused) override {
        buf_.commit(putRow(format_, cells, paused, buf_.room(rowRoom_)));
    }
    void endPage() override { buf_.append("</div>\n"); }
    bool pauseRowsCount() const override { return true; }
    void start(std::string_view head) { buf_.append(head); }
    void finish() {
        buf_.append("</body>\n</html>\n");
        buf_.send();
    }

private:
    OutputBuffer buf_;
    const RowFormat format_;
    const std::size_t rowRoom_ = format_.rowRoom();
    long pages_ = 0;
};

} // namespace

void exportUtf8(ByteSource& display, ByteSink& out) {
    Utf8Writer w(out);
    readDisplayWith(display, w);
    w.finish();
}

void exportHtml(ByteSource& display, const HtmlOptions& options, ByteSink& out) {
    HtmlPages pages(options.ice, out);
    std::string head(kHtmlHead1);
    for (const unsigned char c : options.title) {
        appendHtmlEscaped(head, platform::kCp437ToUnicode[c]);
    }
    head += kHtmlHead2;
    for (std::size_t i = 0; i < platform::kPcPalette.size(); ++i) {
        const std::string colour = cssColour(platform::kPcPalette[i]);
        head += ".f";
        head += std::to_string(i);
        head += " { color: ";
        head += colour;
        head += "; }\n.b";
        head += std::to_string(i);
        head += " { background: ";
        head += colour;
        head += "; }\n";
    }
    head += "</style>\n</head>\n<body>\n";
    pages.start(head);
    playPages(display, pages);
    pages.finish();
}

} // namespace placard::callers
