/*
 * Checks the reading of text files as lines, as comma-separated fields and as numbers, all three
 * moving one shared position through the file. Each test writes exact bytes to a temporary file
 * and reads them back, so line ends, Ctrl-Z and the edges of the reader's 64 KB buffer can be
 * placed at will. Failures are checked by their DosError code and, in one test, by the full
 * message.
 */
#include "platform/dos_error.h"
#include "platform/input_file.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <string_view>
#include <vector>

namespace {

using platform::InputFile;
using testing_support::TempDir;
using testing_support::writeFile;

struct Readers : ::testing::Test {
    TempDir dir;
    // Every call overwrites the same file, so be done with one reader before opening the next.
    InputFile open(const std::string& bytes) {
        writeFile(dir / "F", bytes);
        return InputFile(dir / "F");
    }
};

TEST_F(Readers, LinesEndAtCrLfLfOrCrAndMayBeLong) {
    const std::string longLine(300000, 'x');
    // The long line is larger than the 64 KB buffer and must be put together from several fills.
    // "last" has no line end but still counts as a line, and no empty line follows it.
    InputFile in = open("one\r\ntwo\nthree\rfour\r\n\r\n" + longLine + "\r\nlast");
    std::vector<std::string> got;
    std::string l;
    while (in.nextLine(l)) {
        got.push_back(l);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"one", "two", "three", "four", "", longLine, "last"}));
}

TEST_F(Readers, ACtrlZEndsTheFileInMidLine) {
    // The escape ends after 1A because "g" is not a hex digit. What stands before the Ctrl-Z is
    // still returned as a line; the rest of the file is not.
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
    // The plus turns each lambda into a plain function pointer, giving the list one element type.
    // All three reads use the same reader, so a failed read must leave it at the end, ready to
    // fail again.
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
    // Unquoted fields lose leading blanks but keep trailing ones; quoted fields keep commas and
    // line ends. An empty line is an empty field. In the last case the quote after ab closes the
    // field, and what follows directly starts a new one, where a later quote is an ordinary
    // character.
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
    // The 300 characters come in two reads, 255 and then the remaining 45. The limit holds inside
    // quotes too.
    InputFile in = open(std::string(300, 'q') + "\r\n\"" + std::string(260, 'r') + "\"\r\n");
    EXPECT_EQ(in.readField(), std::string(255, 'q'));
    EXPECT_EQ(in.readField(), std::string(45, 'q'));
    EXPECT_EQ(in.readField(), std::string(255, 'r'));
}

TEST_F(Readers, NumbersAreDecimalAndRoundHalfToEven) {
    struct Case {
        std::string bytes;
        std::vector<int> values;
    };
    // Blanks, commas and line ends all part numbers. Text without a number gives 0, and "12x"
    // gives 12. "0x10" is read as decimal and stops at the x, so it gives 0. Halves go to the even
    // neighbour: 2.5 becomes 2 and 3.5 becomes 4.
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
    // Had readInteger left the line end unread, this field would come back empty.
    EXPECT_EQ(mixed.readField(), "record");

    InputFile big = open("40000\r\n");
    try {
        big.readInteger();
        FAIL() << "no overflow";
    } catch (const platform::DosError& e) {
        EXPECT_EQ(e.code(), 6);
    }
}

TEST_F(Readers, MissingFilesAndDirectoriesAreErrors) {
    // Both fail in the constructor, before anything is read: 53 for a missing file, 75 for a
    // folder.
    for (auto [path, code] : {std::pair{dir / "NONE", 53}, std::pair{dir.path(), 75}}) {
        try {
            InputFile in(path);
            ADD_FAILURE() << path;
        } catch (const platform::DosError& e) {
            EXPECT_EQ(e.code(), code) << path;
        }
    }
}

TEST_F(Readers, ALineIsKeptOnlyAsFarAsAskedAndTheRestSkipped) {
    // A CR LF split by the reader's 64 KB buffer, all three line ends, and a huge line.
    const std::string split(65535, 's');
    const std::string huge(1 << 20, 'h');
    // The first line fills bytes 0 to 65534, its CR is byte 65535 and its LF opens the next
    // buffer. That LF must not be taken for an empty line.
    InputFile in = open(split + "\r\n" + huge + "\rshort\nend" + huge);
    struct Want {
        std::string kept;
        std::uint64_t length;
    };
    const Want wants[] = {
        {"sssss", 65535}, {"hhhhh", 1u << 20}, {"short", 5}, {"endhh", 3 + (1u << 20)}};
    std::string l;
    for (const Want& w : wants) {
        ASSERT_TRUE(in.nextLine(l, 5));
        EXPECT_EQ(l, w.kept);
        // The length is that of the whole line without its line end, although just 5 characters
        // were kept.
        EXPECT_EQ(in.lastLineLength(), w.length);
        EXPECT_LE(l.capacity(), 1000u) << "the skipped part was held";
    }
    EXPECT_FALSE(in.nextLine(l, 5));
}

