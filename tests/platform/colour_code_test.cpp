/*
 * Checks the four-character colour codes against attribute bytes in both directions, then the
 * joining of a code from the two halves of a colour pick.
 */
#include "platform/colour_code.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(ColourCode, ExactlyFourCharactersWithUpperCaseDigits) {
    struct Case {
        const char* code;
        std::optional<std::uint8_t> attr;
    };
    // An empty attr marks a code that must be refused, and isColourCode has to agree with the
    // parser on each case.
    for (const Case c :
         {Case{"@1F@", 0x1F}, Case{"@9E@", 0x9E}, Case{"@00@", 0x00}, Case{"@FF@", 0xFF},
          Case{"@1f@", std::nullopt}, Case{"@G0@", std::nullopt}, Case{"@1F", std::nullopt},
          Case{"@1F@@", std::nullopt}, Case{"#1F@", std::nullopt}, Case{"", std::nullopt}}) {
        EXPECT_EQ(platform::colourCodeAttr(c.code), c.attr) << '"' << c.code << '"';
        EXPECT_EQ(platform::isColourCode(c.code), c.attr.has_value()) << '"' << c.code << '"';
    }
    EXPECT_EQ(platform::colourCodeOf(0x9E), "@9E@");
    EXPECT_EQ(platform::colourCodeOf(0x04), "@04@");
}

TEST(ColourCode, APickFoldsTheBlinkIntoTheBackgroundDigit) {
    struct Case {
        int fg;
        int bg;
        bool blink;
        const char* code;
        int screenFg;
    };
    // Blink adds 8 to the background digit and 16 to the screen foreground: 14 on 1 gives 9 and E,
    // so @9E@, and 30.
    for (const Case c : {Case{15, 1, false, "@1F@", 15}, Case{14, 1, true, "@9E@", 30},
                         Case{0, 0, false, "@00@", 0}, Case{0, 7, true, "@F0@", 16},
                         Case{10, 0, true, "@8A@", 26}}) {
        // The background half brings the leading @ and the foreground half the closing one.
        const std::string code =
            platform::backgroundCodePart(c.bg, c.blink) + platform::foregroundCodePart(c.fg);
        EXPECT_EQ(code, c.code) << c.fg << " on " << c.bg << (c.blink ? " blinking" : "");
        EXPECT_EQ(platform::pickedForeground(c.fg, c.blink), c.screenFg) << c.fg;
    }
    EXPECT_EQ(platform::foregroundCodePart(12), "C@");
    EXPECT_EQ(platform::backgroundCodePart(4, true), "@C");
}

} // namespace
