// The elements of an external style that callers cannot see: each element's colour as the
// bulletin's lines give it (the banner line and every framed line end in @00@; a record without
// a code of its own takes the colour left before it).
#include "placard/callers/hidden_elements.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace placard::callers;
using testing_support::ch;
using testing_support::rep;

// The elements in framesmith's order: top left, top right, top line, bottom line, left,
// right, bottom left, bottom right.
struct Frame {
    // The defaults are a frame whose elements carry no colour code and are drawn as CP437 double
    // lines. An empty colour leaves the element with whatever colour was set before it in the
    // line.
    std::array<std::string, 8> colours{};
    std::array<int, 8> glyphs{201, 187, 205, 205, 186, 186, 200, 188};
};

// Gives the four records of frame k in the order top, left, right, bottom. Each piece is its code
// followed by its glyph, so a code also reaches the later pieces of the same record that have
// none. The indices follow Frame's order, not the drawing order, which is why c[2] comes before
// c[1].
stylefile::FrameRecords records(const Frame& f, int k) {
    // For k = 1 the run is 77 glyphs, 79 with both corners, and each further frame is two
    // narrower. k must stay below 40, or the negative result wraps to a huge size.
    const std::size_t run = static_cast<std::size_t>(79 - 2 * k);
    const auto& c = f.colours;
    const auto& g = f.glyphs;
    return {c[0] + ch(g[0]) + c[2] + rep(g[2], run) + c[1] + ch(g[1]), c[4] + ch(g[4]),
            c[5] + ch(g[5]), c[6] + ch(g[6]) + c[3] + rep(g[3], run) + c[7] + ch(g[7])};
}

placard::LoadedStyle style(const std::vector<Frame>& frames, const std::string& text) {
    placard::LoadedStyle s;
    // Frames are numbered from 1, the outermost and widest first.
    for (std::size_t k = 0; k < frames.size(); ++k) {
        s.frames.push_back(records(frames[k], static_cast<int>(k) + 1));
    }
    s.textColour = text;
    return s;
}

Frame coloured(const std::string& code) {
    Frame f;
    f.colours.fill(code);
    return f;
}

// Flattens the findings into one string, so a case checks their order as well as their content.
// Each finding ends in "; ", the last one too, and frame number 0 stands for the text.
std::string found(const placard::LoadedStyle& s) {
    std::string out;
    for (const HiddenElement& h : hiddenElements(s)) {
        out += std::to_string(h.frame) + " " + h.element + " " + colourWords(h.attr) + "; ";
    }
    return out;
}

TEST(HiddenElements, EachElementByTheColourTheLinesGiveIt) {
    const std::string all = "1 top left corner black on black; 1 top right corner black on black; "
                            "1 top line black on black; 1 bottom line black on black; "
                            "1 left vertical black on black; 1 right vertical black on black; "
                            "1 bottom left corner black on black; "
                            "1 bottom right corner black on black; ";
    Frame cornerOnly;
    cornerOnly.colours[0] = "@1F@"; // the top line and the other corner take it too
    Frame blankSides = coloured("@1F@");
    // Without codes the sides would take the @00@ before them, black on black, but a space shows
    // no foreground, so nothing is reported.
    blankSides.colours[4] = blankSides.colours[5] = "";
    blankSides.glyphs[4] = blankSides.glyphs[5] = ' ';
    const struct {
        const char* what;
        placard::LoadedStyle style;
        std::string hidden;
    } cases[] = {
        {"saved without colouring anything", style({Frame{}}, ""), all + "0 text black on black; "},
        {"every element coloured", style({coloured("@1F@")}, "@1E@"), ""},
        {"one corner coloured: the rest of its record takes it, the others the @00@ before",
         style({cornerOnly}, ""),
         "1 bottom line black on black; 1 left vertical black on black; "
         "1 right vertical black on black; 1 bottom left corner black on black; "
         "1 bottom right corner black on black; 0 text black on black; "},
        {"a colour of the same foreground and background", style({coloured("@44@")}, "@1E@"),
         "1 top left corner red on red; 1 top right corner red on red; 1 top line red on red; "
         "1 bottom line red on red; 1 left vertical red on red; 1 right vertical red on red; "
         "1 bottom left corner red on red; 1 bottom right corner red on red; "},
        {"blank sides are not looked at", style({blankSides}, "@1E@"), ""},
        {"an inner frame without colours takes the outer frame's and the text's",
         style({coloured("@1F@"), Frame{}}, "@1E@"), ""},
        {"blinking black on black", style({coloured("@80@")}, "@1E@"),
         "1 top left corner black on black, blinking; 1 top right corner black on black, "
         "blinking; 1 top line black on black, blinking; 1 bottom line black on black, "
         "blinking; 1 left vertical black on black, blinking; 1 right vertical black on black, "
         "blinking; 1 bottom left corner black on black, blinking; 1 bottom right corner black "
         "on black, blinking; "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(found(c.style), c.hidden) << c.what;
    }
}

TEST(HiddenElements, ColourWordsAsACallersScreenShowsThem) {
    // The low four bits are the foreground, the next three the background, the top bit blinking.
    // 0xCE splits into foreground 14, yellow, and 0xC = 8 + 4, blinking on red.
    EXPECT_EQ(colourWords(0x00), "black on black");
    EXPECT_EQ(colourWords(0x3B), "light cyan on cyan");
    EXPECT_EQ(colourWords(0x7F), "bright white on white");
    EXPECT_EQ(colourWords(0xCE), "yellow on red, blinking");
}

} // namespace
