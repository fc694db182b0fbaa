// The colouring stage: the blackboard, the frame menus by frame count, the two pickers and the
// codes and screen colours they produce.
#include "framesmith/colour_pickers.h"
#include "framesmith/colouring_stage.h"
#include "tests/framesmith/framesmith_fixture.h"

#include <ostream>
#include <vector>

namespace framesmith_test {
namespace {

using stylefile::FrameElement;
using testing_support::sp;

// Up to the blackboard of an n-frame style named AB, every frame drawn with 201..188 as in a
// double-lined box.
std::string toBlackboard(int n) {
    // Keys for the whole way there: create a style of n frames, type its name, then fill in the
    // eight character numbers of each frame in element order.
    std::string keys = createStyle(n) + "ab{Enter}";
    for (int k = 1; k <= n; ++k) {
        keys += frameKeys({201, 187, 205, 205, 186, 186, 200, 188});
    }
    return keys;
}

// Repeats a string and not a char, because a box-drawing character takes several bytes in UTF-8.
std::string times(const std::string& g, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        s += g;
    }
    return s;
}

TEST_F(Session, BlackboardOfAOneFrameStyleBeforeAnyColour) {
    // run gives false when the keys end while the program is still on a screen, which is then left
    // in place for the checks.
    ASSERT_FALSE(run(toBlackboard(1)));
    EXPECT_EQ(text(1, 1, 1), "┌");
    EXPECT_EQ(attr(1, 1), ColorAttr(15, 1));
    EXPECT_EQ(text(2, centred(1, 81, 38), 38), "[ Style Display Blackboard - 1 Frame ]");
    // Frame 1 at rows 5..20, columns 20..80, its runs 59 long; frames 2..5 from empty numbers.
    EXPECT_EQ(text(5, 20, 61), "╔" + times("═", 59) + "╗");
    for (int row = 6; row <= 19; ++row) {
        EXPECT_EQ(text(row, 20, 1), "║") << row;
        EXPECT_EQ(text(row, 80, 1), "║") << row;
    }
    EXPECT_EQ(text(20, 20, 61), "╚" + times("═", 59) + "╝");
    // The label fills the inside of frame 1: 25 + 10 + 24 = 59 columns from column 21, so its text
    // covers columns 46 to 55.
    EXPECT_EQ(text(12, 21, 59), sp(25) + "Text Color" + sp(24));
    // Nothing but black on black outside the header and the menu.
    for (int row = 4; row <= 25; ++row) {
        for (int col = 17; col <= 80; ++col) {
            // Attribute 0 is black on black: the characters are already drawn but stay invisible
            // until they get a colour. ASSERT stops at the first wrong cell instead of reporting
            // hundreds.
            ASSERT_EQ(attr(row, col), 0) << row << "," << col;
        }
    }
    EXPECT_NE(text(8).find("Frame 1/1"), std::string::npos);
}

struct MenuCase {
    int n;
    int k;
    std::vector<const char*> items; // after the eight elements
};

void PrintTo(const MenuCase& c, std::ostream* os) {
    *os << "frame " << c.k << " of " << c.n;
}

// Session is a plain fixture, so WithParamInterface is added to give it a parameter.
class FrameMenus : public Session, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(FrameMenus, ItemsByFrameCount) {
    const MenuCase c = GetParam();
    // From frame 1's menu, "Frame k" follows the elements and "Text Color".
    std::string keys = toBlackboard(c.n);
    if (c.k > 1) {
        // The bar starts on item 1. Eight elements and "Text Color" come first, so "Frame 2" is
        // item 10 and needs 9 steps down, which is 7 + 2; "Frame 5" needs 12.
        keys += "{Down*" + std::to_string(7 + c.k) + "}{Enter}";
    }
    ASSERT_FALSE(run(keys));
    const std::size_t width = c.n == 1 ? 10 : 12;
    std::vector<std::string> items = {"T L Corner", "T R Corner", "T Line",     "B Line",
                                      "L Vert",     "R Vert",     "B L Corner", "B R Corner"};
    items.insert(items.end(), c.items.begin(), c.items.end());
    const std::string title = "Frame " + std::to_string(c.k) + "/" + std::to_string(c.n);
    EXPECT_EQ(text(8, centred(1, 15, static_cast<int>(title.size())), 9), title);
    const int col = centred(1, 16, static_cast<int>(width));
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::string item = items[i];
        // Items are padded to the menu's width, so the comparison covers the blanks after a short
        // name too.
        item.resize(width, ' ');
        EXPECT_EQ(text(9 + static_cast<int>(i), col, static_cast<int>(width)), item) << i;
    }
    // The border follows the last item directly: ten items fill rows 9 to 18 and put it on row 19.
    // An extra or a lost item would move it.
    const int bottom = 9 + static_cast<int>(items.size());
    EXPECT_EQ(text(bottom, 1, 1), "╙"); // frame type 3: double sides, single lines
    EXPECT_EQ(attr(9, 2), ColorAttr(14, 5));
    EXPECT_EQ(attr(10, 2), ColorAttr(15, 1));
}

