/*
 * Drives Pc against a HeadlessBackend, which takes the place of screen, keyboard, speaker and
 * clock. A test queues keys with screen.type() or sets colours and positions, calls Pc, then reads
 * the outcome back from the backend's cells, cursor, tones and pauses, or from Pc's own getters.
 * Queued keys are used up in order, so successive waits and polls in a test depend on what the
 * earlier ones took. Function-key traps run inside those waits and polls, and their handlers read
 * from the same queue.
 */
#include "platform/headless/headless_backend.h"
#include "platform/pc/pc.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <ostream>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using platform::Cell;
using platform::HeadlessBackend;
using platform::kExtendedKey;
using platform::Pc;
using testing_support::rep;
using testing_support::sp;

// GoogleTest builds a new fixture for each test, so cursor, colour, traps and queued keys do not
// carry over from one test to the next.
class PcTest : public ::testing::Test {
protected:
    // Row r of the screen holds the letter 'a' + r - 1 in every cell, so a scroll shows.
    void letterRows() {
        // Cells are set by offset instead of printed, so filling row 25 cannot itself scroll. Rows
        // 23, 24 and 25 become 'w', 'x' and 'y', the letters the output cases expect.
        for (int r = 1; r <= 25; ++r) {
            for (int c = 1; c <= 80; ++c) {
                pc.setCell(Pc::offsetOf(r, c), Cell{static_cast<std::uint8_t>('a' + r - 1), 0x07});
            }
        }
    }

    // Declared before pc, which is constructed from it; members are destroyed in reverse order, so
    // the backend also outlives pc.
    HeadlessBackend screen;
    Pc pc{screen};
};

// --- Cursor output -----------------------------------------------------------------------

struct OutputCase {
    const char* name;
    int row, col;
    std::string text;
    bool lineBreak;
    // Expected afterwards: rows 23..25 (as bytes) and the cursor.
    std::string row23, row24, row25;
    // The position the backend shows. After a print that exactly fills a row this is still column
    // 80, not column 1 of the next row.
    int cursorRow, cursorCol;
    // Lets GoogleTest name the case in a failure message instead of dumping the object's bytes.
    friend std::ostream& operator<<(std::ostream& os, const OutputCase& c) { return os << c.name; }
};

class CursorOutput : public PcTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(CursorOutput, WrapsAtColumn80AndScrollsBelowRow25) {
    const OutputCase& c = GetParam();
    letterRows();
    pc.color(15, 1);
    pc.locate(c.row, c.col);
    pc.print(c.text);
    if (c.lineBreak) {
        pc.newLine();
    }
    EXPECT_EQ(screen.bytes(23), c.row23);
    EXPECT_EQ(screen.bytes(24), c.row24);
    EXPECT_EQ(screen.bytes(25), c.row25);
    EXPECT_EQ(screen.cursor().row, c.cursorRow);
    EXPECT_EQ(screen.cursor().col, c.cursorCol);
}

