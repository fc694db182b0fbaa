/*
 * Small files with exact bytes are written to a temporary directory and read back through
 * InputFile as lines, fields or numbers. The three kinds of reading share one position in the
 * file, so the tests also check what each leaves for the next. Failures arrive as DosError, and
 * the tests compare its number.
 */
#include "platform/dos_error.h"
#include "platform/input_file.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace {

using platform::InputFile;
using testing_support::TempDir;
using testing_support::writeFile;

struct Readers : ::testing::Test {
    TempDir dir;
    // Takes the bytes as they are, so each test spells out its own line ends.
    InputFile open(const std::string& bytes) {
        writeFile(dir / "F", bytes);
        return InputFile(dir / "F");
    }
};

TEST_F(Readers, LinesEndAtCrLfLfOrCrAndMayBeLong) {
    const std::string longLine(300000, 'x');
    InputFile in = open("one\r\ntwo\nthree\rfour\r\n\r\n" + longLine + "\r\nlast");
    std::vector<std::string> got;
    std::string l;
    while (in.nextLine(l)) {
        got.push_back(l);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"one", "two", "three", "four", "", longLine, "last"}));
}

// The byte 1A counts as the end of the file, even with more bytes behind it. The text before it is
// still returned as a last line.
TEST_F(Readers, ACtrlZEndsTheFileInMidLine) {
    InputFile in = open("kept\x1Agone\r\nnever\r\n");
    std::string l;
    ASSERT_TRUE(in.nextLine(l));
    EXPECT_EQ(l, "kept");
    EXPECT_FALSE(in.nextLine(l));
    EXPECT_TRUE(in.atEnd());
}

TEST_F(Readers, ReadingPastTheEndIsError62) {
    InputFile in = open("a\r\n");
    EXPECT_EQ(in.readLine(), "a");
    // The plus signs turn the lambdas into plain function pointers, which gives the list a single
    // type. All three read from the same file, so a failed read must leave it at its end.
    for (auto read : {+[](InputFile& f) { f.readLine(); }, +[](InputFile& f) { f.readField(); },
                      +[](InputFile& f) { f.readNumber(); }}) {
        try {
            read(in);
            ADD_FAILURE() << "no error";
        } catch (const platform::DosError& e) {
            EXPECT_EQ(e.code(), 62);
        }
    }
}

TEST_F(Readers, FieldsFollowTheSequentialInputRules) {
    struct Case {
        std::string bytes;
        std::vector<std::string> fields;
    };
    // Leading spaces are dropped but trailing ones stay, an empty line is an empty field, and a
    // quoted field may hold commas and line ends. In the last case the second quote closes "ab",
    // and the rest up to the line end is a field of its own.
    const Case cases[] = {
        {"\"a,b\"\r\n", {"a,b"}},
        {"   lead, trail  ,x\r\n", {"lead", "trail  ", "x"}},
        {"\r\n\"\"\r\nz\r\n", {"", "", "z"}},
        {"\"open quote\r\nnext\"\r\n", {"open quote\r\nnext"}},
        {"unix\nline\n", {"unix", "line"}},
        {"\"ab\"cd\"\r\n", {"ab", "cd\""}},
    };
    for (const Case& c : cases) {
        InputFile in = open(c.bytes);
        for (const std::string& want : c.fields) {
            EXPECT_EQ(in.readField(), want) << c.bytes;
        }
        EXPECT_TRUE(in.atEnd()) << c.bytes;
    }
}

TEST_F(Readers, AFieldHoldsAtMost255Characters) {
    InputFile in = open(std::string(300, 'q') + "\r\n\"" + std::string(260, 'r') + "\"\r\n");
    EXPECT_EQ(in.readField(), std::string(255, 'q'));
    // The limit cuts a field without losing the rest: of 300 characters, 255 come first and the
    // next read gets the other 45.
    EXPECT_EQ(in.readField(), std::string(45, 'q'));
    EXPECT_EQ(in.readField(), std::string(255, 'r'));
}

TEST_F(Readers, NumbersAreDecimalAndRoundHalfToEven) {
    struct Case {
        std::string bytes;
        std::vector<int> values;
    };
    // A space ends a number as a comma does. Halves go to the even neighbour, so 2.5 gives 2 and
    // 3.5 gives 4. Reading stops at the first character that does not fit: 12x is 12, and 0x10 is
    // 0.
    const Case cases[] = {
        {" 15            1 \r\n 14            4 \r\n", {15, 1, 14, 4}},
        {"2.5,3.5\r\n-7\r\n", {2, 4, -7}},
        {"abc 12x 1E2\r\n", {0, 12, 100}},
        {"0x10\r\n", {0}},
    };
    for (const Case& c : cases) {
        InputFile in = open(c.bytes);
        for (int want : c.values) {
            EXPECT_EQ(in.readInteger(), want) << c.bytes;
        }
    }
    InputFile mixed = open("3\r\n\"record\"\r\n"); // a number's line end is its own
    EXPECT_EQ(mixed.readInteger(), 3);
    EXPECT_EQ(mixed.readField(), "record");

    // 40000 is above 32767, the largest signed 16-bit integer, and must raise error 6 instead of
    // wrapping round.
    InputFile big = open("40000\r\n");
    try {
        big.readInteger();
        FAIL() << "no overflow";
    } catch (const platform::DosError& e) {
        EXPECT_EQ(e.code(), 6);
    }
}

TEST_F(Readers, MissingFilesAndDirectoriesAreErrors) {
    // Opening already fails in the constructor: 53 for a file that does not exist, 75 for a
    // directory.
    for (auto [path, code] : {std::pair{dir / "NONE", 53}, std::pair{dir.path(), 75}}) {
        try {
            InputFile in(path);
            ADD_FAILURE() << path;
        } catch (const platform::DosError& e) {
            EXPECT_EQ(e.code(), code) << path;
        }
    }
}

} // namespace
