// Every byte of code page 437 against the glyph table as the PC's character set shows it,
// written out here row by row on its own so that an error in the shared table shows up.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Sixteen glyphs per row, bytes 0x00..0xFF. Byte 0 is a blank on the PC screen; 0xE6 is the
// micro sign, 0xE1 the sharp s, 0xF9 the bullet operator, 0xFA the middle dot and 0xFF the
// no-break space, spelled as escapes where the look alone would not tell.
const std::array<const char*, 16> kRows = {
    " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼",
    "►◄↕‼¶§▬↨↑↓→←∟↔▲▼",
    " !\"#$%&'()*+,-./",
    "0123456789:;<=>?",
    "@ABCDEFGHIJKLMNO",
    "PQRSTUVWXYZ[\\]^_",
    "`abcdefghijklmno",
    "pqrstuvwxyz{|}~⌂",
    "ÇüéâäàåçêëèïîìÄÅ",
    "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ",
    "áíóúñÑªº¿⌐¬½¼¡«»",
    "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧",
    "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",
    "α\u00DFΓπΣσ\u00B5τΦΘ\u03A9δ∞φε∩",
    "≡±≥≤⌠⌡÷≈°\u2219\u00B7√ⁿ²■\u00A0",
};

std::vector<char32_t> decodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t c = b;
        if (b >= 0xF0) {
            extra = 3;
            c = b & 0x07;
        } else if (b >= 0xE0) {
            extra = 2;
            c = b & 0x0F;
        } else if (b >= 0xC0) {
            extra = 1;
            c = b & 0x1F;
        }
        for (int k = 1; k <= extra; ++k) {
            c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        out.push_back(c);
        i += 1 + extra;
    }
    return out;
}

TEST(Cp437Glyphs, EveryByteShowsItsPublishedGlyph) {
    for (int row = 0; row < 16; ++row) {
        const std::string text = kRows[static_cast<std::size_t>(row)];
        const std::vector<char32_t> glyphs = decodeUtf8(text);
        ASSERT_EQ(glyphs.size(), 16U) << "row 0x" << std::hex << row * 16;
        for (int col = 0; col < 16; ++col) {
            const int byte = row * 16 + col;
            const char32_t expected = glyphs[static_cast<std::size_t>(col)];
            EXPECT_EQ(
                static_cast<unsigned>(platform::kCp437ToUnicode[static_cast<std::size_t>(byte)]),
                static_cast<unsigned>(expected))
                << "byte " << byte;
            std::string utf8;
            platform::appendUtf8(utf8, expected);
            EXPECT_EQ(platform::glyphUtf8(static_cast<std::uint8_t>(byte)), utf8)
                << "byte " << byte;
        }
    }
}

TEST(Cp437Glyphs, EveryGlyphLeadsBackToItsByte) {
    for (int byte = 1; byte < 256; ++byte) {
        const char32_t glyph = platform::kCp437ToUnicode[static_cast<std::size_t>(byte)];
        if (byte >= 32 && byte < 127) {
            continue; // ASCII stays itself
        }
        const auto back = platform::unicodeToCp437(glyph);
        ASSERT_TRUE(back.has_value()) << "byte " << byte;
        EXPECT_EQ(*back, byte) << "byte " << byte;
    }
}

} // namespace
