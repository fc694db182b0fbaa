/*
 * Colour codes, two upper-case hex digits between @ signs, are turned into attribute bytes and
 * back, and malformed ones must be refused.
 */
#include "platform/colour_code.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(ColourCode, ExactlyFourCharactersWithUpperCaseDigits) {
    struct Case {
        const char* code;
        std::optional<std::uint8_t> attr;
    };
    for (const Case c :
         {Case{"@1F@", 0x1F}, Case{"@9E@", 0x9E}, Case{"@00@", 0x00}, Case{"@FF@", 0xFF},
          Case{"@1f@", std::nullopt}, Case{"@G0@", std::nullopt}, Case{"@1F", std::nullopt},
          Case{"@1F@@", std::nullopt}, Case{"#1F@", std::nullopt}, Case{"", std::nullopt}}) {
        EXPECT_EQ(platform::colourCodeAttr(c.code), c.attr) << '"' << c.code << '"';
        // Both functions must agree on each case: @00@ is a code although its value is zero.
        EXPECT_EQ(platform::isColourCode(c.code), c.attr.has_value()) << '"' << c.code << '"';
    }
    EXPECT_EQ(platform::colourCodeOf(0x9E), "@9E@");
    EXPECT_EQ(platform::colourCodeOf(0x04), "@04@");
}

} // namespace
