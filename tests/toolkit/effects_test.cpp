/*
 * Runs the toolkit's screen and sound effects against a headless screen and compares the cells,
 * attributes, cursor, tones and remaining keys they leave behind. The fixture supplies the toolkit
 * and its screen, so a test scripts keys or sets the cursor and colour first, calls one effect and
 * then reads the result back. Drawing tests look at neighbouring cells as well as the drawn ones,
 * which catches an effect that spills over. The input tests share one key queue, and what GetKey
 * still finds there shows how much a wait consumed.
 */
#include "tests/toolkit/toolkit_fixture.h"

#include "toolkit/effects.h"

#include <ostream>

namespace toolkit_tests {
namespace {

using platform::HeadlessBackend;
using namespace toolkit;

struct ZoomCase {
    int length;
    int firstCol, lastCol;
    friend std::ostream& operator<<(std::ostream& os, const ZoomCase& z) {
        return os << z.length << " characters";
    }
};

class Zoom : public ToolkitTest, public ::testing::WithParamInterface<ZoomCase> {};

// Starts from a patterned screen so that a stray write shows up next to the text and in the row
// above. Lengths 20 and 19 both end up in columns 30 to 49, because an odd text is widened by one
// blank before it is centred.
TEST_P(Zoom, UnfoldsAroundColumn40OnRow25WithoutScrolling) {
    const ZoomCase& z = GetParam();
    fillPattern();
    const std::string row24 = bytes(24, 1, 80);
    const std::string before = bytes(25, 1, 80);
    std::string text;
    for (int i = 0; i < z.length; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    const std::string original = text;
    EXPECT_EQ(ZoomText(tk, 25, 1, 80, 14, 1, text), z.firstCol);
    const std::string shown = original + (z.length % 2 != 0 ? " " : "");
    EXPECT_EQ(text, shown); // the caller's text gets the blank too
    const int width = z.lastCol - z.firstCol + 1;
    EXPECT_EQ(bytes(25, z.firstCol, width), shown);
    EXPECT_EQ(attrs(25, z.firstCol, width), attrRun(0x1E, width));
    // Strings count from 0 and columns from 1, so the cell left of the text, column firstCol - 1,
    // is at index firstCol - 2.
    EXPECT_EQ(bytes(25, z.firstCol - 1, 1), before.substr(z.firstCol - 2, 1));
    EXPECT_EQ(bytes(25, z.lastCol + 1, 1), before.substr(z.lastCol, 1));
    EXPECT_EQ(bytes(24, 1, 80), row24);
}

INSTANTIATE_TEST_SUITE_P(Effects, Zoom,
                         ::testing::Values(ZoomCase{20, 30, 49}, ZoomCase{19, 30, 49},
                                           ZoomCase{53, 13, 66}, ZoomCase{2, 39, 40}));

TEST_F(ToolkitTest, TitledBoxDrawsTheMenuBarFrameAndGivesBackCursorAndColour) {
    tk.pc.color(14, 4);
    tk.pc.locate(10, 10);
    TitledBox(tk, 1, 1, 3, 80, 15, 1, "");
    EXPECT_EQ(bytes(1, 1, 80), ch(201) + rep(205, 78) + ch(187));
    EXPECT_EQ(bytes(2, 1, 80), ch(186) + sp(78) + ch(186));
    EXPECT_EQ(bytes(3, 1, 80), ch(200) + rep(205, 78) + ch(188));
    for (int r = 1; r <= 3; ++r) {
        // Foreground 15 on background 1 gives 0x1F, for the blank inside of the box as well as its
        // frame.
        EXPECT_EQ(attrs(r, 1, 80), attrRun(0x1F, 80)) << "row " << r;
    }
    EXPECT_EQ(screen.cursor().row, 10);
    EXPECT_EQ(screen.cursor().col, 10);
    EXPECT_EQ(tk.pc.textAttr(), 0x4E);
    // The colour to restore was read back from a blank printed at the cursor.
    EXPECT_EQ(screen.at(10, 10), (platform::Cell{' ', 0x4E}));
}

TEST_F(ToolkitTest, TitledBoxBracketsAndCentresTheTitleOnTheScreenWidth) {
    TitledBox(tk, 1, 1, 3, 80, 14, 1, " Placard! ");
    // (80 + 2 - 14) / 2 = 34
    EXPECT_EQ(bytes(1, 33, 16), ch(205) + "[  Placard!  ]" + ch(205));
    EXPECT_EQ(attrs(1, 34, 14), attrRun(0x1E, 14));
}

TEST(TitledBoxModes, OnlyTheColourModesGiveTheColourBack) {
    struct Case {
        int mode;
        int colourAfter; // mode 7 keeps the box's colour
    };
    for (const Case c : {Case{3, 0x07}, Case{7, 0x1F}}) {
        HeadlessBackend b(c.mode);
        Toolkit tk(b, kPlacardProfile);
        tk.pc.color(7, 0);
        TitledBox(tk, 1, 1, 3, 80, 15, 1, " X ");
        // "[  X  ]": (80 + 2 - 7) / 2 = 37.5, to the even 38
        EXPECT_EQ(b.bytes(1, 37, 9), ch(205) + "[  X  ]" + ch(205)) << "mode " << c.mode;
        // Mode 3 returns to 0x07, the colour set before the call, while mode 7 stays at 0x1F, the
        // box's 15 on 1.
        EXPECT_EQ(tk.pc.textAttr(), c.colourAfter) << "mode " << c.mode;
    }
}

TEST_F(ToolkitTest, TitledBoxLeavesOutATitleTooLongForTheBox) {
    TitledBox(tk, 5, 1, 8, 20, 15, 1, rep('t', 17)); // the box allows 20 - 1 - 3 = 16
    EXPECT_EQ(bytes(5, 1, 20), ch(201) + rep(205, 18) + ch(187));
}

TEST_F(ToolkitTest, TitledBoxClampsCoordinatesAndColours) {
    // The corners come out as rows 1 to 25 and columns 1 to 80. Colours that are too large wrap
    // rather than stop at the limit: 40 becomes 8 and 9 becomes 1, giving 0x18. Negative colours,
    // tried below, become 0.
    TitledBox(tk, 30, 99, 0, -5, 40, 9, ""); // reversed corners too
    EXPECT_EQ(screen.at(1, 1), (platform::Cell{201, 0x18}));
    EXPECT_EQ(screen.at(25, 80), (platform::Cell{188, 0x18}));
    TitledBox(tk, 1, 1, 25, 80, -4, -1, "");
    EXPECT_EQ(screen.at(13, 40), (platform::Cell{' ', 0x00}));
}

TEST_F(ToolkitTest, TitledBoxTooFlatOrNarrowOnlySoundsTheLowTone) {
    fillPattern();
    const std::string rows = bytes(1, 1, 80) + bytes(2, 1, 80) + bytes(3, 1, 80);
    tk.pc.locate(20, 1);
    // The first box is one row high and the second two columns wide. Either is refused with a 50
    // Hz tone of 2 ticks, and the pattern in rows 1 to 3 must survive.
    TitledBox(tk, 2, 1, 2, 80, 15, 1, "title");
    TitledBox(tk, 1, 10, 3, 11, 15, 1, "");
    EXPECT_EQ(screen.tones(), (std::vector<HeadlessBackend::Tone>{{50, 2.0}, {50, 2.0}}));
    EXPECT_EQ(bytes(1, 1, 80) + bytes(2, 1, 80) + bytes(3, 1, 80), rows);
}

TEST_F(ToolkitTest, ErrorBeepIsTwoHalfTickTones) {
    ErrorBeep(tk);
    EXPECT_EQ(screen.tones(), (std::vector<HeadlessBackend::Tone>{{540, 0.5}, {380, 0.5}}));
    EXPECT_EQ(screen.bells(), 1);
    EXPECT_EQ(screen.refusalTones(), 2) << "the tones are the bell's, not a signal of their own";
}

TEST_F(ToolkitTest, SweepSoundRisesInEqualStepsFrom37HzToAtMost1037) {
    for (const double seed : {0.0, 1234.5, 86399.9}) {
        screen.clearSounds();
        screen.setTimeOfDay(seed);
        SweepSound(tk);
        const auto& t = screen.tones();
        // The step is taken from the first two tones, so a shorter sweep has to stop the test
        // before t[1] is read.
        ASSERT_GE(t.size(), 2U) << seed;
        const int step = t[1].hz - t[0].hz;
        EXPECT_EQ(t.front().hz, 37) << seed;
        EXPECT_GE(step, 76) << seed;
        EXPECT_LE(step, 100) << seed;
        for (std::size_t i = 0; i < t.size(); ++i) {
            EXPECT_EQ(t[i].hz, 37 + static_cast<int>(i) * step) << seed;
            EXPECT_DOUBLE_EQ(t[i].ticks, 0.1);
        }
        EXPECT_LE(t.back().hz, 1037) << seed;
        // One more step would pass 1037, so the sweep may not end early. A step of 100 ends
        // exactly on 1037; a step of 76 ends at 37 + 13 * 76 = 1025.
        EXPECT_GT(t.back().hz + step, 1037) << seed;
    }
}

TEST_F(ToolkitTest, GetKeyDoesNotWaitAndGivesExtendedKeysAsTwoCharacters) {
    screen.type("a{Up}");
    EXPECT_EQ(GetKey(tk), "a");
    // The length is given because the text starts with a zero byte, at which a plain C string
    // would end.
    EXPECT_EQ(GetKey(tk), std::string("\0H", 2));
    EXPECT_EQ(GetKey(tk), "");
}

TEST_F(ToolkitTest, WaitEscDiscardsEverythingUpToEsc) {
    // The Enter and the two-character Up key must be swallowed as well, and the b after Esc must
    // stay in the queue.
    screen.type("a{Enter}x{Up}{Esc}b");
    WaitEsc(tk);
    EXPECT_EQ(GetKey(tk), "b");
}

TEST_F(ToolkitTest, WaitAnyKeyTakesExactlyOneKey) {
    screen.type("{Down}b");
    WaitAnyKey(tk);
    EXPECT_EQ(GetKey(tk), "b");
    // The queue is empty by now, so the wait ends with InputClosed instead of hanging the test.
    EXPECT_THROW(WaitAnyKey(tk), platform::InputClosed);
}

} // namespace
} // namespace toolkit_tests
