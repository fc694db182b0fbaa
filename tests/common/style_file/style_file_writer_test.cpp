/*
 * Tests how a FrameStyle becomes a style file, both as bytes in memory from styleFileBytes and on
 * disk through SaveStyleFile. fullyColoured builds a style in which each piece is distinct, and
 * expectedRecords works out the same records independently from charOf and colourOf. The disk
 * tests share a Fixture with a fresh directory, and some read the saved file back with
 * readStyleRecords to prove the round trip. The rest cover what the format cannot hold: such a
 * style must raise StyleRefused before any file is created or changed.
 */
#include "common/style_file/style_file_reader.h"
#include "common/style_file/style_file_writer.h"
#include "platform/dos_path.h"
#include "platform/input_file.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using namespace stylefile;
using testing_support::ch;
using testing_support::crlfLines;
using testing_support::readFile;
using testing_support::rep;
using testing_support::TempDir;
using testing_support::writeFile;

using E = FrameElement;

// Every element of every frame has its own character and colour, so a piece in the wrong place
// shows.
int charOf(int k, E e) {
    // Frames are ten apart and have eight elements, so no two numbers meet: frame 1 uses 170 to
    // 177 and frame 5 uses 210 to 217. That also stays clear of 26 and 34, which the writer
    // refuses.
    return 160 + 10 * k + static_cast<int>(e);
}
std::string colourOf(int k, E e) {
    const char* hex = "0123456789ABCDEF";
    // The first digit is the background and the second the foreground. The background is the frame
    // number and the foreground the element's position plus one, so frame 2's first element gets
    // @21@ and frame 5's last gets @58@.
    return std::string("@") + hex[k] + hex[static_cast<int>(e) + 1] + "@";
}

FrameStyle fullyColoured(int frames) {
    FrameStyle s;
    s.frameCount = frames;
    // All kMaxFrames frames are filled whatever the count, so frameCount alone decides how much is
    // written.
    for (int k = 1; k <= kMaxFrames; ++k) {
        for (int i = 0; i < kElements; ++i) {
            const auto e = static_cast<E>(i);
            s.frame(k)[e].character = std::to_string(charOf(k, e));
            s.frame(k)[e].colour = colourOf(k, e);
        }
    }
    s.textColour = "@1E@";
    return s;
}

std::string q(const std::string& record) {
    return "\"" + record + "\"";
}

// Frame k's four records as the layout lays them down, every piece after its own code.
std::vector<std::string> expectedRecords(int k) {
    auto piece = [k](E e, std::size_t n = 1) { return colourOf(k, e) + rep(charOf(k, e), n); };
    // Each frame inwards is one column narrower on both sides: the run is 77 long in frame 1 and
    // 69 in frame 5.
    const std::size_t run = static_cast<std::size_t>(79 - 2 * k);
    // Records go top, left, right, bottom. Within a top or bottom record the line stands between
    // its corners, although the elements themselves are numbered with both top corners first.
    return {q(piece(E::TopLeft) + piece(E::TopLine, run) + piece(E::TopRight)),
            q(piece(E::LeftVertical)), q(piece(E::RightVertical)),
            q(piece(E::BottomLeft) + piece(E::BottomLine, run) + piece(E::BottomRight))};
}

class LayoutByFrameCount : public ::testing::TestWithParam<int> {};