// "Text Color" is offered only in frame 1's menu and "End" only in the last frame's, so a single
// frame has both and frame 2 of 3 has neither. A frame never lists itself.
INSTANTIATE_TEST_SUITE_P(
    Table, FrameMenus,
    ::testing::Values(MenuCase{1, 1, {"Text Color", "End"}},
                      MenuCase{5, 1, {"Text Color", "Frame 2", "Frame 3", "Frame 4", "Frame 5"}},
                      MenuCase{5, 2, {"Frame 1", "Frame 3", "Frame 4", "Frame 5"}},
                      MenuCase{5, 3, {"Frame 1", "Frame 2", "Frame 4", "Frame 5"}},
                      MenuCase{5, 4, {"Frame 1", "Frame 2", "Frame 3", "Frame 5"}},
                      MenuCase{5, 5, {"Frame 1", "Frame 2", "Frame 3", "Frame 4", "End"}},
                      MenuCase{3, 2, {"Frame 1", "Frame 3"}}));

TEST_F(Session, FrameMenusLeadToEachOther) {
    // Frame 2 of three, Esc on it, then its "Frame 3", then frame 3's "Frame 1".
    ASSERT_FALSE(run(toBlackboard(3) + "{Down*9}{Enter}{Esc}"));
    EXPECT_NE(text(8).find("Frame 2/3"), std::string::npos);
    // Each run starts over, so the keys are repeated in full. Frame 2's menu has "Frame 1" as item
    // 9 and "Frame 3" as item 10, hence nine steps down; in frame 3's menu "Frame 1" takes eight.
    ASSERT_FALSE(run(toBlackboard(3) + "{Down*9}{Enter}{Esc}{Down*9}{Enter}"));
    EXPECT_NE(text(8).find("Frame 3/3"), std::string::npos);
    ASSERT_FALSE(run(toBlackboard(3) + "{Down*9}{Enter}{Esc}{Down*9}{Enter}{Down*8}{Enter}"));
    EXPECT_NE(text(8).find("Frame 1/3"), std::string::npos);
}

TEST_F(Session, ColouringATopLineRedrawsItsRun) {
    // Frame 2's T Line in bright white on blue.
    ASSERT_FALSE(run(toBlackboard(2) + "{Down*9}{Enter}" + colourItem(3, 7, true, 1, false)));
    EXPECT_EQ(d.style.frame(2)[FrameElement::TopLine].colour, "@1F@");
    // After a colour is picked, the menu of the same frame comes back.
    EXPECT_NE(text(8).find("Frame 2/2"), std::string::npos);
    // Frame 2: row 6, columns 21..79, its run of 57 from column 22.
    for (int col = 22; col <= 78; ++col) {
        ASSERT_EQ(attr(6, col), ColorAttr(15, 1)) << col;
    }
    // The corners of frame 2 and the top line of frame 1 stay black: only the chosen element is
    // redrawn.
    EXPECT_EQ(attr(6, 21), 0);
    EXPECT_EQ(attr(6, 79), 0);
    EXPECT_EQ(attr(5, 30), 0);
    EXPECT_EQ(text(6, 22, 1), "═");
}

