// The colour mapping of every format over all 256 attributes. The expectations are built from
// the formats' own descriptions: the PC attribute byte (bits 0..3 foreground, 4..6 background,
// 7 blink), the ANSI/ECMA-48 SGR numbers, the "@X" attribute digits, the pipe code numbering and
// the VGA text palette, each written out below as its own table.
#include "placard/callers/colour_mapping.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace placard::callers;

// PC colours 0..7 (black, blue, green, cyan, red, magenta, brown, light grey) as SGR colour
// numbers (0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white).
constexpr std::array<int, 8> kSgrColourOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

// The VGA's 16 text colours.
constexpr std::array<const char*, 16> kVga = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};

struct Parts {
    int fg, bg;
    bool blink;
};
Parts parts(int a) {
    return {a & 0x0F, (a >> 4) & 0x07, (a & 0x80) != 0};
}

TEST(ColourTables, AnsSgrForEveryAttribute) {
    for (int a = 0; a < 256; ++a) {
        const Parts p = parts(a);
        std::string want = "0";
        want += p.fg >= 8 ? ";1" : "";
        want += p.blink ? ";5" : "";
        want += ";" + std::to_string(30 + kSgrColourOfPc[p.fg & 7]);
        want += ";" + std::to_string(40 + kSgrColourOfPc[p.bg]);
        ASSERT_EQ(ansSgrParameters(static_cast<std::uint8_t>(a)), want) << "attribute " << a;
    }
    // A few written out in full.
    EXPECT_EQ(ansSgrParameters(0x07), "0;37;40");
    EXPECT_EQ(ansSgrParameters(0x1F), "0;1;37;44");
    EXPECT_EQ(ansSgrParameters(0x4E), "0;1;33;41");
    EXPECT_EQ(ansSgrParameters(0x60), "0;30;43");
    EXPECT_EQ(ansSgrParameters(0xCE), "0;1;5;33;41");
    EXPECT_EQ(ansSgrParameters(0x80), "0;5;30;40");
}

TEST(ColourTables, TerminalSgrForEveryAttributeWithBlinkOrBrightBackgrounds) {
    for (int a = 0; a < 256; ++a) {
        const Parts p = parts(a);
        const int fg = (p.fg >= 8 ? 90 : 30) + kSgrColourOfPc[p.fg & 7];
        const std::string blink = "0" + std::string(p.blink ? ";5" : "") + ";" +
                                  std::to_string(fg) + ";" +
                                  std::to_string(40 + kSgrColourOfPc[p.bg]);
        const std::string ice = "0;" + std::to_string(fg) + ";" +
                                std::to_string((p.blink ? 100 : 40) + kSgrColourOfPc[p.bg]);
        ASSERT_EQ(terminalSgrParameters(static_cast<std::uint8_t>(a), false), blink) << a;
        ASSERT_EQ(terminalSgrParameters(static_cast<std::uint8_t>(a), true), ice) << a;
    }
    EXPECT_EQ(terminalSgrParameters(0x9C, true), "0;91;104");
}

TEST(ColourTables, PcboardDigitsForEveryAttribute) {
    const char* digits = "0123456789ABCDEF";
    for (int a = 0; a < 256; ++a) {
        const std::string want = {'@', 'X', digits[a / 16], digits[a % 16]};
        ASSERT_EQ(pcboardColourCode(static_cast<std::uint8_t>(a)), want) << a;
    }
}

TEST(ColourTables, PipeCodesForEveryAttributeDropTheBlinkBit) {
    for (int a = 0; a < 256; ++a) {
        const Parts p = parts(a);
        char want[16];
        std::snprintf(want, sizeof want, "|%02d|%02d", p.fg, 16 + p.bg);
        ASSERT_EQ(pipeColourCode(static_cast<std::uint8_t>(a)), want) << a;
    }
    EXPECT_EQ(pipeColourCode(0x1F), "|15|17");
    EXPECT_EQ(pipeColourCode(0xCE), "|14|20");
}

TEST(ColourTables, HtmlColoursForEveryAttribute) {
    for (int a = 0; a < 256; ++a) {
        const Parts p = parts(a);
        const CellLook plain = cellLook(static_cast<std::uint8_t>(a), false);
        ASSERT_EQ(cssColour(plain.fg), kVga[static_cast<std::size_t>(p.fg)]) << a;
        ASSERT_EQ(cssColour(plain.bg), kVga[static_cast<std::size_t>(p.bg)]) << a;
        ASSERT_EQ(plain.blink, p.blink) << a;
        const CellLook ice = cellLook(static_cast<std::uint8_t>(a), true);
        ASSERT_EQ(cssColour(ice.fg), kVga[static_cast<std::size_t>(p.fg)]) << a;
        ASSERT_EQ(cssColour(ice.bg), kVga[static_cast<std::size_t>(p.bg + (p.blink ? 8 : 0))]) << a;
        ASSERT_FALSE(ice.blink) << a;
    }
}

} // namespace