TEST_P(LayoutByFrameCount, FollowsTheLineTable) {
    const int n = GetParam();
    const std::vector<std::string> lines = crlfLines(styleFileBytes(fullyColoured(n)));

    std::vector<std::string> expected = {std::to_string(n)};
    for (const auto& r : expectedRecords(1)) {
        expected.push_back(r);
    }
    expected.push_back(q("@1E@"));
    for (int k = 2; k <= n; ++k) {
        for (const auto& r : expectedRecords(k)) {
            expected.push_back(r);
        }
    }
    // One line for the count, four for each frame and one for the text colour: 6 lines for one
    // frame, 22 for five.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(4 * n + 2));
    EXPECT_EQ(lines, expected);

    // Quoted record sizes: top and bottom 93 - 2k plus the quotes, sides 5, text colour 4.
    for (int k = 1; k <= n; ++k) {
        const std::size_t top = k == 1 ? 1 : static_cast<std::size_t>(6 + 4 * (k - 2));
        // Three colour codes of 4 bytes, two corners and the run make 14 + 79 - 2k, so frame 1 has
        // 91 bytes, or 93 with its quotes.
        EXPECT_EQ(lines[top].size(), static_cast<std::size_t>(93 - 2 * k + 2)) << "frame " << k;
        EXPECT_EQ(lines[top + 1].size(), 7u);
        EXPECT_EQ(lines[top + 2].size(), 7u);
        EXPECT_EQ(lines[top + 3].size(), static_cast<std::size_t>(93 - 2 * k + 2));
    }
    EXPECT_EQ(lines[5].size(), 6u);
}

INSTANTIATE_TEST_SUITE_P(OneToFive, LayoutByFrameCount, ::testing::Range(1, 6));

TEST(StyleFileWriter, UncolouredStyleHoldsOnlyItsCharactersAndAnEmptyTextColour) {
    FrameStyle s;
    s.frameCount = 1;
    // In element order: top left, top right, top line, bottom line, left, right, bottom left,
    // bottom right. The numbers differ enough to show a swapped corner in the expected bytes.
    const int chars[] = {201, 187, 205, 205, 186, 186, 200, 188};
    for (int i = 0; i < kElements; ++i) {
        // The colours stay empty, and an empty colour adds nothing to the record, not even the @
        // signs.
        s.frame(1).elements[static_cast<std::size_t>(i)].character = std::to_string(chars[i]);
    }
    const std::string expected = "1\r\n"
                                 "\"" +
                                 ch(201) + rep(205, 77) + ch(187) +
                                 "\"\r\n"
                                 "\"" +
                                 ch(186) +
                                 "\"\r\n"
                                 "\"" +
                                 ch(186) +
                                 "\"\r\n"
                                 "\"" +
                                 ch(200) + rep(205, 77) + ch(188) +
                                 "\"\r\n"
                                 "\"\"\r\n";
    EXPECT_EQ(styleFileBytes(s), expected);
}

TEST(StyleFileWriter, OneDoubleFrameInWhiteOnBlueWithYellowText) {
    FrameStyle s;
    const int chars[] = {201, 187, 205, 205, 186, 186, 200, 188};
    for (int i = 0; i < kElements; ++i) {
        // The pair is the character number and then the colour code.
        s.frame(1).elements[static_cast<std::size_t>(i)] = {std::to_string(chars[i]), "@1F@"};
    }
    s.textColour = "@1E@";
    const std::string c = "@1F@";
    const std::string expected = "1\r\n"
                                 "\"" +
                                 c + ch(201) + c + rep(205, 77) + c + ch(187) +
                                 "\"\r\n"
                                 "\"" +
                                 c + ch(186) +
                                 "\"\r\n"
                                 "\"" +
                                 c + ch(186) +
                                 "\"\r\n"
                                 "\"" +
                                 c + ch(200) + c + rep(205, 77) + c + ch(188) +
                                 "\"\r\n"
                                 "\"@1E@\"\r\n";
    EXPECT_EQ(styleFileBytes(s), expected);
}

