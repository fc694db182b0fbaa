// What a generation does with a text line besides fitting it: --wrap's breaks, the fields and
// the UTF-8 check behind --text-encoding auto.
#include "placard/engine/text_encoding.h"
#include "placard/engine/text_fields.h"
#include "placard/engine/text_wrap.h"

#include <gtest/gtest.h>

namespace {

using namespace placard;

struct WrapCase {
    std::string line;
    std::size_t width;
    std::vector<std::pair<std::string, std::size_t>> lines; // text, columns
};

TEST(WrapLine, BreaksAtTheLastBlankThatFitsAndAWordTooLongAtTheWidth) {
    const WrapCase cases[] = {
        {"", 5, {{"", 0}}},
        {"fits", 5, {{"fits", 4}}},
        {"abc def", 5, {{"abc", 3}, {"def", 3}}},
        {"abc def", 7, {{"abc def", 7}}},
        {"abcdefgh", 3, {{"abc", 3}, {"def", 3}, {"gh", 2}}},
        {"ab    cd", 4, {{"ab", 2}, {"cd", 2}}}, // the blanks go with the break
        {"  indented words", 10, {{"  indented", 10}, {"words", 5}}}, // leading blanks stay
        {"a\tb", 20, {{"a       b", 9}}},                     // a tab to the next multiple of 8
        {"ab\tcd", 9, {{"ab", 2}, {"cd", 2}}},                // its blanks are blanks to break at
        {"@0C@red fox", 3, {{"@0C@red", 3}, {"@0C@fox", 3}}}, // the colour goes on
        {"x@0C@y z", 2, {{"x@0C@y", 2}, {"@0C@z", 1}}},
        {"@0C@", 3, {{"@0C@", 0}}},
        {"@0c@ is no code", 5, {{"@0c@", 4}, {"is no", 5}, {"code", 4}}},
    };
    for (const WrapCase& c : cases) {
        std::vector<WrappedLine> out;
        wrapLine(c.line, c.width, out);
        std::vector<std::pair<std::string, std::size_t>> got;
        for (const WrappedLine& w : out) {
            got.emplace_back(w.text, w.columns);
        }
        EXPECT_EQ(got, c.lines) << "\"" << c.line << "\" at " << c.width;
    }
}

TEST(Utf8Validator, TakesCharactersSplitBetweenPiecesAndRefusesMalformedOnes) {
    struct Case {
        std::vector<std::string> pieces;
        bool valid;
        bool multiByte;
    };
    const Case cases[] = {
        {{"plain"}, true, false},
        {{"caf\xC3", "\xA9"}, true, true},
        {{"\xE2\x82", "\xAC"}, true, true},
        {{"\xF0\x9F\x98\x80"}, true, true},
        {{"\xC3", "A"}, false, true},        // a lead byte and no continuation
        {{"\xE0\x80\x80"}, false, true},     // overlong
        {{"\xED\xA0\x80"}, false, true},     // a surrogate
        {{"\xF4\x90\x80\x80"}, false, true}, // past U+10FFFF
        {{"\x82"}, false, false},            // CP437 e-acute: a continuation byte alone
        {{"\xC0\xAF"}, false, false},        // C0 begins no character
    };
    for (const Case& c : cases) {
        Utf8Validator v;
        bool ok = true;
        for (const std::string& p : c.pieces) {
            ok = v.feed(p) && ok;
        }
        EXPECT_EQ(ok && !v.pending(), c.valid) << ::testing::PrintToString(c.pieces);
        if (c.valid) {
            EXPECT_EQ(v.multiByte(), c.multiByte) << ::testing::PrintToString(c.pieces);
        }
    }
}

TEST(TextFields, FillInTheTextsOwnEncodingAndNameTheColumnOfAFault) {
    TextFields f;
    f.define("WHO", "Zo\x89"); // CP437
    std::string out;
    f.fill("[${WHO:5}]", out, false, "line 1");
    EXPECT_EQ(out, "[Zo\x89  ]");
    f.fill("\xC3\xA9 ${WHO}", out, true, "line 1"); // a UTF-8 line takes the value as UTF-8
    EXPECT_EQ(out, "\xC3\xA9 Zo\xC3\xAB");
    try {
        f.fill("\xC3\xA9\xC3\xA9 ${NOPE}", out, true, "line 3");
        FAIL() << "an undefined name is refused";
    } catch (const FieldError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("line 3, column 4: the field ${NOPE}", 0), 0u)
            << e.what();
    }
}

} // namespace
