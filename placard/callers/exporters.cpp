#include "placard/callers/exporters.h"

#include "placard/callers/caller_screen.h"
#include "placard/callers/colour_mapping.h"
#include "placard/callers/display_codes.h"
#include "platform/cp437.h"
#include "platform/pc_colours.h"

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

// Writes .ANS data. Colour codes are collected and sent as one SGR before the next visible
// byte or line end, so a run of codes costs one sequence and a line ends in the colour the
// display file gave it (terminals that erase in the current colour then scroll in black).
class AnsWriter {
public:
    explicit AnsWriter(bool splitPages) : splitPages_(splitPages) {}

    void text(std::string_view bytes) {
        syncColour();
        page().append(bytes);
        content_ = true;
    }
    void colour(std::uint8_t attr) { wanted_ = attr; }
    void lineEnd() {
        syncColour();
        page().append("\r\n");
        content_ = true;
        ++lines_;
    }
    void clearScreen() {
        if (splitPages_) {
            if (content_) {
                pages_.emplace_back();
            } else {
                page().clear();
            }
        } else {
            page().append("\x1b[0m\x1b[2J\x1b[H");
        }
        content_ = false;
        sent_.reset();
    }
    void finish() {
        if (!splitPages_ && sent_) {
            page().append("\x1b[0m");
        }
    }

    std::vector<std::string>& pages() { return pages_; }
    std::uint16_t lines() const {
        return lines_ > 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(lines_);
    }

private:
    std::string& page() { return pages_.back(); }
    void syncColour() {
        if (!sent_ || *sent_ != wanted_) {
            page() += "\x1b[" + ansSgrParameters(wanted_) + "m";
            sent_ = wanted_;
        }
    }

    bool splitPages_;
    std::vector<std::string> pages_{std::string()};
    std::uint8_t wanted_ = kDefaultAttr;
    std::optional<std::uint8_t> sent_;
    bool content_ = false;
    unsigned long lines_ = 0;
};

void writeAns(std::string_view display, AnsWriter& w) {
    for (const DisplayLine& line : splitLines(display)) {
        for (const Token& t : tokenizeLine(line.bytes)) {
            switch (t.kind) {
            case TokenKind::Text:
                w.text(t.text);
                break;
            case TokenKind::Colour:
                w.colour(t.attr);
                break;
            case TokenKind::ClearScreen:
                w.clearScreen();
                break;
            case TokenKind::Pause:
                break; // no pause in the format
            }
        }
        if (line.ended && !isCodeOnlyLine(line.bytes)) {
            w.lineEnd();
        }
    }
    w.finish();
}

