#include "placard/callers/hidden_elements.h"

#include "placard/callers/display_codes.h"

#include <array>
#include <optional>
#include <string_view>

namespace placard::callers {

namespace {

// The eight elements in the order framesmith asks for them.
constexpr std::array<std::string_view, 8> kElements = {
    "top left corner", "top right corner", "top line",           "bottom line",
    "left vertical",   "right vertical",   "bottom left corner", "bottom right corner"};
enum Element { TopLeft, TopRight, TopLine, BottomLine, Left, Right, BottomLeft, BottomRight };

// Every glyph of the style is replaced by a byte naming its frame and element, a byte that no
// code holds, so the lines the engine builds show which colour each element is drawn in.
constexpr unsigned char kFirstMark = 0x80;
constexpr unsigned char kTextMark = kFirstMark + 5 * 8;

unsigned char markOf(int frame, int element) {
    return static_cast<unsigned char>(kFirstMark + frame * 8 + element);
}

bool blank(unsigned char glyph) {
    return glyph == 0 || glyph == ' ' || glyph == 255;
}

struct Marked {
    LoadedStyle style;
    // The glyph each mark stands for, or nothing for an element the records do not draw.
    std::array<std::optional<unsigned char>, kTextMark> glyphs{};
};

// A record with its glyphs marked: the first and last of a top or bottom record are its corners,
// those between its line; a side record's glyphs are its vertical.
std::string marked(Marked& m, const std::string& record, int frame, Element first, Element middle,
                   Element last) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < record.size();) {
        if (const std::optional<Token> code = codeAt(std::string_view(record).substr(i))) {
            i += code->text.size();
        } else {
            at.push_back(i++);
        }
    }
    std::string out = record;
    for (std::size_t n = 0; n < at.size(); ++n) {
        const Element e = n == 0 ? first : n + 1 == at.size() ? last : middle;
        const unsigned char mark = markOf(frame, e);
        m.glyphs[mark] = static_cast<unsigned char>(record[at[n]]);
        out[at[n]] = static_cast<char>(mark);
    }
    return out;
}

class Lines final : public LineSink {
public:
    void line(std::string_view bytes) override { lines.emplace_back(bytes); }
    std::vector<std::string> lines;
};

} // namespace

std::vector<HiddenElement> hiddenElements(const LoadedStyle& style) {
    Marked m;
    m.style = style;
    for (std::size_t k = 0; k < style.frames.size() && k < 5; ++k) {
        const int f = static_cast<int>(k);
        stylefile::FrameRecords& r = m.style.frames[k];
        r.top = marked(m, style.frames[k].top, f, TopLeft, TopLine, TopRight);
        r.left = marked(m, style.frames[k].left, f, Left, Left, Left);
        r.right = marked(m, style.frames[k].right, f, Right, Right, Right);
        r.bottom = marked(m, style.frames[k].bottom, f, BottomLeft, BottomLine, BottomRight);
    }
    const std::string text(1, static_cast<char>(kTextMark));

    std::array<std::optional<std::uint8_t>, kTextMark + 1> hiddenIn{};
    for (const GenerationMode mode :
         {GenerationMode::ReplaceBulletin, GenerationMode::AddToBulletin}) {
        const std::unique_ptr<FrameStyleWriter> writer = makeExternalStyle(m.style);
        Lines out;
        writer->writeTop(out, mode);
        writer->beginText();
        for (int n = 0; n < 2; ++n) {
            std::string line;
            writer->textLine(line, text, mode);
            out.line(line);
        }
        writer->writeBottom(out, mode);
        // The banner line before the frame ends in its own code.
        std::uint8_t attr = 0x07;
        if (const std::optional<Token> end = codeAt(writer->bannerEnd(mode));
            end && end->kind == TokenKind::Colour) {
            attr = end->attr;
        }
        for (const std::string& line : out.lines) {
            for (std::size_t i = 0; i < line.size();) {
                if (const std::optional<Token> code = codeAt(std::string_view(line).substr(i))) {
                    if (code->kind == TokenKind::Colour) {
                        attr = code->attr;
                    }
                    i += code->text.size();
                    continue;
                }
                const auto b = static_cast<unsigned char>(line[i++]);
                const bool sameColour = (attr & 0x0F) == ((attr >> 4) & 0x07);
                if (b >= kFirstMark && b <= kTextMark && sameColour && !hiddenIn[b]) {
                    hiddenIn[b] = attr;
                }
            }
        }
    }

    std::vector<HiddenElement> found;
    for (int f = 0; f < static_cast<int>(style.frames.size()) && f < 5; ++f) {
        for (int e = 0; e < static_cast<int>(kElements.size()); ++e) {
            const unsigned char mark = markOf(f, e);
            if (hiddenIn[mark] && m.glyphs[mark] && !blank(*m.glyphs[mark])) {
                found.push_back({f + 1, std::string(kElements[e]), *hiddenIn[mark]});
            }
        }
    }
    if (hiddenIn[kTextMark]) {
        found.push_back({0, "text", *hiddenIn[kTextMark]});
    }
    return found;
}

std::string colourWords(std::uint8_t attr) {
    constexpr std::array<std::string_view, 16> kNames = {
        "black",     "blue",          "green",     "cyan",        "red",         "magenta",
        "brown",     "white",         "dark grey", "light blue",  "light green", "light cyan",
        "light red", "light magenta", "yellow",    "bright white"};
    std::string words(kNames[attr & 0x0F]);
    words += " on ";
    words += kNames[(attr >> 4) & 0x07];
    if ((attr & 0x80) != 0) {
        words += ", blinking";
    }
    return words;
}

} // namespace placard::callers
