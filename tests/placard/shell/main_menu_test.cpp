/*
 * Drives the full-screen program with scripted keys and compares the screen it is left on with a
 * picture painted cell by cell. A script normally runs out while the program waits for a key, so
 * run() returns false and the waiting screen can be inspected; true means the program ended by
 * itself. Scripts that start with kDismiss get past the opening windows and begin on menu position
 * 1. The picture helpers paint in layers, main screen first and windows after, so the order of
 * their calls decides what covers what.
 */
#include "tests/placard/shell/shell_fixture.h"

#include <ostream>

namespace shell_tests {
namespace {

using placard::SettingsFile;

// The two opening windows over the main screen.
Picture openingScreen(Picture p) {
    // The larger window must be painted first. The smaller one covers rows 11 to 13, and its
    // shadow falls in columns 63 and 64 and on row 14, still inside the larger window, whose blank
    // filling would wipe both out.
    p.window(8, 10, 10, 60, attr(15, 1), 3, 2);
    p.windowLine(9, 10, 60, "-== Orrin Labs ==-", attr(15, 1));
    p.window(11, 18, 3, 45, attr(14, 5), 4, 2);
    p.windowLine(12, 18, 45, "Placard! v2.2", attr(14, 5));
    return p;
}

class MainMenuTest : public ShellTest {};

TEST_F(MainMenuTest, FirstRunShowsTheOpeningWindowsAndCreatesTheFiveFiles) {
    EXPECT_FALSE(run(""));
    expectScreen(openingScreen(mainScreen()));
    EXPECT_FALSE(screen.cursor().visible);
    // The start-up sweep: a step of 76..100 Hz from 37 Hz up to 1037 Hz, a tenth of a tick each.
    const auto& tones = screen.tones();
    // This has to stop the test, because tones[1] is read below. Ten is a safe floor: even the
    // widest step, 100 Hz, gives 11 tones (37, 137 and so on to 1037).
    ASSERT_GE(tones.size(), 10U);
    EXPECT_EQ(tones.front(), (platform::HeadlessBackend::Tone{37, 0.1}));
    const int step = tones[1].hz - tones[0].hz;
    EXPECT_GE(step, 76);
    EXPECT_LE(step, 100);
    EXPECT_LE(tones.back().hz, 1037);
    for (const SettingsFile f : placard::kAllSettingsFiles) {
        EXPECT_EQ(file(placard::fileName(f)), defaults(f)) << placard::fileName(f);
    }
}

TEST_F(MainMenuTest, AKeyDismissesTheOpeningWindowsAndTheMenuStandsOnConfig) {
    // F1 is no help yet: it dismisses the windows like any key.
    EXPECT_FALSE(run("{F1}{wait}"));
    expectScreen(menuWaiting(1));
}

// Both keys are typed before the program starts. If only the x were consumed, {Right} would move
// the menu to position 2 instead of leaving it on 1.
TEST_F(MainMenuTest, ASecondKeyAlreadyTypedGoesWithTheFirst) {
    EXPECT_FALSE(run("x{Right}"));
    expectScreen(menuWaiting(1));
}

// One key script and the menu position, 1 to 6, it must end on. The stream operator lets
// GoogleTest name a failing case by its keys.
struct Move {
    std::string keys;
    int position;
    friend std::ostream& operator<<(std::ostream& os, const Move& m) { return os << m.keys; }
};

class MenuMoves : public MainMenuTest, public ::testing::WithParamInterface<Move> {};

TEST_P(MenuMoves, BoxAndStatusLineFollowTheSelection) {
    EXPECT_FALSE(run(std::string(kDismiss) + GetParam().keys));
    expectScreen(menuWaiting(GetParam().position));
    EXPECT_EQ(ctx.menuPosition, GetParam().position);
    EXPECT_EQ(ctx.tk.windows.depth(), 2); // the colour settings and the box, nothing else
}

// The positions form a ring: five steps right reach 6, a sixth returns to 1, and one step left
// from 1 gives 6. The digits 6 and 4 act as Right and Left. A letter, Down, Up and Home leave the
// selection where it was.
INSTANTIATE_TEST_SUITE_P(Positions, MenuMoves,
                         ::testing::Values(Move{"{Right}", 2}, Move{"{Right*2}", 3},
                                           Move{"{Right*3}", 4}, Move{"{Right*4}", 5},
                                           Move{"{Right*5}", 6}, Move{"{Left}", 6},
                                           Move{"{Right*6}", 1}, Move{"{Left*2}", 5}, Move{"6", 2},
                                           Move{"4", 6}, Move{"{Right}a", 2},
                                           Move{"{Right}{Down}{Up}{Home}", 2},
                                           Move{"{Right}{Left}", 1}));

// The quit confirmation over the main loop: the box is gone, the status line stays.
Picture quitWindow(int pos) {
    // Built up from the main screen instead of from menuWaiting(pos), which would bring the
    // highlighted box along. Only row 24 is copied from there, so pos affects nothing but the
    // status text.
    Picture p = ShellTest::mainScreen();
    ShellTest::colourWindow(p);
    const Picture waiting = ShellTest::menuWaiting(pos);
    for (int c = 1; c <= 80; ++c) {
        p.at(24, c) = waiting.at(24, c);
    }
    p.window(5, 20, 3, 40, attr(15, 4), 1, 2);
    p.windowLine(6, 20, 40, "Quit? (Y/N/Esc)", attr(15, 4));
    return p;
}

TEST_F(MainMenuTest, EscAndQuitAskForConfirmation) {
    EXPECT_FALSE(run(std::string(kDismiss) + "{Right}{Esc}"));
    expectScreen(quitWindow(2));
}

// One step left from position 1 wraps to 6, Quit, so Enter there must lead to the same window that
// Esc opens from any position tested.
TEST_F(MainMenuTest, QuitCommandAsksTheSame) {
    EXPECT_FALSE(run(std::string(kDismiss) + "{Left}{Enter}"));
    expectScreen(quitWindow(6));
}

// What is typed at the confirmation, and whether run() must then report a normal end.
struct Answer {
    std::string keys;
    bool quits;
    friend std::ostream& operator<<(std::ostream& os, const Answer& a) { return os << a.keys; }
};

class QuitAnswers : public MainMenuTest, public ::testing::WithParamInterface<Answer> {};

// Esc is pressed on position 3 so that a refusal can be told from a restart: a menu that lost its
// place would stand on 1. A bare Enter counts as a refusal, so there is no default yes.
TEST_P(QuitAnswers, OnlyYEndsTheProgram) {
    const bool quit = run(std::string(kDismiss) + "{Right*2}{Esc}" + GetParam().keys);
    EXPECT_EQ(quit, GetParam().quits);
    if (GetParam().quits) {
        Picture cleared;
        cleared.fill(1, 1, 25, 80, ' ', attr(7, 0));
        expectScreen(cleared);
    } else {
        expectScreen(menuWaiting(3)); // the same command still selected
    }
}

INSTANTIATE_TEST_SUITE_P(Confirmation, QuitAnswers,
                         ::testing::Values(Answer{"Y", true}, Answer{"y", true}, Answer{"N", false},
                                           Answer{"{Esc}", false}, Answer{"{Enter}", false}));

// A help page as drawn over any screen: white on green, double sides, shadow to the left.
struct HelpPage {
    int width;
    std::string top;
    std::vector<std::pair<int, std::string>> lines;
    std::string bottom;
};

// The trailing blanks in the texts matter, because each line is centred by its length. On page 1
// the lines are 52 characters long and start at column 42 - 26 = 16; the first one without its
// blanks would be 42 long and start at column 21.
std::vector<HelpPage> helpPages() {
    const std::string enter = ch(17) + ch(196) + ch(217);
    return {
        {65,
         " >>> Main Menu Options <<< ",
         {{2, "Configure - Set Path\\Filename for bulletin          "},
          {3, "Colors    - Select colors for bulletin.             "},
          {4, "Banner    - Enter your bulletin banner line.        "},
          {5, "Bulletin  - Using your editor, enter bulletin text. "},
          {6, "Generate  - Select style and generate bulletin.     "},
          {8, "Quit      - Exit to MS-DOS (confirmation required). "}},
         " { --More-- Press Esc } "},
        {60,
         ">>> HELP WINDOW - Page 2 <<<",
         {{2, "Use  the  cursor  keys (" + ch(27) + "  " + ch(26) + ")  to  choose a menu"},
          {3, "option.  Press  Enter (" + enter + ") for additional items"},
          {4, "for you to make a selection from. If a pull-down"},
          {5, "menu  is  displayed  for  you,  please  use  the"},
          {6, "cursor up / down  keys (" + ch(24) + " " + ch(25) + ") to  navigate.  When"},
          {7, "the   highlight  bar   is  on   your  selection,"},
          {8, "press the Enter key (" + enter + ") to activate selection."}},
         " [ --More-- Press Esc ] "},
        {60,
         ">>> HELP WINDOW - Page 3 <<<",
         {{2, "When entering information using Placard's editor, the   "},
          {3, "following keys are active:                               "},
          {4, "Ctrl-END - Erase Line                                    "},
          {5, "Home     - Move to beginning of line                     "},
          {6, "End      - Move to end of line                           "},
          {7, "Ins      - Toggle Insert/Overwrite mode                  "},
          {8, "In Insert mode, default answers must be DELeted to change"}},
         " [ Last Page - Press Esc ] "},
    };
}

Picture helpPicture(const HelpPage& page) {
    Picture p;
    const int a = attr(15, 2);
    p.window(8, 10, 11, page.width, a, 3, 1);
    // Titles are centred up to the window's last column, while windowLine goes one column further.
    // At width 60 that means (10 + 69) / 2 = 39 for a title and (10 + 70) / 2 = 40 for a line, so
    // the two calls are not interchangeable.
    p.centred(8, 10, 10 + page.width - 1, page.top, a);
    for (const auto& [line, text] : page.lines) {
        p.windowLine(8 + line, 10, page.width, text, a);
    }
    p.centred(18, 10, 10 + page.width - 1, page.bottom, a);
    return p;
}

class HelpPages : public MainMenuTest, public ::testing::WithParamInterface<int> {};

// Over the banner form, with a text half typed: each Esc turns a page.
TEST_P(HelpPages, ShowOverAFieldPageByPage) {
    const int page = GetParam();
    // Goes to Banner, opens its form, types part of a text and then asks for help. F1 brings up
    // page 1, so page n needs n - 1 further Escs.
    std::string keys = std::string(kDismiss) + "{Right*2}{Enter}Hot{F1}";
    for (int i = 1; i < page; ++i) {
        keys += "{Esc}";
    }
    EXPECT_FALSE(run(keys + "x{Enter}")); // Enter and letters do not turn a page
    const HelpPage hp = helpPages()[static_cast<std::size_t>(page - 1)];
    const Picture want = helpPicture(hp);
    // Only the page and its shadow are compared, as the picture is blank elsewhere and does not
    // hold the form underneath.
    expectRows(want, 8, 18, 10, hp.width); // the window
    expectRows(want, 9, 19, 8, 2);         // its shadow on the left
    expectRows(want, 19, 19, 8, hp.width); // and below
}

INSTANTIATE_TEST_SUITE_P(Pages, HelpPages, ::testing::Values(1, 2, 3));

// Three Escs close the three pages, and the letters after them join the text typed before F1:
// "Hot" and "ter" are stored as "Hotter". The OVR mark stays on the bottom row once the field is
// left.
TEST_F(MainMenuTest, AfterTheLastPageTheFieldGoesOnWithItsText) {
    EXPECT_FALSE(run(std::string(kDismiss) + "{Right*2}{Enter}Hot{F1}{Esc*3}ter{Enter}"));
    EXPECT_EQ(file("PLACARD.CFN"), crlfJoin({"Hotter", "> Placard <"}));
    Picture back = menuWaiting(3);
    expectScreen(indicator(back, "OVR", attr(14, 1)));
}

// The third Esc has to be used up by the last page. If it reached the menu, the quit confirmation
// would be open instead.
TEST_F(MainMenuTest, HelpOverTheMenuLeavesItAsItWas) {
    EXPECT_FALSE(run(std::string(kDismiss) + "{Right}{F1}{Esc*3}"));
    expectScreen(menuWaiting(2));
}

// The Config pull-down and the Configure sub-menu hang from row 3, column 1.
Picture configMenus(int count, int width, const std::vector<std::string>& items) {
    Picture p = ShellTest::mainScreen();
    // Two border rows are added to the item count. With 2 items the window takes rows 3 to 6 and
    // its shadow row 7; with width 24 the shadow ends in column 26. The ranges the callers compare
    // follow from this.
    p.window(3, 1, count + 2, width, attr(14, 1), 4, 2);
    for (std::size_t i = 0; i < items.size(); ++i) {
        p.centred(4 + static_cast<int>(i), 1, 1 + width, items[i], attr(14, 1));
    }
    // The selection bar wipes the inside of the row, first item included, so that item is written
    // again in the bar's colours. The list must therefore hold at least one item.
    p.fill(4, 2, 1, width - 2, ' ', attr(15, 5));
    p.centred(4, 1, 1 + width, items[0], attr(15, 5));
    return p;
}

TEST_F(MainMenuTest, ConfigPullDown) {
    EXPECT_FALSE(run(std::string(kDismiss) + "{Enter}"));
    expectRows(configMenus(2, 24, {"Configure Placard", "DOS Shell          "}), 3, 7, 1, 26);
}

TEST_F(MainMenuTest, ConfigureSubMenu) {
    EXPECT_FALSE(run(std::string(kDismiss) + "{Enter}{Enter}"));
    expectRows(
        configMenus(3, 26, {"Main Configuration", "Select Editor     ", "External Styles   "}), 3,
        8, 1, 28);
}

// The first Esc closes the pull-down, the second the sub-menu. One Esc is enough to get from the
// sub-menu to the main menu; falling back to the pull-down would leave it on the screen and fail
// the comparison.
TEST_F(MainMenuTest, EscInEitherConfigMenuReturnsToTheMainMenu) {
    EXPECT_FALSE(run(std::string(kDismiss) + "{Enter}{Esc}{Enter}{Enter}{Esc}"));
    expectScreen(menuWaiting(1));
    EXPECT_TRUE(children.runs().empty());
}

Picture dosShellNotice(Picture p) {
    const int a = attr(7, 1);
    p.window(10, 20, 4, 40, a, 2, 1);
    p.centred(10, 20, 59, ch(180) + " Dos Shell " + ch(195), a);
    p.windowLine(11, 20, 40, "To return to Placard enter EXIT", a);
    p.windowLine(12, 20, 40, "at the Dos prompt.", a);
    p.centred(13, 20, 59, ch(180) + " Press    to activate Shell " + ch(195), a);
    // Fills the gap left in the line above. That text is 30 characters long and starts at column
    // 24, which leaves columns 31 to 34 blank between "Press" and "to"; the two key glyphs go into
    // 32 and 33 in a brighter colour.
    p.text(13, 32, ch(17) + ch(217), attr(9, 1));
    return p;
}

TEST_F(MainMenuTest, DosShellNoticeWaitsForEnter) {
    EXPECT_FALSE(run(std::string(kDismiss) + "{Enter}{Down}{Enter}x{Esc}"));
    // Neither the highlighted CONFIG box nor the pull-down is in this picture: both are gone while
    // the notice stands, and just the status line remains. The x and the Esc in the script must
    // not close the notice or start a shell.
    Picture p = mainScreen();
    colourWindow(p);
    p.fill(24, 1, 1, 80, ' ', attr(14, 1));
    zoomed(p, 24, "Configure Menu, DOS Shell, Directory options.", attr(14, 1));
    expectScreen(dosShellNotice(p));
    EXPECT_TRUE(children.runs().empty());
}

TEST_F(MainMenuTest, DosShellRunsUnderItsHeaderAndTheMainScreenComesBackQuietly) {
    Picture header;
    // Black on black shows nothing, but the frame's glyphs are in the cells that get compared, so
    // it has to be painted.
    header.frame(1, 1, 25, 80, attr(0, 0), 2);
    header.frame(1, 1, 3, 80, attr(14, 1), 2);
    header.text(1, 34, "[  Placard!  ]", attr(14, 1));
    zoomed(header, 2, "Type EXIT <Enter> to return to Placard", attr(14, 1));
    // Runs at the moment the program starts the shell, the one point where the header can be seen.
    // Clearing the sounds here drops the start-up sweep, so the check at the end hears just what
    // is played after the return.
    children.onRun = [&](const platform::RecordingChildProgram::Run&) {
        expectScreen(header);
        EXPECT_EQ(screen.cursor(), (platform::CursorState{5, 1, true, 4, 5}));
        EXPECT_EQ(ctx.tk.windows.depth(), 1); // only the main loop's colour settings
        screen.clearSounds();
    };
    children.status = 127; // whatever the shell ends with
    EXPECT_FALSE(run(std::string(kDismiss) + "{Enter}{Down}{Enter}{Enter}"));
    // Stops the test if no run was recorded, since runs()[0] is read next.
    ASSERT_EQ(children.runs().size(), 1U);
    EXPECT_TRUE(children.runs()[0].shell);
    expectScreen(menuWaiting(1)); // no opening windows
    EXPECT_TRUE(screen.tones().empty());
}

} // namespace
} // namespace shell_tests