// frameCount is left at its default here; the six lines found below show that it is one frame.
TEST(StyleFileWriter, EmptyCharacterNumbersAreByteZeroFractionsRoundToEvenNonNumbersRefused) {
    FrameStyle s;
    s.frame(1)[E::TopLeft].character = "";
    s.frame(1)[E::TopRight].character = " ";
    s.frame(1)[E::TopLine].character = "65.5";    // 66
    s.frame(1)[E::BottomLine].character = "66.5"; // 66
    s.frame(1)[E::LeftVertical].character = " 67";
    s.frame(1)[E::RightVertical].character = "68 ";
    const std::vector<std::string> lines = crlfLines(styleFileBytes(s));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], q(ch(0) + rep(66, 77) + ch(0)));
    EXPECT_EQ(lines[2], q("C"));
    EXPECT_EQ(lines[3], q("D"));
    // The bottom corners were never set, so they show that an untouched character number is also
    // written as byte zero.
    EXPECT_EQ(lines[4], q(ch(0) + rep(66, 77) + ch(0)));
    // Text that is not a number would silently become another character.
    for (const char* typed : {"x1", "68z"}) {
        s.frame(1)[E::RightVertical].character = typed;
        EXPECT_THROW((void)styleFileBytes(s), StyleRefused) << typed;
    }
}

// dir must be declared before fs, which is built from its path. Each test gets its own instance,
// so tests that count or list directory entries see just the files they made.
struct Fixture : ::testing::Test {
    TempDir dir;
    platform::DosFs fs{dir.path()};
};

TEST_F(Fixture, RunsAreBuiltAfreshAtEverySave) {
    FrameStyle s = fullyColoured(4);
    SaveStyleFile(fs, s, "FIRST");
    // The same style object is changed and saved again. If the writer kept a run from the first
    // save, SECOND would still show the old characters.
    s.frame(1)[E::TopLine].character = "196";
    s.frame(4)[E::BottomLine].character = "42";
    SaveStyleFile(fs, s, "SECOND");

    const std::vector<std::string> first = crlfLines(readFile(dir / "FIRST.STY"));
    const std::vector<std::string> second = crlfLines(readFile(dir / "SECOND.STY"));
    ASSERT_EQ(second.size(), 18u);
    EXPECT_EQ(first[1], expectedRecords(1)[0]);
    EXPECT_EQ(second[1],
              q(colourOf(1, E::TopLeft) + ch(charOf(1, E::TopLeft)) + colourOf(1, E::TopLine) +
                rep(196, 77) + colourOf(1, E::TopRight) + ch(charOf(1, E::TopRight))));
    EXPECT_EQ(second[17], q(colourOf(4, E::BottomLeft) + ch(charOf(4, E::BottomLeft)) +
                            colourOf(4, E::BottomLine) + rep(42, 71) + colourOf(4, E::BottomRight) +
                            ch(charOf(4, E::BottomRight))));
}

TEST_F(Fixture, SavingReplacesAFileOfTheSameNameInAnyLetterCase) {
    writeFile(dir / "box.sty", "old and longer than the new file, which must not keep any of it");
    SaveStyleFile(fs, fullyColoured(1), "BOX");
    // The style is saved as BOX but read back under the old lower-case name, so the save must have
    // found and replaced that entry.
    EXPECT_EQ(readFile(dir / "box.sty"), styleFileBytes(fullyColoured(1)));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    // No second file in another letter case; the writers' lock stays beside it.
    EXPECT_EQ(names, (std::vector<std::string>{"box.sty"}));
}

// A DOS name never held trailing blanks: the field's "AB  " is the style AB, eight letters and
// blanks are eight letters.
TEST_F(Fixture, TrailingBlanksAreNoPartOfTheName) {
    SaveStyleFile(fs, fullyColoured(1), "AB  ");
    SaveStyleFile(fs, fullyColoured(2), "ABCDEFGH   ");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"AB.STY", "ABCDEFGH.STY"}));
    EXPECT_EQ(styleFileName("A B "), "A B.STY"); // only the trailing ones
}

