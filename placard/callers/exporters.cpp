/*
 * Turns a display file into UTF-8 text or into one web page. The text goes straight from the
 * scanner's events through a glyph table into an output buffer, while the page goes through
 * playPages, which drives HtmlPages a row of cells at a time. Both writers ask the buffer for
 * room, fill it and commit the end they reached, and both need finish after the last event to send
 * what is still buffered.
 */
#include "placard/callers/exporters.h"

#include "placard/callers/caller_screen.h"
#include "placard/callers/colour_mapping.h"
#include "placard/callers/display_scanner.h"
#include "placard/callers/glyph_table.h"
#include "placard/callers/output_buffer.h"
#include "placard/callers/row_writer.h"
#include "platform/cp437.h"
#include "platform/pc_colours.h"

#include <algorithm>
#include <vector>

namespace placard::callers {

namespace {

// Quotes stay as they are: the results go only between tags, not into an attribute value.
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

// With ice the blink bit adds 8 to the background instead of blinking: 0x9F gives "f15 b9", and
// without ice "f15 b1 k".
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

namespace {

class Utf8Writer final : public DisplaySink {
public:
    explicit Utf8Writer(ByteSink& out) : buf_(out) {}
    void text(std::string_view bytes) override {
        // In parts whose glyphs surely fit the room the buffer gives.
        constexpr std::size_t kPart = OutputBuffer::kSendAt / (2 * GlyphTable::kMax);
        while (!bytes.empty()) {
            // A glyph takes at most 8 bytes, so a part asks for no more than half of kSendAt, plus
            // the 8 bytes of slack that put() may write into.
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
        // CR LF, CR and LF all become one LF; a last line without an end gets none, as no call
        // comes for it.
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
            // The longest opening, with classes such as "f15 b7 k", is 23 bytes and fits the 32
            // that RunOpenings holds for each attribute.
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
    // Members are initialised in the order they are declared, so this must stay below format_,
    // which it reads.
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
    // Taken as unsigned char: a byte from 0x80 up held in a signed char would index before the
    // table's start.
    for (const unsigned char c : options.title) {
        appendHtmlEscaped(head, platform::kCp437ToUnicode[c]);
    }
    head += kHtmlHead2;
    // A pair of rules per palette entry, under the names appendCssClasses writes: entry 9 gives
    // .f9 and .b9. Backgrounds from 8 up are used only with ice.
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
