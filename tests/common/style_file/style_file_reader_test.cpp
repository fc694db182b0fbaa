/*
 * Tests the two steps of reading a style file: readFrameCountField turns the first field into a
 * frame count, and readStyleRecords takes the quoted records for a count the caller passes in.
 * Each test writes a small file into its own TempDir and opens it as a platform::InputFile. The
 * record tests build theirs with namedFile, whose records carry their own place, such as L3 for
 * the left side of frame 3, so a record read out of order shows by name.
 */
#include "common/style_file/style_file_reader.h"
#include "platform/dos_error.h"
#include "platform/input_file.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

using namespace stylefile;
using testing_support::TempDir;
using testing_support::writeFile;

struct CountCase {
    const char* firstLine;
    int frames;
};

void PrintTo(const CountCase& c, std::ostream* os) {
    *os << '"' << c.firstLine << "\" gives " << c.frames;
}

class FrameCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(FrameCount, FirstFieldSelectsTwoToFiveElseOne) {
    const CountCase c = GetParam();
    TempDir dir;
    writeFile(dir / "S.STY", std::string(c.firstLine) + "\r\n\"x\"\r\n");
    platform::InputFile in(dir / "S.STY");
    EXPECT_EQ(readFrameCountField(in), c.frames) << '"' << c.firstLine << '"';
}

// Halves round to the even neighbour before the range check: 2.5 gives 2, 3.5 and 4.5 give 4, and
// 5.5 becomes 6, which is out of range and so gives 1. Leading blanks are skipped and a comma ends
// the field.
INSTANTIATE_TEST_SUITE_P(Table, FrameCount,
                         ::testing::Values(CountCase{"1", 1}, CountCase{"2", 2}, CountCase{"3", 3},
                                           CountCase{"4", 4}, CountCase{"5", 5}, CountCase{"0", 1},
                                           CountCase{"6", 1}, CountCase{"7", 1}, CountCase{"-3", 1},
                                           CountCase{"2.5", 2}, CountCase{"3.5", 4},
                                           CountCase{"4.5", 4}, CountCase{"5.5", 1},
                                           CountCase{"1.5", 2}, CountCase{"  3", 3},
                                           CountCase{"3,4", 3}, CountCase{"x", 1}, CountCase{"", 1},
                                           CountCase{"99999999999", 1}));

std::string q(const std::string& s) {
    return "\"" + s + "\"\r\n";
}

// A file with records named by what they are, in the file's order.
std::string namedFile(const std::string& count, int frames) {
    std::string f = count + "\r\n";
    auto frame = [&f](int k) {
        for (const char* r : {"T", "L", "R", "B"}) {
            f += q(r + std::to_string(k));
        }
    };
    frame(1);
    // The text colour sits between frames 1 and 2, so with five frames it is the fifth of 21
    // records.
    f += q("@1E@");
    for (int k = 2; k <= frames; ++k) {
        frame(k);
    }
    return f;
}

TEST(StyleRecordsReader, ReadsFrameOneTheTextColourThenTheInnerFrames) {
    TempDir dir;
    writeFile(dir / "S.STY", namedFile("5", 5));
    platform::InputFile in(dir / "S.STY");
    const StyleRecords r = readStyleRecords(in, 5);
    ASSERT_EQ(r.frameCount(), 5);
    EXPECT_EQ(r.textColour, "@1E@");
    for (int k = 1; k <= 5; ++k) {
        const FrameRecords& f = r.frames[static_cast<std::size_t>(k - 1)];
        const std::string n = std::to_string(k);
        EXPECT_EQ(f.top, "T" + n);
        EXPECT_EQ(f.left, "L" + n);
        EXPECT_EQ(f.right, "R" + n);
        EXPECT_EQ(f.bottom, "B" + n);
    }
    EXPECT_TRUE(in.atEnd());
}

TEST(StyleRecordsReader, ReadsNoFurtherThanTheFrameCountNeeds) {
    TempDir dir;
    // A count of 7 reads as one frame: the file may hold anything after the sixth line.
    writeFile(dir / "S.STY", namedFile("7", 1) + "\"unterminated");
    platform::InputFile in(dir / "S.STY");
    const StyleRecords r = readStyleRecords(in, 1);
    ASSERT_EQ(r.frameCount(), 1);
    EXPECT_EQ(r.frames[0].bottom, "B1");
    EXPECT_EQ(r.textColour, "@1E@");
}

// The parameter is the frame count. With 1 the dropped record is the text colour, with 2 to 5 it
// is the bottom of the last frame.
class ShortFile : public ::testing::TestWithParam<int> {};

// Every file one record short of what its count needs ends in error 62.
TEST_P(ShortFile, FailsWithReadPastEnd) {
    const int n = GetParam();
    TempDir dir;
    std::string f = namedFile(std::to_string(n), n);
    // The file ends in quote, CR, LF, so a search back from size - 4 steps over the closing quote
    // and finds the opening one.
    f.erase(f.rfind("\"", f.size() - 4)); // drops the last record
    writeFile(dir / "S.STY", f);
    platform::InputFile in(dir / "S.STY");
    try {
        (void)readStyleRecords(in, n);
        ADD_FAILURE() << n << " frames read from a short file";
    } catch (const platform::DosError& e) {
        EXPECT_EQ(e.code(), platform::code::ReadPastEnd);
    }
}

INSTANTIATE_TEST_SUITE_P(OneToFive, ShortFile, ::testing::Range(1, 6));

TEST(StyleRecordsReader, AnEndOfFileMarkCutsTheRecordsShort) {
    TempDir dir;
    std::string f = namedFile("2", 2);
    // The mark lands just inside the opening quote of T2, after frame 1 and the text colour are
    // complete.
    f.insert(f.find("T2"), 1, '\x1A');
    writeFile(dir / "S.STY", f);
    platform::InputFile in(dir / "S.STY");
    EXPECT_THROW((void)readStyleRecords(in, 2), platform::DosError);
}

} // namespace