TEST_F(Fixture, BlanksAtTheEndsOfRecordsSurviveTheReader) {
    FrameStyle s;
    s.frameCount = 2;
    for (int k = 1; k <= 2; ++k) {
        for (auto& e : s.frame(k).elements) {
            // Character 32 is a blank, so frame 2 consists of nothing else and would vanish if
            // either side trimmed its records.
            e.character = "32";
        }
    }
    // With a visible line between blank corners, the top record has one blank at each end that
    // must be kept.
    s.frame(1)[E::TopLine].character = "205";
    SaveStyleFile(fs, s, "BLANKS");
    platform::InputFile in(fs, "BLANKS.STY");
    const StyleRecords r = readStyleRecords(in, 2);
    ASSERT_EQ(r.frameCount(), 2);
    EXPECT_EQ(r.frames[0].top, " " + rep(205, 77) + " ");
    EXPECT_EQ(r.frames[0].left, " ");
    EXPECT_EQ(r.frames[0].right, " ");
    // Frame 2's bottom is two corners and a run of 75, hence 77 blanks.
    EXPECT_EQ(r.frames[1].bottom, rep(32, 77));
    EXPECT_EQ(r.textColour, "");
}

// Every byte the checks let through comes back from the reader as it was written, CR and LF
// included; only 26 and 34 are refused.
TEST_F(Fixture, EveryAcceptedCharacterSurvivesTheReader) {
    // The same file name is used for every number, so each save also replaces the file of the
    // round before.
    for (int c = 0; c <= 255; ++c) {
        const std::string typed = std::to_string(c);
        if (characterNumberProblem(typed)) {
            continue;
        }
        FrameStyle s;
        for (auto& e : s.frame(1).elements) {
            e = {typed, "@07@"};
        }
        SaveStyleFile(fs, s, "EVERY");
        platform::InputFile in(fs, "EVERY.STY");
        const StyleRecords r = readStyleRecords(in, 1);
        EXPECT_EQ(r.frames[0].top, "@07@" + ch(c) + "@07@" + rep(c, 77) + "@07@" + ch(c)) << c;
        EXPECT_EQ(r.frames[0].left, "@07@" + ch(c)) << c;
        EXPECT_EQ(r.frames[0].bottom, r.frames[0].top) << c;
        // A CR or LF inside a record must not be taken for its end; if it were, the reader would
        // stop early and leave bytes behind.
        EXPECT_TRUE(in.atEnd()) << c;
    }
}

struct NumberCase {
    const char* typed;
    bool refused;
};

// Shown by what is typed, so a failure (and the test name) says which case it is.
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << '"' << c.typed << '"' << (c.refused ? " refused" : " taken");
}

class CharacterNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(CharacterNumbers, AreRefusedWhenTheFormatCannotHoldThem) {
    const NumberCase c = GetParam();
    const std::optional<std::string> problem = characterNumberProblem(c.typed);
    EXPECT_EQ(problem.has_value(), c.refused) << '"' << c.typed << '"';
    if (problem) {
        // A refusal has to carry a reason to show, so an empty message would not do.
        EXPECT_FALSE(problem->empty());
    }
}

// The check applies to the rounded value. 255.4 becomes 255 and is taken, 255.5 becomes 256 and is
// refused; 33.5 and 34.5 both round to 34, and 25.5 and 26.5 both to 26. The neighbours 25, 27, 33
// and 35 are there to show that nothing else is refused with them.
INSTANTIATE_TEST_SUITE_P(
    Table, CharacterNumbers,
    ::testing::Values(NumberCase{"", false}, NumberCase{"0", false}, NumberCase{"abc", true},
                      NumberCase{" ", false}, NumberCase{"5x", true}, NumberCase{"12.5", false},
                      NumberCase{"1E2", false}, NumberCase{"+7", false}, NumberCase{"-", true},
                      NumberCase{".", true}, NumberCase{"255", false}, NumberCase{"25", false},
                      NumberCase{"27", false}, NumberCase{"33", false}, NumberCase{"35", false},
                      NumberCase{"255.4", false}, NumberCase{"256", true}, NumberCase{"999", true},
                      NumberCase{"255.5", true}, NumberCase{"1E3", true}, NumberCase{"-1", true},
                      NumberCase{"34", true}, NumberCase{"33.5", true}, NumberCase{"34.5", true},
                      NumberCase{" 34", true}, NumberCase{"26", true}, NumberCase{"25.5", true},
                      NumberCase{"26.5", true}, NumberCase{"26x", true}));