// Rewrites every code with `code`, keeping text, lines and line ends as they are.
template <typename CodeFn> std::string translateCodes(std::string_view display, CodeFn code) {
    std::string out;
    out.reserve(display.size() + display.size() / 4);
    for (const DisplayLine& line : splitLines(display)) {
        for (const Token& t : tokenizeLine(line.bytes)) {
            if (t.kind == TokenKind::Text) {
                out.append(t.text);
            } else {
                out += code(t);
            }
        }
        if (line.ended) {
            out += "\r\n";
        }
    }
    return out;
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

std::string cssClasses(std::uint8_t attr, bool ice) {
    const int bg = platform::attrBackground(attr) + (ice && platform::attrBlink(attr) ? 8 : 0);
    std::string s =
        "f" + std::to_string(platform::attrForeground(attr)) + " b" + std::to_string(bg);
    if (platform::attrBlink(attr) && !ice) {
        s += " k";
    }
    return s;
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
  font-size: 16px; line-height: normal; }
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

std::string exportAns(std::string_view display, const AnsOptions& options) {
    AnsWriter w(false);
    if (options.ice) {
        // Blink bit as bright background, for the terminals that take the request.
        w.pages().back() = "\x1b[?33h";
    }
    writeAns(display, w);
    std::string out = std::move(w.pages().back());
    SauceInfo sauce;
    sauce.title = options.title;
    sauce.author = options.author;
    sauce.date = options.date;
    sauce.fileSize = static_cast<std::uint32_t>(out.size());
    sauce.lines = w.lines();
    sauce.ice = options.ice;
    out.push_back('\x1A');
    out += sauceRecord(sauce);
    return out;
}

std::vector<std::string> ansPages(std::string_view display) {
    AnsWriter w(true);
    writeAns(display, w);
    std::vector<std::string> pages = std::move(w.pages());
    if (pages.size() > 1 && pages.back().empty()) {
        pages.pop_back();
    }
    return pages;
}

std::string exportPcboard(std::string_view display) {
    return translateCodes(display, [](const Token& t) {
        return t.kind == TokenKind::Colour ? pcboardColourCode(t.attr) : std::string(t.text);
    });
}

std::string exportPipe(std::string_view display) {
    return translateCodes(display, [](const Token& t) -> std::string {
        switch (t.kind) {
        case TokenKind::Colour:
            return pipeColourCode(t.attr);
        case TokenKind::ClearScreen:
            return "|CL";
        case TokenKind::Pause:
            return "|PA";
        case TokenKind::Text:
            break;
        }
        return std::string(t.text);
    });
}

std::string exportUtf8(std::string_view display) {
    std::string out;
    for (const DisplayLine& line : splitLines(display)) {
        if (isCodeOnlyLine(line.bytes)) {
            continue;
        }
        for (const Token& t : tokenizeLine(line.bytes)) {
            if (t.kind != TokenKind::Text) {
                continue;
            }
            for (const char c : t.text) {
                if (c == '\t') {
                    out.push_back('\t');
                } else {
                    platform::appendUtf8(out,
                                         platform::kCp437ToUnicode[static_cast<unsigned char>(c)]);
                }
            }
        }
        if (line.ended) {
            out.push_back('\n');
        }
    }
    return out;
}

std::string exportHtml(std::string_view display, const HtmlOptions& options) {
    std::string out(kHtmlHead1);
    for (const unsigned char c : options.title) {
        appendHtmlEscaped(out, platform::kCp437ToUnicode[c]);
    }
    out += kHtmlHead2;
    for (std::size_t i = 0; i < platform::kPcPalette.size(); ++i) {
        const std::string colour = cssColour(platform::kPcPalette[i]);
        out += ".f" + std::to_string(i) + " { color: " + colour + "; }\n";
        out += ".b" + std::to_string(i) + " { background: " + colour + "; }\n";
    }
    out += "</style>\n</head>\n<body>\n";

    const std::vector<CallerPage> pages = callerPages(display);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const CallerPage& page = pages[p];
        std::size_t rows = std::max<std::size_t>(kCallerRows, page.rows.size());
        for (const int r : page.pauseRows) {
            rows = std::max(rows, static_cast<std::size_t>(r) + 1);
        }
        out += "<div class=\"screen\" id=\"page-" + std::to_string(p + 1) + "\">\n";
        for (std::size_t r = 0; r < rows; ++r) {
            out += "<div class=\"row\">";
            const CallerRow row = r < page.rows.size() ? page.rows[r] : blankRow();
            std::size_t c = 0;
            while (c < row.size()) {
                const std::uint8_t attr = row[c].attr;
                out += "<span class=\"" + cssClasses(attr, options.ice) + "\">";
                for (; c < row.size() && row[c].attr == attr; ++c) {
                    appendHtmlEscaped(out, platform::kCp437ToUnicode[row[c].ch]);
                }
                out += "</span>";
            }
            for (const int pr : page.pauseRows) {
                if (static_cast<std::size_t>(pr) == r) {
                    out += "<span class=\"pause\" title=\"@PAUSE@\">\u25C4 waits for a key</span>";
                    break;
                }
            }
            out += "</div>\n";
        }
        out += "</div>\n";
    }
    out += "</body>\n</html>\n";
    return out;
}

} // namespace placard::callers
