#include "placard/callers/exporters.h"

#include "placard/callers/caller_screen.h"
#include "placard/callers/colour_mapping.h"
#include "placard/callers/display_codes.h"
#include "placard/callers/glyph_table.h"
#include "platform/cp437.h"
#include "platform/pc_colours.h"

#include <algorithm>
#include <array>
#include <optional>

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

// Output gathered into pieces of this size before it goes on.
constexpr std::size_t kPiece = 1 << 16;

// Writes .ANS data. Colour codes are collected and sent as one SGR before the next visible
// byte or line end, so a run of codes costs one sequence and a line ends in the colour the
// display file gave it (terminals that erase in the current colour then scroll in black).
// The data goes out as it is made, or with `page` set a page at a time.
class AnsWriter final : public DisplaySink {
public:
    AnsWriter(ByteSink* out, const std::function<void(std::string&)>* page)
        : out_(out), page_(page) {
        for (std::size_t i = 0; i < sgr_.size(); ++i) {
            sgr_[i] = "\x1b[" + ansSgrParameters(static_cast<std::uint8_t>(i)) + "m";
        }
    }

    void text(std::string_view bytes) override {
        syncColour();
        append(bytes);
        content_ = true;
    }
    void colour(std::uint8_t attr, std::string_view) override { wanted_ = attr; }
    void clearScreen(std::string_view) override {
        if (page_ != nullptr) {
            if (content_) {
                (*page_)(buf_);
                ++pages_;
            }
            buf_.clear();
        } else {
            append("\x1b[0m\x1b[2J\x1b[H");
        }
        content_ = false;
        sent_.reset();
    }
    void pause(std::string_view) override {} // no pause in the format
    void lineEnd(std::string_view, bool codeOnly) override {
        if (codeOnly) {
            return;
        }
        syncColour();
        append("\r\n");
        content_ = true;
        ++lines_;
    }

    void start(std::string_view bytes) { append(bytes); }
    void finish() {
        if (page_ != nullptr) {
            if (content_ || pages_ == 0) {
                (*page_)(buf_);
            }
            return;
        }
        if (sent_) {
            append("\x1b[0m");
        }
        out_->write(buf_);
        buf_.clear();
    }

    unsigned long long size() const { return written_; }
    std::uint16_t lines() const {
        return lines_ > 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(lines_);
    }

private:
    void append(std::string_view bytes) {
        buf_.append(bytes);
        written_ += bytes.size();
        if (page_ == nullptr && buf_.size() >= kPiece) {
            out_->write(buf_);
            buf_.clear();
        }
    }
    void syncColour() {
        if (!sent_ || *sent_ != wanted_) {
            append(sgr_[wanted_]);
            sent_ = wanted_;
        }
    }

    ByteSink* out_;
    const std::function<void(std::string&)>* page_;
    std::array<std::string, 256> sgr_; // each attribute's whole sequence, made once
    std::string buf_;
    std::uint8_t wanted_ = kDefaultAttr;
    std::optional<std::uint8_t> sent_;
    bool content_ = false;
    unsigned long long written_ = 0;
    unsigned long lines_ = 0;
    unsigned long pages_ = 0;
};

// Rewrites every code with `code`, keeping text, lines and line ends as they are. `code`
// gives a code's replacement from its kind and attribute (and its text, which those two
// decide); it is asked once for each before the file is read.
template <typename CodeFn> class CodeTranslator final : public DisplaySink {
public:
    CodeTranslator(ByteSink& out, CodeFn code) : out_(out) {
        for (std::size_t i = 0; i < colours_.size(); ++i) {
            const auto attr = static_cast<std::uint8_t>(i);
            colours_[i] = code(TokenKind::Colour, attr, platform::colourCodeOf(attr));
        }
        clear_ = code(TokenKind::ClearScreen, 0, "@CLS@");
        pause_ = code(TokenKind::Pause, 0, "@PAUSE@");
    }
    ~CodeTranslator() override = default;
    CodeTranslator(const CodeTranslator&) = delete;
    CodeTranslator& operator=(const CodeTranslator&) = delete;

    void text(std::string_view bytes) override { put(bytes); }
    void colour(std::uint8_t attr, std::string_view) override { put(colours_[attr]); }
    void clearScreen(std::string_view) override { put(clear_); }
    void pause(std::string_view) override { put(pause_); }
    void lineEnd(std::string_view ending, bool) override { put(ending); }
    void finish() {
        out_.write(buf_);
        buf_.clear();
    }

private:
    void put(std::string_view bytes) {
        buf_.append(bytes);
        if (buf_.size() >= kPiece) {
            out_.write(buf_);
            buf_.clear();
        }
    }
    ByteSink& out_;
    std::array<std::string, 256> colours_;
    std::string clear_;
    std::string pause_;
    std::string buf_;
};