TEST_F(Session, BlinkingElementAndTextColour) {
    // Frame 1's T L Corner: WHITE - Bold, BLUE - Blink FG; the text: YELLOW - Bold on RED.
    ASSERT_FALSE(
        run(toBlackboard(1) + colourItem(1, 7, true, 1, true) + colourItem(9, 6, true, 4, false)));
    EXPECT_EQ(d.style.frame(1)[FrameElement::TopLeft].colour, "@9F@");
    // Blinking adds 16 to the foreground, 15 + 16 = 31. In the attribute byte it becomes the top
    // bit: 0x80 + 0x10 + 0x0F = 0x9F, the same digits as in the code.
    EXPECT_EQ(attr(5, 20), ColorAttr(31, 1));
    EXPECT_EQ(attr(5, 20), 0x9F);
    EXPECT_EQ(d.style.textColour, "@4E@");
    EXPECT_EQ(attr(12, 46), ColorAttr(14, 4));
    EXPECT_EQ(attr(12, 55), ColorAttr(14, 4));
    // The colour covers the ten letters of "Text Color" and not the blanks beside them.
    EXPECT_EQ(attr(12, 56), 0);
}

struct PickCase {
    const char* keys; // foreground picker, then background picker
    const char* code;
    int fg;
    int bg;
};

void PrintTo(const PickCase& c, std::ostream* os) {
    *os << c.keys << " gives " << c.code;
}

class Pickers : public Session, public ::testing::WithParamInterface<PickCase> {};

TEST_P(Pickers, EveryPickEndsInACompleteCode) {
    const PickCase c = GetParam();
    backend.type(c.keys);
    framesmith::PickForeground(d);
    framesmith::PickBackground(d);
    EXPECT_EQ(framesmith::pickCode(d.pick), c.code);
    EXPECT_EQ(d.pick.fgNumber, c.fg);
    EXPECT_EQ(d.pick.bgNumber, c.bg);
    // No key may be left over and no window left open, so each pick took exactly the menus its
    // keys were meant for.
    EXPECT_EQ(backend.keysLeft(), 0U);
    EXPECT_EQ(d.tk.windows.depth(), 0);
}

// The first code digit is the background, plus 8 when blinking; the second is the foreground. Esc
// does nothing in the foreground list, means black in the background list, and takes the first
// choice in a shade menu. Black as a foreground has no shade menu, but as a background it has one
// for blinking. In the first row, white and bold give 15, blue and blinking make it 31 on 1, so
// @9F@. Up from the first item wraps round to BLACK.
INSTANTIATE_TEST_SUITE_P(
    Table, Pickers,
    ::testing::Values(
        PickCase{"{Down*6}{Enter}{Down}{Enter}{Enter}{Down}{Enter}", "@9F@", 31, 1},
        PickCase{"{Down*3}{Enter}{Enter}{Esc}", "@04@", 4, 0},
        PickCase{"{Down*2}{Enter}{Esc}{Down*7}{Enter}{Enter}", "@03@", 3, 0},
        PickCase{"{Esc}{Esc}{Down*7}{Enter}{Down*5}{Enter}{Down}{Enter}", "@E0@", 16, 6},
        PickCase{"{Down*5}{Enter}{Enter}{Down*6}{Enter}{Esc}", "@76@", 6, 7},
        PickCase{"{Down*5}{Enter}{Down}{Enter}{Down*7}{Enter}{Down}{Enter}", "@8E@", 30, 0},
        PickCase{"{Up}{Enter}{Up}{Enter}{Down}{Enter}", "@80@", 16, 0}));

TEST_F(Session, PickerMenusAndTheirShades) {
    backend.type("{Down*5}{Enter}");
    // Running out of keys throws InputClosed out of the picker with its menus still on the screen,
    // which lets the test look at them.
    EXPECT_THROW(framesmith::PickForeground(d), platform::InputClosed);
    // The shade menu over the first: titled by the arrows alone, 30 wide.
    EXPECT_EQ(text(8, centred(1, 30, 4), 4), "↑←→↓");
    EXPECT_EQ(text(8, 1, 1), "╓");
    EXPECT_EQ(text(8, 30, 1), "╖");
    EXPECT_EQ(text(9, centred(1, 31, 15), 15), "BROWN  - Normal");
    EXPECT_EQ(text(10, centred(1, 31, 15), 15), "YELLOW - Bold  ");
    EXPECT_EQ(attr(9, 2), ColorAttr(14, 1));
    EXPECT_EQ(attr(10, 2), ColorAttr(15, 5));

    // The exception left the picker's windows open; they must go before the next picker is
    // started.
    d.tk.windows.discardAll();
    backend.type("{Esc}");
    EXPECT_THROW(framesmith::PickForeground(d), platform::InputClosed);
    EXPECT_EQ(text(8, centred(1, 15, 13), 13), "FG Colors↑←→↓");
    const char* colours[] = {"BLUE", "GREEN", "CYAN", "RED", "MAGENTA", "YELLOW", "WHITE", "BLACK"};
    for (int i = 0; i < 8; ++i) {
        std::string item = colours[i];
        item.resize(13, ' ');
        EXPECT_EQ(text(9 + i, centred(1, 16, 13), 13), item);
    }
    EXPECT_EQ(attr(9, 2), ColorAttr(14, 5));
    EXPECT_EQ(attr(10, 2), ColorAttr(15, 1));

    d.tk.windows.discardAll();
    backend.type("{Down*5}");
    EXPECT_THROW(framesmith::PickBackground(d), platform::InputClosed);
    EXPECT_EQ(text(8, centred(1, 15, 13), 13), "BG Colors↑←→↓");
    EXPECT_EQ(text(14, centred(1, 16, 13), 13), "BROWN        ");
    // Five steps down put the bar on row 9 + 5 = 14. The background list swaps the two backgrounds
    // of the foreground list: blue under the bar and magenta elsewhere.
    EXPECT_EQ(attr(14, 2), ColorAttr(14, 1));
    EXPECT_EQ(attr(9, 2), ColorAttr(15, 5));
}