// Pins just the telling part of each message, so the wording around it may change. Only refused
// numbers belong here, since the returned optional is dereferenced directly.
TEST(CharacterNumbers, ReasonsNameWhatWentWrong) {
    EXPECT_NE(characterNumberProblem("300")->find("255"), std::string::npos);
    EXPECT_NE(characterNumberProblem("34")->find("quote"), std::string::npos);
    EXPECT_NE(characterNumberProblem("26")->find("end of the file"), std::string::npos);
    EXPECT_NE(characterNumberProblem("AB")->find("not a number"), std::string::npos);
}

TEST_F(Fixture, AStyleHoldingARefusedNumberWritesNothingAndKeepsTheOldFile) {
    const std::string old = styleFileBytes(fullyColoured(3));
    writeFile(dir / "KEEP.STY", old);
    for (const char* bad : {"256", "34", "26"}) {
        FrameStyle s = fullyColoured(3);
        // The bad number sits in the last element of the last frame. A writer that checked while
        // writing would already have replaced most of KEEP.STY by then.
        s.frame(3)[E::BottomRight].character = bad;
        try {
            SaveStyleFile(fs, s, "KEEP");
            ADD_FAILURE() << bad << " was saved";
        } catch (const StyleRefused& e) {
            // The message must name the frame and the element, so the user can find the number
            // among the 24 of a three-frame style.
            EXPECT_NE(std::string(e.what()).find("frame 3 bottom-right corner"), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(readFile(dir / "KEEP.STY"), old) << bad;
        EXPECT_THROW(SaveStyleFile(fs, s, "NEW"), StyleRefused);
        EXPECT_FALSE(std::filesystem::exists(dir / "NEW.STY")) << bad;
    }
    // Only KEEP.STY may remain: neither NEW.STY nor any leftover of the refused saves.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(StyleFileWriter, FramesBeyondTheCountAreNeitherWrittenNorChecked) {
    FrameStyle s = fullyColoured(2);
    s.frame(3)[E::TopLine].character = "999";
    // 4 * 2 + 2 lines: the bad number in frame 3 is out of reach of a count of two.
    EXPECT_EQ(crlfLines(styleFileBytes(s)).size(), 10u);
}

// Each of the four styles has a single fault: a count below or above one to five, a quote inside a
// colour, and a text colour without its closing @. The colour fault is in frame 2, so that style
// needs a count of two for it to be looked at.
TEST_F(Fixture, OtherStylesTheFormatCannotHoldAreRefused) {
    FrameStyle zero = fullyColoured(1);
    zero.frameCount = 0;
    FrameStyle six = fullyColoured(1);
    six.frameCount = 6;
    FrameStyle badColour = fullyColoured(2);
    badColour.frame(2)[E::LeftVertical].colour = "@\"1@";
    FrameStyle badText = fullyColoured(1);
    badText.textColour = "@1E";
    for (const FrameStyle* s : {&zero, &six, &badColour, &badText}) {
        EXPECT_THROW(SaveStyleFile(fs, *s, "BAD"), StyleRefused);
    }
    // A name of blanks is empty once they are trimmed. The others are too long by one letter or
    // hold a path separator, a drive colon or a dot, which could lead the save to another place or
    // extension.
    for (const char* name : {"", "   ", "NINECHARS", "..\\UP", "A/B", "C:X", "X.Y"}) {
        EXPECT_THROW(SaveStyleFile(fs, fullyColoured(1), name), StyleRefused) << name;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0);
}

} // namespace