template <typename CodeFn> void translateCodes(ByteSource& display, ByteSink& out, CodeFn code) {
    CodeTranslator<CodeFn> t(out, code);
    readDisplay(display, t);
    t.finish();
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
    AnsWriter w(&out, nullptr);
    if (options.ice) {
        // Blink bit as bright background, for the terminals that take the request.
        w.start("\x1b[?33h");
    }
    readDisplay(display, w);
    w.finish();
    SauceInfo sauce;
    sauce.title = options.title;
    sauce.author = options.author;
    sauce.date = options.date;
    // The field holds 32 bits; a larger file gives the most it can say.
    sauce.fileSize = static_cast<std::uint32_t>(std::min<unsigned long long>(w.size(), 0xFFFFFFFF));
    sauce.lines = w.lines();
    sauce.ice = options.ice;
    out.write("\x1A");
    out.write(sauceRecord(sauce));
}

void ansPages(ByteSource& display, const std::function<void(std::string& page)>& each) {
    AnsWriter w(nullptr, &each);
    readDisplay(display, w);
    w.finish();
}

void exportPcboard(ByteSource& display, ByteSink& out) {
    translateCodes(
        display, out, [](TokenKind kind, std::uint8_t attr, std::string_view code) -> std::string {
            return kind == TokenKind::Colour ? pcboardColourCode(attr) : std::string(code);
        });
}

void exportPipe(ByteSource& display, ByteSink& out) {
    translateCodes(display, out,
                   [](TokenKind kind, std::uint8_t attr, std::string_view code) -> std::string {
                       switch (kind) {
                       case TokenKind::Colour:
                           return pipeColourCode(attr);
                       case TokenKind::ClearScreen:
                           return "|CL";
                       case TokenKind::Pause:
                           return "|PA";
                       case TokenKind::Text:
                           break;
                       }
                       return std::string(code);
                   });
}

namespace {

class Utf8Writer final : public DisplaySink {
public:
    explicit Utf8Writer(ByteSink& out) : out_(out) {}
    void text(std::string_view bytes) override {
        glyphs_.append(buf_, bytes);
        drain(false);
    }
    void colour(std::uint8_t, std::string_view) override {}
    void clearScreen(std::string_view) override {}
    void pause(std::string_view) override {}
    void lineEnd(std::string_view, bool codeOnly) override {
        if (!codeOnly) {
            buf_.push_back('\n');
            drain(false);
        }
    }
    void drain(bool all) {
        if (all || buf_.size() >= kPiece) {
            out_.write(buf_);
            buf_.clear();
        }
    }

private:
    ByteSink& out_;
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
    std::string buf_;
};

// The page's screens as they pass: a row of spans at a time. A screen holds only the rows its
// page uses; the style makes it 25 rows high at least, so the page grows with the text, not
// with the number of screens. The glyphs and the spans' openings are made once, as every row
// needs them.
class HtmlPages final : public PageSink {
public:
    HtmlPages(bool ice, ByteSink& out) : out_(out) {
        for (std::size_t i = 0; i < 256; ++i) {
            spans_[i] = "<span class=\"";
            appendCssClasses(spans_[i], static_cast<std::uint8_t>(i), ice);
            spans_[i] += "\">";
        }
    }
    void beginPage() override {
        buf_ += "<div class=\"screen\" id=\"page-";
        buf_ += std::to_string(++pages_);
        buf_ += "\">\n";
    }
    void row(const CallerRow& row, bool paused) override {
        buf_ += "<div class=\"row\">";
        std::size_t c = 0;
        while (c < row.size()) {
            const std::uint8_t attr = row[c].attr;
            buf_ += spans_[attr];
            std::size_t end = c + 1;
            while (end < row.size() && row[end].attr == attr) {
                ++end;
            }
            // The run's glyphs into room made once.
            const std::size_t start = buf_.size();
            buf_.resize(start + glyphs_.room(end - c));
            char* p = buf_.data() + start;
            for (; c < end; ++c) {
                p = glyphs_.put(p, row[c].ch);
            }
            buf_.resize(static_cast<std::size_t>(p - buf_.data()));
            buf_ += "</span>";
        }
        if (paused) {
            buf_ += "<span class=\"pause\" title=\"@PAUSE@\">\u25C4 waits for a key</span>";
        }
        buf_ += "</div>\n";
        if (buf_.size() >= kPiece) {
            out_.write(buf_);
            buf_.clear();
        }
    }
    void endPage() override { buf_ += "</div>\n"; }
    bool pauseRowsCount() const override { return true; }
    void finish() {
        buf_ += "</body>\n</html>\n";
        out_.write(buf_);
        buf_.clear();
    }
    std::string& buffer() { return buf_; }

private:
    ByteSink& out_;
    const GlyphTable glyphs_{[](unsigned char c) {
        std::string g;
        appendHtmlEscaped(g, platform::kCp437ToUnicode[c]);
        return g;
    }};
    std::array<std::string, 256> spans_;
    std::string buf_;
    long pages_ = 0;
};

} // namespace

void exportUtf8(ByteSource& display, ByteSink& out) {
    Utf8Writer w(out);
    readDisplay(display, w);
    w.drain(true);
}

void exportHtml(ByteSource& display, const HtmlOptions& options, ByteSink& out) {
    HtmlPages pages(options.ice, out);
    std::string& head = pages.buffer();
    head += kHtmlHead1;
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
    playPages(display, pages);
    pages.finish();
}

} // namespace placard::callers