TEST_F(Session, HelpOverAPickerAndBack) {
    ASSERT_FALSE(run(toBlackboard(1) + "{Enter}{Down*2}"));
    // Kept as a copy, because the following runs draw over the screen.
    const platform::CellGrid picker = backend.cells();
    ASSERT_FALSE(run(toBlackboard(1) + "{Enter}{Down*2}{F1}"));
    EXPECT_NE(text(1).find("« HELP! »"), std::string::npos);
    ASSERT_FALSE(run(toBlackboard(1) + "{Enter}{Down*2}{F1}{Esc}"));
    EXPECT_EQ(backend.cells(), picker);
    ASSERT_FALSE(run(toBlackboard(1) + "{Enter}{Down*2}{F1}{Esc}{Enter}"));
    EXPECT_EQ(text(9, centred(1, 31, 13), 13), "CYAN - Normal"); // the bar was on CYAN
}

TEST_F(Session, ModifyFrameKeepsTheColours) {
    // T L Corner in red on black, End, Modify, all numbers kept with Enter, End again.
    const std::string first =
        toBlackboard(1) + colourItem(1, 4, false, 8, false) + "{Down*9}{Enter}";
    ASSERT_FALSE(run(first));
    EXPECT_EQ(text(11, centred(26, 52, 12), 12), "Modify Frame");
    EXPECT_EQ(text(12, centred(26, 52, 12), 12), "Save It     ");
    // Esc leaves this menu open, so Enter still picks "Modify Frame", its first item.
    ASSERT_FALSE(run(first + "{Esc}{Enter}"));
    EXPECT_EQ(text(15, 40, 3), "201");
    EXPECT_EQ(text(14, 3, 31), "FRAME Definition - Single Frame");
    ASSERT_FALSE(run(first + "{Esc}{Enter}{Enter*8}{Enter}"));
    // The frame is drawn in its colour straight away after the second pass, not in black as for a
    // new style.
    EXPECT_EQ(attr(5, 20), ColorAttr(4, 0));
    EXPECT_EQ(text(5, 20, 1), "╔");
    EXPECT_EQ(d.style.frame(1)[FrameElement::TopLeft].colour, "@04@");
    EXPECT_NE(text(8).find("Frame 1/1"), std::string::npos);
}

TEST_F(Session, CancelInAModifyPassGoesBackToTheBannerAndMainMenu) {
    ASSERT_FALSE(run(toBlackboard(1) + "{Down*9}{Enter}{Enter}{CtrlEnd}{Enter}"));
    EXPECT_EQ(text(11, centred(26, 52, 12), 12), "Create Style");
    EXPECT_EQ(text(2, centred(1, 81, 66), 4), " -==");
    EXPECT_EQ(d.tk.windows.depth(), 3);
    // The third item of the main menu leaves the program, and only then does run give true.
    ASSERT_TRUE(run(toBlackboard(1) + "{Down*9}{Enter}{Enter}{CtrlEnd}{Enter}{Down*2}{Enter}"));
    EXPECT_NE(text(1).find("Thanks for using this"), std::string::npos);
}

} // namespace
} // namespace framesmith_test
