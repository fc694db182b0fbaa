/*
 * Checks the reading of a number at the start of a text and the rounding of halves to the even
 * neighbour. The same table of numbers is tried before and after switching to a locale with a
 * decimal comma, and reading through InputFile is tried under that locale too.
 */
#include "platform/input_file.h"
#include "platform/number_text.h"
#include "tests/support/comma_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

using testing_support::TempDir;
using testing_support::writeFile;

struct NumberCase {
    const char* text;
    double value;
};

// Leading blanks and tabs are skipped, and D works as an exponent letter like E. Reading stops at
// the first character that does not fit, so "3e" is 3 and "12,5" is 12. No number, or one too
// large for a double, gives 0.
constexpr NumberCase kNumbers[] = {
    {"65.5", 65.5}, {"  -3.25xyz", -3.25}, {"+7", 7.0},    {"\t42", 42.0},   {".5", 0.5},
    {"5.", 5.0},    {"1E3", 1000.0},       {"2D2", 200.0}, {"1.5e-1", 0.15}, {"3e", 3.0},
    {"12,5", 12.0}, {"1.2.3", 1.2},        {"abc", 0.0},   {"", 0.0},        {"-", 0.0},
    {"1e999", 0.0},
};

void expectNumbers(const std::string& where) {
    for (const NumberCase& c : kNumbers) {
        EXPECT_DOUBLE_EQ(platform::leadingNumber(c.text), c.value)
            << where << ": \"" << c.text << "\"";
    }
}

TEST(LeadingNumber, ReadsTheNumberAtTheStart) {
    expectNumbers("C locale");
}

// The settings and style files are the same bytes on every machine, so a user's locale with a
// decimal comma must not change what they say.
TEST(LeadingNumber, ReadsAPointAsThePointUnderADecimalCommaLocale) {
    const std::string comma = testing_support::commaLocale();
    if (comma.empty()) {
        GTEST_SKIP() << "no locale with a decimal comma can be made here";
    }
    // The locale belongs to the whole process, so it has to be left again at the end of the test.
    ASSERT_NE(std::setlocale(LC_ALL, comma.c_str()), nullptr);
    expectNumbers(comma);

    TempDir dir;
    writeFile(dir / "F", "65.5, 24.5\r\n");
    platform::InputFile in(dir / "F");
    EXPECT_DOUBLE_EQ(in.readNumber(), 65.5);
    EXPECT_EQ(in.readInteger(), 24);
    testing_support::leaveCommaLocale();
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    struct Case {
        double value;
        double rounded;
    };
    // The result for -0.5 may be a negative zero, which compares equal to 0.
    for (const Case c : {Case{24.5, 24}, Case{27.5, 28}, Case{39.5, 40}, Case{0.5, 0}, Case{1.5, 2},
                         Case{2.4, 2}, Case{2.6, 3}, Case{-0.5, 0}, Case{-1.5, -2}, Case{-2.5, -2},
                         Case{7.0, 7}, Case{-7.25, -7}}) {
        EXPECT_EQ(platform::roundHalfEven(c.value), c.rounded) << c.value;
    }
}

} // namespace