// From column 75 six characters fit (75 to 80). "ABCDEFGH" thus puts "GH" on row 24 and leaves the
// cursor at column 3. On row 25 the same overflow scrolls first: "ABCDEF" ends up on row 24 and
// "GHIJ" on the blanked row 25. The wrap waits for the next character, so 80 characters on row 25
// do not scroll, and a line break after a full row 23 goes to row 24, not 25.
INSTANTIATE_TEST_SUITE_P(
    Pc, CursorOutput,
    ::testing::Values(OutputCase{"runsOnIntoTheNextRow", 23, 75, "ABCDEFGH", false,
                                 rep('w', 74) + "ABCDEF", "GH" + rep('x', 78), rep('y', 80), 24, 3},
                      OutputCase{"fillingRow25DoesNotScroll", 25, 1, rep('Z', 80), false,
                                 rep('w', 80), rep('x', 80), rep('Z', 80), 25, 80},
                      OutputCase{"pastRow25Scrolls", 25, 75, "ABCDEFGHIJ", false, rep('x', 80),
                                 rep('y', 74) + "ABCDEF", "GHIJ" + sp(76), 25, 5},
                      OutputCase{"lineBreakOnRow25Scrolls", 25, 1, "end", true, rep('x', 80),
                                 "end" + rep('y', 77), sp(80), 25, 1},
                      OutputCase{"fullRowThenLineBreakIsOneRow", 23, 1, rep('Q', 80), true,
                                 rep('Q', 80), rep('x', 80), rep('y', 80), 24, 1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PcTest, ScrollingBlanksTheNewRowInTheCurrentColourAndMovesEveryRowUp) {
    letterRows();
    pc.color(14, 4);
    pc.locate(25, 1);
    // With empty text just the line break acts, and on row 25 that means one scroll. Row 1 then
    // holds row 2's 'b', and the new row has attribute 4 * 16 + 14 = 0x4E.
    pc.printLine("");
    EXPECT_EQ(screen.bytes(1), rep('b', 80));
    EXPECT_EQ(screen.at(25, 1), (Cell{' ', 0x4E}));
    EXPECT_EQ(screen.at(25, 80), (Cell{' ', 0x4E}));
}

TEST_F(PcTest, PrintUsesTheCurrentColourAndClearScreenHomesTheCursor) {
    pc.color(20, 1); // red blinking on blue
    // Foreground 20 is 16 + 4: the 16 becomes the blink bit 0x80, the 4 stays in the low bits, and
    // background 1 adds 0x10, giving 0x94. foreground() still reports 20, blink included.
    EXPECT_EQ(pc.textAttr(), 0x94);
    EXPECT_EQ(pc.foreground(), 20);
    EXPECT_EQ(pc.background(), 1);
    pc.locate(10, 10);
    pc.print("x");
    EXPECT_EQ(screen.at(10, 10), (Cell{'x', 0x94}));

    pc.color(15, 3);
    pc.clearScreen();
    EXPECT_EQ(screen.at(10, 10), (Cell{' ', 0x3F}));
    EXPECT_EQ(screen.at(25, 80), (Cell{' ', 0x3F}));
    EXPECT_EQ(screen.cursor().row, 1);
    EXPECT_EQ(screen.cursor().col, 1);
}

TEST_F(PcTest, CursorPositionShapeAndVisibilityReachTheBackend) {
    pc.locate(7, 81); // one past the last column shows on column 80
    pc.setCursorShape(4, 5);
    pc.showCursor(false);
    EXPECT_EQ(screen.cursor(), (platform::CursorState{7, 80, false, 4, 5}));
}

TEST_F(PcTest, OffPageCellsAreNeitherWrittenNorCrash) {
    // The page has 25 * 80 = 2000 cells, offsets 0 to 1999, so these are the nearest offsets
    // outside it. Reading there gives a plain blank, not the 'x' just set.
    pc.setCell(-1, Cell{'x', 0x70});
    pc.setCell(2000, Cell{'x', 0x70});
    EXPECT_EQ(pc.cell(-1), (Cell{' ', 0x07}));
    EXPECT_EQ(pc.cell(2000), (Cell{' ', 0x07}));
}

// --- Presenting --------------------------------------------------------------------------

TEST_F(PcTest, ABatchPresentsOncePictureAtItsEnd) {
    // Brings the screen up to date first, so that the count taken next has no earlier drawing
    // still to come.
    pc.presentNow();
    const int before = screen.presentCount();
    {
        // The inner scope matters: the batch ends in its destructor, and that is where the single
        // present happens.
        Pc::Batch batch(pc);
        for (int i = 0; i < 100; ++i) {
            pc.locate(1 + i % 25, 1);
            pc.print("cell");
        }
        EXPECT_EQ(screen.presentCount(), before);
    }
    EXPECT_EQ(screen.presentCount(), before + 1);
    EXPECT_EQ(screen.bytes(1, 1, 4), "cell");
}

TEST_F(PcTest, AKeyWaitShowsWhatWasDrawnEvenInsideABatch) {
    // The key is queued before the wait, so waitKey() finds it at once. The batch is still open
    // when the screen is checked, so the prompt must have been presented by the wait itself.
    screen.type("k");
    Pc::Batch batch(pc);
    pc.print("prompt");
    EXPECT_EQ(pc.waitKey(), 'k');
    EXPECT_EQ(screen.bytes(1, 1, 6), "prompt");
}

// A backend whose screen has gone: presenting fails as reading would.
class GoneBackend : public HeadlessBackend {
public:
    void present(const platform::CellGrid&, const platform::CursorState&) override {
        throw platform::InputClosed();
    }
};

TEST(PcPresenting, AFailingPresentAtABatchsEndReachesTheCaller) {
    GoneBackend gone;
    Pc pc(gone);
    // Drawing is held back inside the batch, so the exception leaves through Batch's destructor.
    // Destructors are noexcept by default, so this one has to be declared as able to throw, or the
    // program would terminate.
    EXPECT_THROW(
        {
            Pc::Batch batch(pc);
            pc.print("x");
        },
        platform::InputClosed);
    // Ending a batch while another failure unwinds does not present (nor terminate).
    EXPECT_THROW(
        {
            Pc::Batch batch(pc);
            pc.print("y");
            throw std::runtime_error("failed meanwhile");
        },
        std::runtime_error);
}

// --- Keyboard ----------------------------------------------------------------------------

TEST(KeyText, PlainAndExtendedKeysAsTheProgramsSeeThem) {
    EXPECT_EQ(platform::keyText(platform::kNoKey), "");
    EXPECT_EQ(platform::keyText('a'), "a");
    EXPECT_EQ(platform::keyText(13), "\r");
    // The length is given because the text starts with a NUL, at which a plain C string would end.
    // Scan code 72 is the character 'H', and 117 is 'u'.
    EXPECT_EQ(platform::keyText(kExtendedKey + 72), std::string("\0H", 2));
    EXPECT_EQ(platform::keyText(kExtendedKey + 117), std::string("\0u", 2));
}

TEST_F(PcTest, ArmedF1RunsItsHandlerInTheWaitAndTheWaitGoesOn) {
    std::vector<int> seenByHandler;
    pc.setKeyTrap(1, [&] {
        // A help page: draws, reads its own keys until Esc.
        pc.locate(20, 1);
        pc.color(15, 2);
        pc.print("help");
        // A nested waitKey() on the same queue, so the keys up to Esc go to the handler and not to
        // the interrupted wait.
        for (int k = pc.waitKey(); k != 27; k = pc.waitKey()) {
            seenByHandler.push_back(k);
        }
    });
    pc.armKeyTrap(1, true);
    pc.color(14, 1);
    pc.locate(5, 6);
    // The outer wait gives F1 to the trap, the handler takes x, Enter and Esc, and y is left for
    // the outer wait to return.
    screen.type("{F1}x{Enter}{Esc}y");
    EXPECT_EQ(pc.waitKey(), 'y');
    EXPECT_EQ(seenByHandler, (std::vector<int>{'x', 13}));
    // The interrupted input carries on where it stood, in its colour.
    EXPECT_EQ(pc.cursorRow(), 5);
    EXPECT_EQ(pc.cursorCol(), 6);
    EXPECT_EQ(pc.textAttr(), 0x1E);
}

TEST_F(PcTest, DisarmedOrUnboundFunctionKeysArriveAsKeys) {
    int runs = 0;
    pc.setKeyTrap(1, [&] { ++runs; });
    screen.type("{F1}{F2}");
    // F1 is bound but not yet armed. A trap needs both a handler and arming; with either missing
    // the key is returned like any other.
    EXPECT_EQ(pc.waitKey(), kExtendedKey + 59);
    pc.armKeyTrap(2, true); // armed but nothing bound
    EXPECT_EQ(pc.waitKey(), kExtendedKey + 60);
    pc.armKeyTrap(1, true);
    pc.disarmAllKeyTraps();
    screen.type("{F1}");
    EXPECT_EQ(pc.waitKey(), kExtendedKey + 59);
    EXPECT_EQ(runs, 0);
}

TEST_F(PcTest, TrapKeyInsideItsOwnHandlerRunsItAgainAfterwardsNotNested) {
    int depth = 0;
    int maxDepth = 0;
    int runs = 0;
    pc.setKeyTrap(1, [&] {
        ++runs;
        // Depth is raised before the comparison, so a handler started within itself would record
        // 2.
        maxDepth = std::max(maxDepth, ++depth);
        while (pc.waitKey() != 27) {
        }
        --depth;
    });
    pc.armKeyTrap(1, true);
    // The second F1 arrives during the first run and is held until that run ends at the first Esc.
    // The second run ends at the second Esc, and z goes to the outer wait.
    screen.type("{F1}{F1}{Esc}{Esc}z");
    EXPECT_EQ(pc.waitKey(), 'z');
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(maxDepth, 1);
}

TEST_F(PcTest, PollFindsNoKeyWhenATrapTookIt) {
    int runs = 0;
    pc.setKeyTrap(2, [&] { ++runs; });
    pc.armKeyTrap(2, true);
    screen.type("{F2}a");
    // The trapped key uses up this poll: it runs the handler and reports no key instead of going
    // on to 'a', which the next poll returns.
    EXPECT_EQ(pc.pollKey(), platform::kNoKey);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(pc.pollKey(), 'a');
}

// --- Speaker and clock -------------------------------------------------------------------

TEST_F(PcTest, SoundIsRecordedAndWaitedFor) {
    pc.sound(540, 0.5);
    ASSERT_EQ(screen.tones().size(), 1U);
    EXPECT_EQ(screen.tones()[0], (HeadlessBackend::Tone{540, 0.5}));
    // 0.5 / 18.2 s is about 27.47 ms, recorded as whole milliseconds.
    EXPECT_EQ(screen.pauses(), std::vector<int>{27}); // half of 1/18.2 s
    const double before = pc.timeOfDay();
    // The pause is in milliseconds and timeOfDay() in seconds, so 1000 moves the clock by 1.0.
    pc.pause(1000);
    EXPECT_DOUBLE_EQ(pc.timeOfDay(), before + 1.0);
}

// Without a speaker a tone takes no time: a start-up sweep or a burst of refused keys does not
// hold up the screen or the keys.
TEST_F(PcTest, ToneWithoutASpeakerTakesNoTime) {
    screen.speaker = false;
    const double before = pc.timeOfDay();
    pc.sound(540, 0.5);
    pc.refusalSound(380, 0.5);
    EXPECT_EQ(screen.tones().size(), 2U);
    EXPECT_TRUE(screen.pauses().empty());
    EXPECT_DOUBLE_EQ(pc.timeOfDay(), before);
    pc.pause(20);
    EXPECT_EQ(screen.pauses(), std::vector<int>{20}) << "a pause of its own is still waited";
}

// --- Pastes --------------------------------------------------------------------------------

TEST_F(PcTest, KeyWaitsPassPastesOver) {
    screen.type("{Paste}a{Enter}{PasteEnd}b{Paste}{Esc}{PasteEnd}c");
    // The wait skips the whole first paste, its Enter included, and goes on to b. A poll does not
    // go on: it consumes the second paste and reports no key.
    EXPECT_EQ(pc.waitKey(), 'b');
    EXPECT_EQ(pc.pollKey(), platform::kNoKey) << "the paste is no key for a poll either";
    EXPECT_EQ(pc.pollKey(), 'c');
}

// A character code page 437 lacks is no key to a menu's wait or poll; a field's wait gets it,
// typed or pasted, to refuse.
TEST_F(PcTest, ACharacterCp437LacksIsAKeyOnlyToAField) {
    screen.type("{NotCp437}a{NotCp437}b{NotCp437}{Paste}x{NotCp437}{PasteEnd}");
    // The wait drops the first foreign character to reach 'a', and the next poll spends itself on
    // the second. The third is left for the field's wait.
    EXPECT_EQ(pc.waitKey(), 'a');
    EXPECT_EQ(pc.pollKey(), platform::kNoKey);
    EXPECT_EQ(pc.pollKey(), 'b');
    std::vector<int> pasted;
    EXPECT_EQ(pc.waitKeyOrPaste(pasted), platform::kNotInCodePage);
    // The return value just announces the paste; its keys are put in the vector, without the begin
    // and end marks.
    EXPECT_EQ(pc.waitKeyOrPaste(pasted), platform::kPasteBegin);
    EXPECT_EQ(pasted, (std::vector<int>{'x', platform::kNotInCodePage}));
}

TEST_F(PcTest, AFieldsWaitGetsThePastedKeys) {
    int runs = 0;
    pc.setKeyTrap(1, [&] { ++runs; });
    pc.armKeyTrap(1, true);
    // F1 is bound and armed here, yet inside the paste it is delivered as its key code and its
    // handler does not run.
    screen.type("x{Paste}a{F1}{Enter}{PasteEnd}");
    std::vector<int> pasted;
    EXPECT_EQ(pc.waitKeyOrPaste(pasted), 'x');
    EXPECT_EQ(pc.waitKeyOrPaste(pasted), platform::kPasteBegin);
    const std::vector<int> want = {'a', platform::kExtendedKey + platform::scan::F1,
                                   platform::kKeyEnter};
    EXPECT_EQ(pasted, want);
    EXPECT_EQ(runs, 0) << "a pasted key is text, no hot key";
}

// Line noise that looks like the start of a paste gives the keyboard back once input is quiet.
TEST_F(PcTest, APasteWhoseEndNeverComesEndsWhenTheInputIsQuiet) {
    // a and b belong to the unfinished paste and are dropped. The gap ends it, so c counts as
    // typed.
    screen.type("{Paste}ab{wait}c");
    EXPECT_EQ(pc.waitKey(), 'c');
}

} // namespace
