/*
 * Draws frames, windows, titles and notices on a headless screen and compares the resulting cells
 * with character codes and attributes worked out by hand. A typical test fills the screen with a
 * pattern, keeps a copy of the grid, opens windows, checks what is drawn, then closes them and
 * expects the copy back. Windows close in the reverse order of opening, since CloseWindow takes no
 * handle and acts on the stack in the toolkit. tk.pc.cells() is the picture the toolkit holds,
 * screen.cells() the one it has presented. The parameterised suites run one body over a table of
 * cases, while the Capacity tests build their own toolkit because the profile is what varies.
 */
#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/notice.h"

#include <functional>
#include <numeric>
#include <ostream>

namespace toolkit_tests {
namespace {

using platform::Cell;
using platform::CellGrid;
using namespace toolkit;

// Takes the 1-based rows and columns that the toolkit calls use and finds the cell in a grid
// stored row by row: (1, 1) is index 0 and (25, 80) is index 1999. There is no range check, so row
// must be 1 to 25 and col 1 to 80.
Cell before(const CellGrid& g, int row, int col) {
    return g[static_cast<std::size_t>((row - 1) * 80 + col - 1)];
}

// --- Frames -------------------------------------------------------------------------------

struct FrameCase {
    // Passed to DrawFrame as it is; values outside 1 to 5 stand for a window without a border.
    int type;
    // Character codes expected on the border. One code serves both the left and the right side,
    // and 32 means a blank.
    int tl, top, tr, side, bl, bottom, br;
    // GoogleTest prints the parameter of a failing case through this operator; without it the
    // message would show raw bytes.
    friend std::ostream& operator<<(std::ostream& os, const FrameCase& f) {
        return os << "frame type " << f.type;
    }
};

// GoogleTest builds a new fixture for each case, so a case starts with its own screen and an empty
// window stack, under the default profile of ToolkitTest.
class Frames : public ToolkitTest, public ::testing::WithParamInterface<FrameCase> {};

// The frame is 5 rows by 12 columns from (4, 10), so it covers rows 4 to 8 and columns 10 to 21:
// two corners and 10 border characters across, and three interior rows. The pattern underneath
// makes an interior cell that was not blanked show up as a letter.
TEST_P(Frames, DrawFramePaintsTheTypesCharactersWithABlankInterior) {
    const FrameCase& f = GetParam();
    fillPattern();
    DrawFrame(tk, 4, 10, 5, 12, 0x1F, f.type);
    EXPECT_EQ(bytes(4, 10, 12), ch(f.tl) + rep(f.top, 10) + ch(f.tr)) << "type " << f.type;
    for (int r = 5; r <= 7; ++r) {
        EXPECT_EQ(bytes(r, 10, 12), ch(f.side) + sp(10) + ch(f.side)) << "type " << f.type;
    }
    EXPECT_EQ(bytes(8, 10, 12), ch(f.bl) + rep(f.bottom, 10) + ch(f.br)) << "type " << f.type;
    for (int r = 4; r <= 8; ++r) {
        EXPECT_EQ(attrs(r, 10, 12), attrRun(0x1F, 12)) << "type " << f.type << " row " << r;
    }
    // The pattern puts 'O' at (4, 9): index 248, and 248 % 26 is 14. No case has that code as its
    // corner, so the comparison can tell a frame drawn one column too far left.
    EXPECT_NE(bytes(4, 9, 1), ch(f.tl)); // nothing outside
}

// Type 5 differs from type 2 only in its top left corner, 17 instead of 201. The cases 0, 6 and -1
// check both sides of the range of bordered types.
INSTANTIATE_TEST_SUITE_P(Windows, Frames,
                         ::testing::Values(FrameCase{1, 218, 196, 191, 179, 192, 196, 217},
                                           FrameCase{2, 201, 205, 187, 186, 200, 205, 188},
                                           FrameCase{3, 214, 196, 183, 186, 211, 196, 189},
                                           FrameCase{4, 213, 205, 184, 179, 212, 205, 190},
                                           FrameCase{5, 17, 205, 187, 186, 200, 205, 188},
                                           // no frame: a plain block of blanks
                                           FrameCase{0, 32, 32, 32, 32, 32, 32, 32},
                                           FrameCase{6, 32, 32, 32, 32, 32, 32, 32},
                                           FrameCase{-1, 32, 32, 32, 32, 32, 32, 32}));

// The smallest frame needs three rows and three columns. The second call uses type 0, so the limit
// holds for a borderless block too, and the pattern would reveal even a stray blank.
TEST_F(ToolkitTest, DrawFrameTwoRowsHighOrTwoColumnsWidePaintsNothing) {
    fillPattern();
    const CellGrid start = tk.pc.cells();
    DrawFrame(tk, 4, 10, 2, 12, 0x1F, 1);
    DrawFrame(tk, 4, 10, 5, 2, 0x1F, 0);
    EXPECT_EQ(tk.pc.cells(), start);
}

// --- Shadows and restoring ----------------------------------------------------------------

struct ShadowCase {
    // Passed to OpenWindow; the predicate below describes the cells this type has to darken.
    int shadowType;
    // Is (row, col) shadow for the window at row 5, column 10, 4 high, 20 wide?
    std::function<bool(int, int)> isShadow;
    friend std::ostream& operator<<(std::ostream& os, const ShadowCase& s) {
        return os << "shadow type " << s.shadowType;
    }
};

class Shadows : public ToolkitTest, public ::testing::WithParamInterface<ShadowCase> {};

// Checks the whole screen around the window, not just the shadow, so a shadow that is too long or
// shifted fails as surely as a missing one. The window is opened without animation and holds no
// text.
TEST_P(Shadows, ShadowIsBlackBlanksAndClosingRestoresEveryCoveredCell) {
    const ShadowCase& s = GetParam();
    fillPattern();
    const CellGrid start = tk.pc.cells();
    OpenWindow(tk, 5, 10, 4, 20, 0x1F, 2, s.shadowType, 0);
    for (int r = 1; r <= 25; ++r) {
        for (int c = 1; c <= 80; ++c) {
            // Rows 5 to 8 and columns 10 to 29 are the window itself. They are skipped here
            // because the Frames suite covers what a frame looks like; the restore check below
            // still includes them.
            const bool window = r >= 5 && r <= 8 && c >= 10 && c <= 29;
            if (window) {
                continue;
            }
            // A shadow cell loses both its character and its colours, so closing can only bring it
            // back from saved cells. Anything else must still hold the pattern.
            const Cell want = s.isShadow(r, c) ? Cell{' ', 0x00} : before(start, r, c);
            // ASSERT ends the case at the first wrong cell; a shifted shadow would otherwise
            // report dozens of them.
            ASSERT_EQ(screen.at(r, c), want)
                << "shadow " << s.shadowType << " at " << r << "," << c;
        }
    }
    CloseWindow(tk);
    EXPECT_EQ(screen.cells(), start);
    EXPECT_EQ(tk.windows.depth(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, Shadows,
    ::testing::Values(
        ShadowCase{0, [](int, int) { return false; }},
        // two columns on the left from the second row, the row below from two columns left
        ShadowCase{1,
                   [](int r, int c) {
                       // The lower strip is as wide as the window, 20 cells, but moved two to the
                       // left: columns 8 to 27 instead of 10 to 29.
                       return (r >= 6 && r <= 8 && (c == 8 || c == 9)) ||
                              (r == 9 && c >= 8 && c <= 27);
                   }},
        // two columns on the right from the second row, the row below shifted two right
        ShadowCase{2, [](int r, int c) {
                       // The mirror image: the lower strip covers columns 12 to 31, and its last
                       // two cells continue the strip on the right.
                       return (r >= 6 && r <= 8 && (c == 30 || c == 31)) ||
                              (r == 9 && c >= 12 && c <= 31);
                   }}));

// The three windows overlap, so each has to save the screen including the windows, shadows and
// texts below it. The copies are taken after the text is written, which means a close must bring
// back the contents of the lower window and not only its frame. The first two open with the
// animation, so its intermediate steps must not end up in the saved cells.
TEST_F(ToolkitTest, ThreeWindowsClosedOneByOneGiveBackEachEarlierScreen) {
    fillPattern();
    const CellGrid s0 = screen.cells();
    OpenWindow(tk, 8, 10, 10, 60, ColorAttr(15, 1), 3, 2, 1);
    WindowCenter(tk, 1, "-== Orrin Labs ==-");
    const CellGrid s1 = screen.cells();
    OpenWindow(tk, 11, 18, 3, 45, ColorAttr(14, 5), 4, 2, 1);
    WindowCenter(tk, 1, "Placard! v2.2");
    const CellGrid s2 = screen.cells();
    OpenWindow(tk, 6, 5, 15, 30, ColorAttr(15, 2), 5, 1, 0);
    WindowTitle(tk, 2, "[ top ]");
    EXPECT_EQ(tk.windows.depth(), 3);

    CloseWindow(tk);
    EXPECT_EQ(screen.cells(), s2);
    CloseWindow(tk);
    EXPECT_EQ(screen.cells(), s1);
    CloseWindow(tk);
    EXPECT_EQ(screen.cells(), s0);
    EXPECT_EQ(tk.windows.depth(), 0);
    // The save pool has to be given back along with the stack entries, or later windows would run
    // out of room.
    EXPECT_EQ(tk.windows.cellsInUse(), 0);
}

// An empty stack is reported on the screen and does not throw. The text starts at the cursor and
// ends its line, so the cursor goes from (3, 1) to (4, 1).
TEST_F(ToolkitTest, ClosingWithNoWindowOpenSaysSoAtTheCursor) {
    tk.pc.color(7, 0);
    tk.pc.locate(3, 1);
    CloseWindow(tk);
    EXPECT_EQ(bytes(3, 1, 20), "NO WINDOW TO REMOVE ");
    EXPECT_EQ(screen.cursor().row, 4);
    EXPECT_EQ(screen.cursor().col, 1);
    EXPECT_EQ(tk.windows.depth(), 0);
}

// discardAll clears only the bookkeeping. The cell at (3, 3) is the top left corner of the second
// window and must still hold its frame character, 218.
TEST_F(ToolkitTest, DiscardingTheStackForgetsWindowsWithoutRestoring) {
    OpenWindow(tk, 2, 2, 5, 5, 0x1F, 1, 0, 0);
    OpenWindow(tk, 3, 3, 5, 5, 0x2F, 1, 0, 0);
    tk.windows.discardAll();
    EXPECT_EQ(tk.windows.depth(), 0);
    EXPECT_EQ(bytes(3, 3, 1), ch(218)); // still on screen
}

// --- Titles and centred lines -------------------------------------------------------------

struct TitleCase {
    // Handed to WindowTitle: 1 to 3 are left, centre and right on the top border, 4 to 6 the same
    // on the bottom one, and other numbers draw nothing.
    int position;
    int row, col; // where the text starts; row 0: nowhere
};

// GoogleTest finds this function by the type of its argument and prefers it when it prints a
// parameter, so it does the job that operator<< does for the other case types.
void PrintTo(const TitleCase& c, std::ostream* os) {
    *os << "position " << c.position;
}

class Titles : public ToolkitTest, public ::testing::WithParamInterface<TitleCase> {};

// The window covers rows 3 to 12 and columns 5 to 74.
TEST_P(Titles, TitlePositionsOnTheBorder) {
    const TitleCase& t = GetParam();
    OpenWindow(tk, 3, 5, 10, 70, 0x1F, 2, 0, 0);
    const CellGrid open = screen.cells();
    WindowTitle(tk, t.position, "0123456789");
    // An unknown position must leave the whole screen as it was, not merely the border.
    if (t.row == 0) {
        EXPECT_EQ(screen.cells(), open);
        return;
    }
    // Reads one cell more on either side of the ten characters: the border has to run right up to
    // the title, with no blanks added around it.
    EXPECT_EQ(bytes(t.row, t.col - 1, 12), ch(205) + "0123456789" + ch(205));
    EXPECT_EQ(attrs(t.row, t.col, 10), attrRun(0x1F, 10));
}

// For the ten characters, the left title starts at 5 + 2 = 7, the centred one at (5 + 74) / 2 - 5
// = 34, and the right one at 63 so that it ends at 72, two before the corner.
INSTANTIATE_TEST_SUITE_P(Windows, Titles,
                         ::testing::Values(TitleCase{1, 3, 7}, TitleCase{2, 3, 34},
                                           TitleCase{3, 3, 63}, TitleCase{4, 12, 7},
                                           TitleCase{5, 12, 34}, TitleCase{6, 12, 63},
                                           TitleCase{7, 0, 0}, TitleCase{0, 0, 0}));

TEST_F(ToolkitTest, WindowCenterCentresInTheInterior) {
    OpenWindow(tk, 8, 10, 10, 60, ColorAttr(15, 1), 3, 2, 0);
    WindowCenter(tk, 1, "-== Orrin Labs ==-");
    // interior columns 11..68: 20 blanks either side of the 18 characters
    EXPECT_EQ(bytes(9, 10, 60), ch(186) + sp(20) + "-== Orrin Labs ==-" + sp(20) + ch(186));
    // The text starts at column 11 + 20 = 31 and takes the attribute the window was opened with,
    // ColorAttr(15, 1), which is 0x1F.
    EXPECT_EQ(attrs(9, 31, 18), attrRun(0x1F, 18));
}

// Texts longer than the window keep their beginning inside it: the frame and everything
// outside stay as drawn, so that closing gives back the screen exactly.
struct LongTextCase {
    int position; // WindowTitle's; 0: WindowCenter on line 1, -1: WindowCenter on the border
    int row, col; // where the cut text starts
    int length;   // how much of it shows
    friend std::ostream& operator<<(std::ostream& os, const LongTextCase& c) {
        return os << "position " << c.position;
    }
};

class LongTexts : public ToolkitTest, public ::testing::WithParamInterface<LongTextCase> {};

// Builds the expected screen from the opened window plus the visible part of the text, then
// compares all cells, so one character too many on the frame or outside it fails. For the centred
// title the middle is (20 + 49) / 2 = 34: 28 characters would start at column 20, on the corner,
// while 27 start at 21, so 27 is the longest that fits.
TEST_P(LongTexts, StayInsideTheWindow) {
    const LongTextCase& c = GetParam();
    const std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghij"; // 46
    fillPattern();
    // This local hides the helper function of the same name for the rest of the test.
    const CellGrid before = screen.cells();
    OpenWindow(tk, 3, 20, 5, 30, 0x1F, 1, 0, 0); // inside: columns 21..48, rows 4..6
    const CellGrid open = screen.cells();
    if (c.position > 0) {
        WindowTitle(tk, c.position, text);
    } else {
        WindowCenter(tk, c.position == 0 ? 1 : 0, text);
    }
    CellGrid expected = open;
    for (int i = 0; i < c.length; ++i) {
        expected[static_cast<std::size_t>((c.row - 1) * 80 + c.col - 1 + i)] =
            platform::Cell{static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]), 0x1F};
    }
    EXPECT_EQ(screen.cells(), expected);
    CloseWindow(tk);
    // Text that had run past the window would lie outside the saved cells and stay behind after
    // closing.
    EXPECT_EQ(screen.cells(), before);
}

// A 30-wide window at column 20: 28 columns inside the frame, 27 from column 22 for a title
// that starts two cells in; centred texts are cut until they fit where they are centred.
INSTANTIATE_TEST_SUITE_P(Windows, LongTexts,
                         ::testing::Values(LongTextCase{1, 3, 22, 27}, LongTextCase{2, 3, 21, 27},
                                           LongTextCase{3, 3, 21, 27}, LongTextCase{4, 7, 22, 27},
                                           LongTextCase{5, 7, 21, 27}, LongTextCase{6, 7, 21, 27},
                                           LongTextCase{0, 4, 21, 28}, LongTextCase{-1, 3, 20, 0}));

TEST_F(ToolkitTest, AWindowWithoutAFrameTakesTextToItsEdges) {
    OpenWindow(tk, 3, 20, 5, 30, 0x1F, 0, 0, 0);
    WindowCenter(tk, 0, std::string(40, 'x'));
    EXPECT_EQ(bytes(3, 19, 32), ch(' ') + std::string(30, 'x') + ch(' '));
}

// --- The opening animation ----------------------------------------------------------------

struct Geometry {
    int row, col, height, width, frameType, shadowType;
    friend std::ostream& operator<<(std::ostream& os, const Geometry& g) {
        return os << "window " << g.row << "," << g.col << " " << g.height << "x" << g.width
                  << " frame " << g.frameType << " shadow " << g.shadowType;
    }
};

// This class hides the enumeration of the same name from the toolkit namespace, so tests further
// down have to write toolkit::Explode.
class Explode : public ToolkitTest, public ::testing::WithParamInterface<Geometry> {};

// Opens the same window on two screens, at once on one and animated on the other, and requires the
// same final picture. The plain screen thus serves as the expected value, and no geometry needs a
// hand-written one.
TEST_P(Explode, EndsWithThePlainOpensPictureShownStepByStepInUnderAFifthOfASecond) {
    const Geometry& g = GetParam();
    platform::HeadlessBackend plainScreen;
    Toolkit plain(plainScreen, kPlacardProfile);
    fillPattern();
    // Copies the pattern, all 25 x 80 = 2000 cells, so that both windows open over the same
    // background.
    for (int i = 0; i < 2000; ++i) {
        plain.pc.setCell(i, tk.pc.cell(i));
    }
    OpenWindow(plain, g.row, g.col, g.height, g.width, 0x5E, g.frameType, g.shadowType, 0);
    // Recording starts after the pattern has been shown, so the list holds only pictures made by
    // the opening.
    screen.keepFrames = true;
    OpenWindow(tk, g.row, g.col, g.height, g.width, 0x5E, g.frameType, g.shadowType, 1);
    EXPECT_EQ(screen.cells(), plainScreen.cells());
    // Every step that changed the picture was shown (steps too small to draw change nothing),
    // with a pause between steps.
    EXPECT_LE(screen.frames().size(), screen.pauses().size() + 1);
    // Several pictures are demanded only of windows over 4 rows high whose last row, row + height
    // - 1, is at most 25. Low windows have too few drawable steps to rely on, and the 400-row one
    // is left out by the second condition.
    if (g.height > 4 && g.row + g.height <= 26) {
        EXPECT_GT(screen.frames().size(), 1U);
    }
    // Two equal pictures in a row would mean that a step which changed nothing was presented
    // anyway.
    for (std::size_t i = 1; i < screen.frames().size(); ++i) {
        EXPECT_NE(screen.frames()[i], screen.frames()[i - 1]) << "frame " << i;
    }
    // The pauses are added up rather than timed, so the result does not depend on the speed of the
    // machine.
    const int total = std::accumulate(screen.pauses().begin(), screen.pauses().end(), 0);
    EXPECT_LT(total, 200);
    EXPECT_TRUE(plainScreen.pauses().empty());
}

INSTANTIATE_TEST_SUITE_P(Windows, Explode,
                         ::testing::Values(Geometry{8, 10, 10, 60, 3, 2},
                                           Geometry{11, 18, 3, 45, 4, 2},
                                           Geometry{8, 10, 11, 65, 3, 1},
                                           Geometry{10, 20, 4, 40, 2, 1},
                                           Geometry{1, 1, 24, 80, 1, 0},
                                           Geometry{2, 30, 22, 9, 5, 0}, Geometry{5, 5, 4, 4, 0, 2},
                                           // taller than the screen: the cells below row 25 drop
                                           Geometry{1, 40, 400, 3, 1, 0}));

TEST_F(ToolkitTest, ExplodeGrowsFromTheCentreInEightStepsForTheOpeningWindow) {
    tk.pc.presentNow();
    screen.keepFrames = true;
    OpenWindow(tk, 8, 10, 10, 60, 0x1F, 3, 2, 1);
    // Eight steps, seven pauses between them; the first step is too small to draw.
    EXPECT_EQ(screen.pauses().size(), 7U);
    // ASSERT, because the first recorded picture is read next and must exist.
    ASSERT_EQ(screen.frames().size(), 7U);
    // Step 2: rows 11..14, columns 32..47.
    const CellGrid& step2 = screen.frames()[0];
    // The corners 214, 183 and 211 belong to frame type 3, so the growing box already has the
    // final border. It shares the centre of the finished window: rows 11 to 14 and 8 to 17 both
    // centre on 12.5, columns 32 to 47 and 10 to 69 on 39.5.
    EXPECT_EQ(before(step2, 11, 32).ch, 214);
    EXPECT_EQ(before(step2, 11, 47).ch, 183);
    EXPECT_EQ(before(step2, 14, 32).ch, 211);
    // The top left corner of the finished window is not reached yet at this step.
    EXPECT_EQ(before(step2, 8, 10).ch, ' ');
}

// The switch in tk.pc overrides the 1 that asks for the animation: no pauses, and a single
// presentation that already shows the finished frame.
TEST_F(ToolkitTest, AnimationSwitchedOffOpensAtOnce) {
    tk.pc.animateWindows = false;
    tk.pc.presentNow();
    const int presents = screen.presentCount();
    OpenWindow(tk, 8, 10, 10, 60, 0x1F, 3, 2, 1);
    EXPECT_TRUE(screen.pauses().empty());
    EXPECT_EQ(screen.presentCount(), presents + 1);
    EXPECT_EQ(bytes(8, 10, 1), ch(214));
}

// --- Capacity -----------------------------------------------------------------------------

struct CapacityCase {
    const char* name;
    Profile profile;
    // How many windows the stack holds at once, whatever their size.
    int windows;
    int fullScreens; // 25 x 80 windows the pool holds
    friend std::ostream& operator<<(std::ostream& os, const CapacityCase& c) {
        return os << c.name;
    }
};

// Does not derive from ToolkitTest, whose toolkit is built with one profile before the parameter
// could choose another.
class Capacity : public ::testing::TestWithParam<CapacityCase> {};

// Fills the stack by number of windows. They are only 3 x 3, so the count runs out long before the
// save pool, and the row wraps after 20 to keep them on the screen.
TEST_P(Capacity, OneWindowTooManyIsRefusedAndChangesNothing) {
    const CapacityCase& c = GetParam();
    platform::HeadlessBackend b;
    Toolkit tk(b, c.profile);
    const CellGrid empty = tk.pc.cells();
    for (int i = 0; i < c.windows; ++i) {
        OpenWindow(tk, 1 + i % 20, 1 + i, 3, 3, 0x1F, 1, 0, 0);
    }
    const CellGrid full = tk.pc.cells();
    // Caught by hand instead of with EXPECT_THROW because the message is checked as well: it has
    // to name the limit, 15 or 30.
    try {
        OpenWindow(tk, 20, 60, 3, 3, 0x4F, 2, 0, 0);
        FAIL() << "window " << c.windows + 1 << " was opened";
    } catch (const WindowStackFull& e) {
        EXPECT_NE(std::string(e.what()).find(std::to_string(c.windows)), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(tk.windows.depth(), c.windows);
    EXPECT_EQ(tk.pc.cells(), full);
    // Closing everything proves that the refused window left no entry behind and that the saved
    // cells of the others are intact.
    while (tk.windows.depth() > 0) {
        CloseWindow(tk);
    }
    EXPECT_EQ(tk.pc.cells(), empty);
}

// The opposite limit: 6 or 9 full screens are well below the 15 or 30 windows allowed, so only the
// pool can refuse the next one.
TEST_P(Capacity, ASavePoolTooSmallIsRefusedAndChangesNothing) {
    const CapacityCase& c = GetParam();
    platform::HeadlessBackend b;
    Toolkit tk(b, c.profile);
    for (int i = 0; i < c.fullScreens; ++i) {
        OpenWindow(tk, 1, 1, 25, 80, ColorAttr(i % 16, 1), 1 + i % 5, 0, 0);
    }
    // The pool must be used up to the last cell; otherwise the 2 x 2 window below, which needs
    // very few, might still fit.
    EXPECT_EQ(tk.windows.cellsInUse(), c.profile.capacity.cells);
    const CellGrid full = tk.pc.cells();
    EXPECT_THROW(OpenWindow(tk, 10, 10, 2, 2, 0x4F, 0, 0, 0), WindowStackFull);
    EXPECT_EQ(tk.windows.depth(), c.fullScreens);
    EXPECT_EQ(tk.pc.cells(), full);
}

// 100000 x 100000 is 10,000,000,000, more than a 32-bit int can hold. The size therefore has to be
// judged without wrapping round to a small number that would seem to fit the pool.
TEST_P(Capacity, AWindowOfAbsurdSizeIsRefusedWithoutOverflow) {
    platform::HeadlessBackend b;
    Toolkit tk(b, GetParam().profile);
    EXPECT_THROW(OpenWindow(tk, 1, 1, 100000, 100000, 0x1F, 1, 2, 0), WindowStackFull);
    EXPECT_EQ(tk.windows.depth(), 0);
}

// The function at the end turns the case name into the suffix of the test name. GoogleTest wants
// these suffixes unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Windows, Capacity,
                         ::testing::Values(CapacityCase{"placard", kPlacardProfile, 15, 6},
                                           CapacityCase{"framesmith", kFramesmithProfile, 30, 9}),
                         [](const auto& p) { return std::string(p.param.name); });

// --- Notices ------------------------------------------------------------------------------

std::string bytesOf(const CellGrid& g, int row, int col, int width) {
    // Does for a recorded picture what bytes() of the fixture does for the current screen, which
    // by then may show something else.
    std::string out;
    for (int c = col; c < col + width; ++c) {
        out.push_back(static_cast<char>(before(g, row, c).ch));
    }
    return out;
}

// The window as OpenWindow draws it, its titles centred on the borders and each line centred
// on its own line inside; keys up to Esc are taken (a trapped key runs its handler), and the
// screen comes back as it was.
// A window value comes as one picture: frame, shadow, its six border texts where WindowTitle
// puts them, and its lines centred inside.
TEST_F(ToolkitTest, AWindowValueOpensWithItsTitlesAndLinesAsOnePicture) {
    screen.keepFrames = true;
    fillPattern();
    tk.pc.present();
    // Counted after the pattern has been presented, so the difference below is due to OpenWindow
    // alone.
    const std::size_t before = screen.frames().size();
    OpenWindow(tk, {.row = 3,
                    .col = 5,
                    .height = 5,
                    .width = 30,
                    .attr = 0x1F,
                    .frame = Frame::Double,
                    .shadow = Shadow::Right,
                    .topLeft = "a",
                    .top = "bb",
                    .topRight = "c",
                    .lines = {{1, "one"}, {3, "three"}},
                    .bottomLeft = "d",
                    .bottom = "ee",
                    .bottomRight = "f"});
    EXPECT_EQ(screen.frames().size(), before + 1);
    // Columns 5 to 34. Top and bottom: a text at column 7, one centred from (5 + 34) / 2 - 1 = 18,
    // one ending 2 before the right corner (column 32); lines from (5 + 35) / 2 - length / 2.
    EXPECT_EQ(bytes(3, 5, 30), ch(201) + rep(205, 1) + "a" + rep(205, 10) + "bb" + rep(205, 12) +
                                   "c" + rep(205, 1) + ch(187));
    EXPECT_EQ(bytes(7, 5, 30), ch(200) + rep(205, 1) + "d" + rep(205, 10) + "ee" + rep(205, 12) +
                                   "f" + rep(205, 1) + ch(188));
    // "one" starts at 20 - 1 = 19, leaving 13 blanks before it and 12 after; "three" starts at 20
    // - 2 = 18, leaving 12 and 11. Row 5 has no entry in lines and stays blank.
    EXPECT_EQ(bytes(4, 5, 30), ch(186) + sp(13) + "one" + sp(12) + ch(186));
    EXPECT_EQ(bytes(5, 5, 30), ch(186) + sp(28) + ch(186));
    EXPECT_EQ(bytes(6, 5, 30), ch(186) + sp(12) + "three" + sp(11) + ch(186));
    // Column 35 is the first to the right of the window, and row 4 is the window's second row,
    // where a right-hand shadow begins.
    EXPECT_EQ(screen.at(4, 35).attr, 0); // the shadow
    EXPECT_EQ(tk.windows.depth(), 1);
}

TEST_F(ToolkitTest, ANoticeShowsItsTitlesAndLinesUntilEscThenPutsTheScreenBack) {
    screen.keepFrames = true;
    fillPattern();
    const CellGrid pattern = tk.pc.cells();
    // Counts the runs of the F1 handler, which has to work while the notice is waiting for its
    // key.
    int helped = 0;
    tk.pc.setKeyTrap(1, [&helped] { ++helped; });
    tk.pc.armKeyTrap(1, true);
    // The notice swallows "a" and Enter, lets F1 run its handler and ends at Esc. The "x" must
    // stay in the queue, where GetKey finds it at the end.
    screen.type("a{F1}{Enter}{Esc}x");
    ShowNotice(tk, {.row = 5,
                    .col = 10,
                    .height = 6,
                    .width = 30,
                    .attr = 0x4F,
                    .frame = Frame::Single,
                    .shadow = Shadow::None,
                    .explode = toolkit::Explode::Off,
                    .top = "[ T ]",
                    .lines = {{1, "Hello"}, {3, "Bye"}},
                    .bottom = "[ Esc ]"});
    // The notice comes as one picture, after the pattern.
    ASSERT_GE(screen.frames().size(), 3U);
    // Picture 0 is the pattern, presented by fillPattern while recording was already on; picture 1
    // is the complete notice.
    const CellGrid& shown = screen.frames()[1];
    // The window spans columns 10 to 39, so "[ T ]" starts at (10 + 39) / 2 - 2 = 22, after the
    // corner and 11 border characters.
    EXPECT_EQ(bytesOf(shown, 5, 10, 30), ch(218) + rep(196, 11) + "[ T ]" + rep(196, 12) + ch(191));
    EXPECT_EQ(bytesOf(shown, 6, 10, 30), ch(179) + sp(12) + "Hello" + sp(11) + ch(179));
    EXPECT_EQ(bytesOf(shown, 7, 10, 30), ch(179) + sp(28) + ch(179));
    EXPECT_EQ(bytesOf(shown, 8, 10, 30), ch(179) + sp(13) + "Bye" + sp(12) + ch(179));
    EXPECT_EQ(bytesOf(shown, 9, 10, 30), ch(179) + sp(28) + ch(179));
    EXPECT_EQ(bytesOf(shown, 10, 10, 30),
              ch(192) + rep(196, 10) + "[ Esc ]" + rep(196, 11) + ch(217));
    for (int r = 5; r <= 10; ++r) {
        for (int c = 10; c < 40; ++c) {
            EXPECT_EQ(before(shown, r, c).attr, 0x4F) << r << "," << c;
        }
    }
    EXPECT_EQ(helped, 1);
    EXPECT_EQ(screen.frames().back(), pattern);
    EXPECT_EQ(tk.windows.depth(), 0);
    EXPECT_EQ(GetKey(tk), "x");
}

// A notice that ends a dialogue closes the dialogue's windows with its own, in one picture.
TEST_F(ToolkitTest, ANoticeClosesTheWindowsUnderItThatCloseWithIt) {
    screen.keepFrames = true;
    fillPattern();
    const CellGrid pattern = tk.pc.cells();
    OpenWindow(tk, 2, 2, 10, 40, 0x1F, Frame::Double, Shadow::Right, toolkit::Explode::Off);
    OpenWindow(tk, 4, 4, 10, 40, 0x2F, Frame::Single, Shadow::Left, toolkit::Explode::Off);
    // Taken once both dialogue windows are up, so only the pictures of the notice itself are
    // counted from here.
    const std::size_t before = screen.frames().size();
    screen.type("{Esc}");
    // The last argument, 2, is the number of windows under the notice that close together with it.
    ShowNotice(tk,
               {.row = 10,
                .col = 5,
                .height = 4,
                .width = 70,
                .attr = 0x4F,
                .frame = Frame::Double,
                .shadow = Shadow::Right,
                .explode = toolkit::Explode::Off,
                .lines = {{1, "PATH MUST BE ENTERED!"}}},
               2);
    // One picture for the notice appearing and one for all three windows going; closing them one
    // at a time would add more.
    ASSERT_EQ(screen.frames().size(), before + 2);
    EXPECT_EQ(screen.frames().back(), pattern);
    EXPECT_EQ(tk.windows.depth(), 0);
}

} // namespace
} // namespace toolkit_tests