TEST_F(Readers, ARunOfBufferedLinesLeavesWhatCrossesTheBufferOrEndsTheFile) {
    // The buffer is filled by the reads one at a time, so the first run is empty; the 64 KB
    // buffer ends on a CR whose LF is the first byte of the next; a Ctrl-Z ends the file within
    // a line.
    const std::string pad(65536 - 15 - 1, 's');
    // The first three lines with their ends take 5 + 4 + 6 = 15 bytes. With 65520 bytes of padding
    // the CR falls on byte 65535, the last of the buffer.
    InputFile in = open("one\r\ntwo\nthree\r" + pad + "\r\nnext\r\nkept\x1Agone\r\n");
    std::vector<std::string> lines;
    std::vector<long> runs;
    const auto take = [&](std::string_view l) { lines.emplace_back(l); };
    std::string_view v;
    std::string spare;
    for (;;) {
        runs.push_back(in.takeBufferedLines(4, take));
        // The second run has just taken "two" and "three"; the length is 5 although the line was
        // cut to "thre".
        if (runs.size() == 2) {
            EXPECT_EQ(in.lastLineLength(), 5u);
        }
        // Reads the line the run had to leave, filling the buffer where needed. The runs go 0,
        // then 2 ("two", "three"), then 1 ("next"), then 0. The reads between them give "one", the
        // padding and "kept", the last of which is ended by the Ctrl-Z.
        if (!in.nextLineView(v, spare, 4)) {
            break;
        }
        lines.emplace_back(v);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "thre", "ssss", "next", "kept"}));
    EXPECT_EQ(runs, (std::vector<long>{0, 2, 1, 0}));
    EXPECT_TRUE(in.atEnd());
}

TEST_F(Readers, AnEarlyEndSaysWhereInWords) {
    enum class Read { Line, Field, Integer };
    struct Case {
        std::string bytes;
        std::vector<Read> reads; // the last one fails
        int code;
        std::string words; // after the file's name
    };
    const std::vector<Read> fourLines(4, Read::Line);
    const Case cases[] = {
        {"a\r\nb\r\nc\r\n", fourLines, 62, " ends before its 4th line"},
        {"a\r\nb\r\nc", fourLines, 62, " ends before its 4th line"},
        {"a\nb\rc\x1a\r\nd\r\n", fourLines, 62, " ends before its 4th line"},
        {"", {Read::Line}, 62, " ends before its 1st line"},
        {"\"x\",\"y\"\r\n",
         {Read::Field, Read::Field, Read::Field},
         62,
         " ends before its 2nd line"},
        {"7   1\r\n3", std::vector<Read>(4, Read::Integer), 62,
         " ends within its 2nd line, before all of its values"},
        {"1\r\n\r\n99999\r\n", std::vector<Read>(2, Read::Integer), 6,
         ", 3rd line: the number 99999 does not fit in a whole number from -32768 to 32767"},
        {std::string(42, '\n'), std::vector<Read>(43, Read::Line), 62,
         " ends before its 43rd line"},
    };
    for (const Case& c : cases) {
        InputFile in = open(c.bytes);
        try {
            for (const Read r : c.reads) {
                if (r == Read::Line) {
                    in.readLine();
                } else if (r == Read::Field) {
                    in.readField();
                } else {
                    in.readInteger();
                }
            }
            ADD_FAILURE() << "no error: " << c.words;
        } catch (const platform::DosError& e) {
            EXPECT_EQ(e.code(), c.code) << c.words;
            EXPECT_EQ(std::string(e.what()), (dir / "F").string() + c.words);
        }
    }
    // 11, 12 and 13 take "th" in spite of their last digit, and so do 111 and 112, while 21 and
    // 101 follow the last digit.
    const std::pair<long, const char*> ordinals[] = {
        {1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},     {11, "11th"},   {12, "12th"},
        {13, "13th"}, {21, "21st"}, {22, "22nd"}, {101, "101st"}, {111, "111th"}, {112, "112th"}};
    for (const auto& [n, text] : ordinals) {
        EXPECT_EQ(platform::ordinal(n), text);
    }
}

} // namespace
