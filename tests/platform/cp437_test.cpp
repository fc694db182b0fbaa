/*
 * Checks three separate lookups: CP437 glyphs to and from Unicode, PC colours in ANSI order, and
 * the texts for error codes.
 */
#include "platform/cp437.h"
#include "platform/dos_error.h"
#include "platform/pc_colours.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp437, EveryGlyphMapsBackToItsByte) {
    // Byte 0 is left out. Below 32 a glyph need only map to some byte; from 32 on it must be its
    // own.
    for (int b = 1; b < 256; ++b) {
        const auto back =
            platform::unicodeToCp437(platform::kCp437ToUnicode[static_cast<std::size_t>(b)]);
        ASSERT_TRUE(back.has_value()) << b;
        if (b >= 32) {
            EXPECT_EQ(*back, b) << b;
        }
    }
    EXPECT_EQ(platform::cp437ToUtf8("\xC9\xCD\xBB\xB0\x11"), "╔═╗░◄");
    EXPECT_FALSE(platform::unicodeToCp437(U'€').has_value());
}

TEST(PcColours, RedAndBlueSwapInAnsiOrder) {
    const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int c = 0; c < 16; ++c) {
        // Brightness is dropped: 9 is looked up as 1 and gives 4.
        EXPECT_EQ(platform::ansiColour(c), ansi[c % 8]) << c;
    }
}

TEST(ErrorMessages, KnownCodesHaveTextsAndOthersTheirNumber) {
    EXPECT_EQ(platform::errorMessage(53), "FILE NOT FOUND!");
    EXPECT_EQ(platform::errorMessage(76), "PATH -or- PATH\\FILE NOT FOUND!");
    EXPECT_EQ(platform::errorMessage(75), "PATH / FILE ACCESS ERROR!");
    EXPECT_EQ(platform::errorMessage(7), "OUT OF MEMORY!!!");
    // The leading blank belongs to the text.
    EXPECT_EQ(platform::errorMessage(62), " 62");
}

} // namespace
