// The terminal backend on a real terminal: the demo program runs in a tmux pane, keys go in by
// `send-keys`, the screen comes back by `capture-pane` (text, and with -e the colours), and
// after the program ends, however it ends, the terminal must be as it was before.
#include "tests/support/tmux_driver.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <string>

#ifndef TOOLKIT_DEMO_PATH
#error "TOOLKIT_DEMO_PATH names the demo program"
#endif

namespace {

using namespace std::chrono_literals;

using testing_support::cellText;
using testing_support::PaneCell;
using testing_support::PaneOptions;

// The demo program in a pane of its own.
class DemoPane : public testing_support::TmuxPane {
public:
    // The base takes a command line, so the path is quoted for the shell and stays one word even
    // if it holds spaces.
    explicit DemoPane(const PaneOptions& o)
        : TmuxPane(testing_support::shellQuoted(TOOLKIT_DEMO_PATH), o) {}
};

// Text of the first screen. The menu is painted after it, so tests that send keys to the menu wait
// for a menu item such as "Enter a name" instead.
constexpr const char* kOpening = "Choose from the menu";

class TerminalPane : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running, so a machine without tmux reports skipped
    // tests and not failures.
    void SetUp() override {
        if (!testing_support::tmuxInstalled()) {
            GTEST_SKIP() << "tmux is not installed";
        }
    }
};

// The screen arrives in steps, so the test waits for the opening text, then the menu, then the red
// bar before it looks at single cells. Rows and columns given to cell() count from 1, while
// lines() is indexed from 0: rows[24] is screen row 25.
TEST_F(TerminalPane, OpeningScreenShowsTheGlyphsAndColours) {
    DemoPane pane({});
    ASSERT_TRUE(pane.waitForText(kOpening)) << pane.text();
    ASSERT_TRUE(pane.waitForText("Enter a name")) << pane.text();
    ASSERT_TRUE(pane.waitFor([&] { return pane.cell(6, 54).bg == 1; })) << "the menu's bar";
    const auto rows = pane.lines();
    // This must stop the test when it fails, because rows[24] is read below.
    ASSERT_GE(rows.size(), 25U);
    // rfind with position 0 can match only at the start of the row, so this is a prefix test.
    EXPECT_EQ(rows[0].rfind("╔═", 0), 0U) << rows[0];
    EXPECT_NE(rows[0].find("[ Toolkit demo ]"), std::string::npos) << rows[0];
    EXPECT_EQ(rows[24].rfind("Video mode 3", 0), 0U) << rows[24];

    // One cell to check. The colours are palette numbers, and the last member goes into the
    // failure message to say which part of the picture is wrong.
    struct Expect {
        int row, col;
        const char* glyph;
        int fg, bg;
        bool bold;
        const char* what;
    };
    // PC blue is ANSI 4 and PC red ANSI 1; bright white is 15 on a terminal of 256 colours.
    const std::array<Expect, 9> expected = {{
        {4, 1, "░", 7, 4, false, "background shade, white on blue"},
        {5, 6, "◄", 15, 4, false, "pointer corner of the welcome window"},
        {5, 7, "═", 15, 4, false, "double top line"},
        {6, 6, "║", 15, 4, false, "double side"},
        {6, 46, " ", 0, 0, false, "shadow right of the window"},
        {5, 52, "╔", 0, 7, false, "menu frame, black on white"},
        {6, 54, " ", 15, 1, false, "highlight bar on the first item, bright white on red"},
        {7, 54, " ", 0, 7, false, "second item without the bar"},
        {1, 1, "╔", 15, 4, false, "menu-bar box"},
    }};
    // The checks in the loop do not stop the test, so one run reports each cell that differs.
    for (const Expect& e : expected) {
        const PaneCell c = pane.cell(e.row, e.col);
        EXPECT_EQ(c.glyph, e.glyph) << e.what << ": " << cellText(c);
        EXPECT_EQ(c.fg, e.fg) << e.what << ": " << cellText(c);
        EXPECT_EQ(c.bg, e.bg) << e.what << ": " << cellText(c);
        EXPECT_EQ(c.bold, e.bold) << e.what << ": " << cellText(c);
    }
    // Bright yellow is brown, 3, plus 8, which gives 11. Blinking is an attribute of its own and
    // leaves the background at plain blue.
    const PaneCell blinking = pane.cell(25, 60); // blinking yellow on blue
    EXPECT_EQ(blinking.glyph, "E") << cellText(blinking);
    EXPECT_EQ(blinking.fg, 11) << cellText(blinking);
    EXPECT_EQ(blinking.bg, 4) << cellText(blinking);
    EXPECT_TRUE(blinking.blink) << cellText(blinking);
    EXPECT_EQ(pane.format("#{cursor_flag}"), "0") << "the menu hides the cursor";
}

// The menu has four items, on rows 6 to 9, and the item with the bar is the one whose background
// is red (1) instead of white (7).
TEST_F(TerminalPane, MenuBarFollowsArrowsAndKeypadDigitsAndWraps) {
    DemoPane pane({});
    ASSERT_TRUE(pane.waitForText("Enter a name")) << pane.text();
    struct Move {
        const char* keys;
        int barRow;
    };
    // Each move starts where the one before ended, so the order of the table matters. From row 6
    // the bar goes 7, 8, 9, wraps to 6, wraps back to 9, then 8, 9 and 8. A move added in the
    // middle shifts the rows expected after it.
    const std::array<Move, 8> moves = {{
        {"Down", 7},
        {"Down", 8},
        {"Down", 9},
        {"Down", 6}, // wraps to the first item
        {"Up", 9},   // and back to the last
        {"KP8", 8},  // keypad 8 moves up
        {"KP2", 9},  // keypad 2 down
        {"Left", 8}, // the arrows across move too
    }};
    for (const Move& m : moves) {
        pane.keys(m.keys);
        // Keys are handled some time after they are sent, so the new row is polled for. Only then
        // are the others checked, which shows that the old bar was taken away.
        EXPECT_TRUE(pane.waitFor([&] { return pane.cell(m.barRow, 54).bg == 1; }))
            << "after " << m.keys << ": " << cellText(pane.cell(m.barRow, 54));
        for (int row = 6; row <= 9; ++row) {
            if (row != m.barRow) {
                EXPECT_EQ(pane.cell(row, 54).bg, 7) << "after " << m.keys << " row " << row;
            }
        }
    }
}

// Takes the first menu item and edits a name in its field, waiting for the screen after each group
// of keys so that a failure points to the step that caused it.
TEST_F(TerminalPane, EntryFieldEditsWithTheTerminalsKeys) {
    DemoPane pane({});
    ASSERT_TRUE(pane.waitForText("Enter a name")) << pane.text();
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitForText("Your name:")) << pane.text();
    // The field starts after the prompt at row 16, column 9 + 11; it is padded with ░ in
    // bright white on red, and the cursor stands in it.
    EXPECT_TRUE(pane.waitFor([&] { return pane.format("#{cursor_flag}") == "1"; }));
    // tmux counts the cursor from 0 and cell() counts from 1, so 15,19 is the same place as row
    // 16, column 20, the first cell of the field.
    EXPECT_EQ(pane.format("#{cursor_y},#{cursor_x}"), "15,19");
    const PaneCell pad = pane.cell(16, 20);
    EXPECT_EQ(pad.glyph, "░") << cellText(pad);
    EXPECT_EQ(pad.fg, 15) << cellText(pad);
    EXPECT_EQ(pad.bg, 1) << cellText(pad);
    // The field opens in overwrite mode, and row 25 shows which mode is on.
    EXPECT_TRUE(pane.waitForLine(25, "OVR")) << pane.lines().back();

    pane.typed("xyz");
    ASSERT_TRUE(pane.waitForLine(16, "xyz")) << pane.text();
    // Three characters typed move the cursor from column 19 to 22.
    EXPECT_EQ(pane.format("#{cursor_y},#{cursor_x}"), "15,22");
    pane.keys("C-End"); // clears the whole field
    ASSERT_TRUE(pane.waitFor([&] { return pane.lines()[15].find("xyz") == std::string::npos; }));
    pane.typed("Lovelace");
    ASSERT_TRUE(pane.waitForLine(16, "Lovelace"));
    // The cursor goes to the start before the mode changes. In overwrite mode "Ada " would replace
    // the first four letters and leave "Ada lace"; in insert mode it pushes the name to the right.
    pane.keys("Home");
    pane.keys("IC"); // insert mode
    ASSERT_TRUE(pane.waitForLine(25, "INS")) << pane.lines().back();
    pane.typed("Ada ");
    ASSERT_TRUE(pane.waitForLine(16, "Ada Lovelace")) << pane.text();
    // Tests both ways to delete. Backspace at the end removes the "e" before the cursor, Left then
    // puts the cursor on the "c", and Delete removes the character under it, which leaves "Ada
    // Lovela".
    pane.keys("End");
    pane.keys("BSpace");
    pane.keys("Left");
    pane.keys("DC");
    ASSERT_TRUE(pane.waitForLine(16, "Ada Lovela")) << pane.text();
    pane.keys("Enter");
    // The exclamation mark directly after the name proves that both deletions took effect, since
    // letters left over would stand between them.
    EXPECT_TRUE(pane.waitForText("Hello, Ada Lovela!")) << pane.text();
    EXPECT_TRUE(pane.waitFor([&] { return pane.format("#{cursor_flag}") == "0"; }));
}

// Opens the demo's key window under several values of TERM and compares the code shown for each
// key. Keys without a character give 0 and a scan code, such as 0,71 for Home. The others give one
// character code: keypad 8 is 56, the digit itself, and é is 130 as in code page 437.
TEST_F(TerminalPane, KeysArriveAsThePcsCodes) {
    struct KeyCase {
        const char* tmuxKey;
        const char* shown;
    };
    const std::array<KeyCase, 35> cases = {{
        {"Home", "Key 0,71"},   {"End", "Key 0,79"},   {"PPage", "Key 0,73"},
        {"NPage", "Key 0,81"},  {"IC", "Key 0,82"},    {"DC", "Key 0,83"},
        {"C-End", "Key 0,117"}, {"Up", "Key 0,72"},    {"Down", "Key 0,80"},
        {"Left", "Key 0,75"},   {"Right", "Key 0,77"}, {"F1", "Key 0,59"},
        {"F2", "Key 0,60"},     {"F3", "Key 0,61"},    {"F4", "Key 0,62"},
        {"F5", "Key 0,63"},     {"F6", "Key 0,64"},    {"F7", "Key 0,65"},
        {"F8", "Key 0,66"},     {"F9", "Key 0,67"},    {"F10", "Key 0,68"},
        {"KP8", "Key 56"},      {"KP2", "Key 50"},     {"KP4", "Key 52"},
        {"KP6", "Key 54"},      {"BSpace", "Key 8"},   {"Enter", "Key 13"},
        {"Tab", "Key 9"},       {"H", "Key 72"},       {"é", "Key 130"},
        {"BTab", "Key 0,15"},   {"M-x", "Key 0,45"}, // Alt+X
        {"S-Up a", "Key 97"}, // a key the PC lacks is dropped whole, not read as Esc
        {"C-s", "Key 19"},    // a key, not a halt of the output
        {"C-q", "Key 17"},
    }};
    // tmux sends its own sequences (Home as ESC[1~, End as ESC[4~) whatever TERM says, so the
    // keys must also come through where the terminfo entry expects others.
    for (const char* term : {"tmux-256color", "xterm-256color", "screen", "vt100"}) {
        DemoPane pane({.term = term});
        ASSERT_TRUE(pane.waitForText("Enter a name")) << term << ": " << pane.text();
        // The bar starts on the first item, so one Down and Enter open the second.
        pane.keys("Down Enter");
        ASSERT_TRUE(pane.waitForText("Press a key")) << term << ": " << pane.text();
        for (const KeyCase& k : cases) {
            // A marker key in between, so that a key shown like the one before still counts.
            pane.keys("z");
            ASSERT_TRUE(pane.waitForLine(16, "Key 122 ")) << term << ": before " << k.tmuxKey;
            pane.keys(k.tmuxKey);
            // The space added after the code makes the match exact: without it "Key 13" for Enter
            // would also be found in "Key 130".
            EXPECT_TRUE(pane.waitForLine(16, std::string(k.shown) + " "))
                << term << ": " << k.tmuxKey << " shows " << pane.lines()[15];
        }
        // Escape is also the first byte of the sequences that other keys send, so the program has
        // to recognise it when nothing follows.
        pane.keys("Escape");
        EXPECT_TRUE(pane.waitFor([&] {
            return pane.text().find("Press a key") == std::string::npos &&
                   pane.text().find("Key ") == std::string::npos;
        })) << term
            << ": Esc, arriving on its own, closes the window";
    }
}

// The checks shared by the tests that end the program. The caller first makes it end, then passes
// the whole exit line expected and a label for the messages. An ASSERT here leaves only this
// function, not the test that called it.
void expectRestored(const DemoPane& pane, const std::string& rc, const char* how) {
    // The exit comes first, because the checks below would otherwise look at the screen and modes
    // of a program still running.
    ASSERT_TRUE(pane.waitForExit()) << how << ": the program did not end";
    EXPECT_EQ(pane.exitLine(), rc) << how;
    ASSERT_TRUE(pane.waitForText("AFTER")) << how << ": " << pane.text();
    // The modes are compared as a whole with those saved before the start, so a single setting
    // left changed fails the test.
    EXPECT_EQ(pane.modesAfter(), pane.modesBefore()) << how << ": terminal modes";
    EXPECT_NE(pane.text().find("BEFORE"), std::string::npos)
        << how << ": the screen before the program is back";
    // Together with the check for "BEFORE" this shows that the old screen has returned and that
    // nothing of the demo's picture was left on it.
    EXPECT_EQ(pane.text().find("Toolkit demo"), std::string::npos) << how;
    EXPECT_EQ(pane.format("#{alternate_on}"), "0") << how;
    EXPECT_EQ(pane.format("#{cursor_flag}"), "1") << how << ": cursor visible";
    EXPECT_EQ(pane.format("#{keypad_flag}"), "0") << how << ": keypad back in numeric mode";
    EXPECT_EQ(pane.format("#{keypad_cursor_flag}"), "0") << how;
}

// The third menu item hands the terminal to a child program. Meanwhile the terminal must look as
// it did before the demo started: normal screen, visible cursor, earlier text in view. When the
// child ends, the demo must take the alternate screen again and repaint its picture.
TEST_F(TerminalPane, ChildProgramGetsTheTerminalAndGivesItBack) {
    DemoPane pane({});
    ASSERT_TRUE(pane.waitForText("Enter a name")) << pane.text();
    pane.keys("Down Down Enter");
    ASSERT_TRUE(pane.waitForText("Outside the program")) << pane.text();
    EXPECT_EQ(pane.format("#{alternate_on}"), "0");
    EXPECT_EQ(pane.format("#{cursor_flag}"), "1");
    EXPECT_NE(pane.text().find("BEFORE"), std::string::npos) << pane.text();
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitForText(kOpening)) << pane.text();
    EXPECT_TRUE(pane.waitForText("Run a command")) << pane.text();
    EXPECT_EQ(pane.format("#{alternate_on}"), "1");
    EXPECT_EQ(pane.cell(5, 6).glyph, "◄");
    EXPECT_TRUE(pane.waitFor([&] { return pane.cell(6, 54).bg == 1; }))
        << "the bar is back on the first item";
    // Up from the first item wraps to the last one, which quits. This relies on the bar being on
    // the first item, as just checked.
    pane.keys("Up Enter");
    expectRestored(pane, "rc=0", "quit after the child");
}

TEST_F(TerminalPane, QuitRestoresTheTerminal) {
    DemoPane pane({});
    ASSERT_TRUE(pane.waitForText("Enter a name")) << pane.text();
    pane.keys("Up Enter");
    expectRestored(pane, "rc=0", "Quit");
}

TEST_F(TerminalPane, CtrlCRestoresTheTerminal) {
    DemoPane pane({});
    ASSERT_TRUE(pane.waitForText("Enter a name")) << pane.text();
    pane.keys("C-c");
    // A shell reports an end by signal as 128 plus the signal's number, and the interrupt signal
    // is 2, hence 130.
    expectRestored(pane, "rc=130", "Ctrl+C");
}

TEST_F(TerminalPane, SignalsRestoreTheTerminal) {
    struct SignalCase {
        const char* signal;
        const char* rc;
    };
    // The exit codes are again 128 plus the signal number: 1 for HUP, 15 for TERM, 11 for SEGV and
    // 6 for ABRT. The last two stand for crashes, after which the terminal must be restored as
    // well.
    const std::array<SignalCase, 4> cases = {{
        {"HUP", "rc=129"},
        {"TERM", "rc=143"},
        {"SEGV", "rc=139"},
        {"ABRT", "rc=134"},
    }};
    for (const SignalCase& c : cases) {
        // Each signal ends its program, so each case needs a new pane.
        DemoPane pane({});
        ASSERT_TRUE(pane.waitForText("Enter a name")) << c.signal << ": " << pane.text();
        pane.keys("Enter"); // the field shows the cursor: it must come back visible anyway
        ASSERT_TRUE(pane.waitForText("Your name:")) << c.signal;
        const std::string pid = pane.pid();
        ASSERT_FALSE(pid.empty());
        // The result of kill is not looked at: if the signal is not delivered the program runs on,
        // and the wait for its exit fails.
        std::system(("kill -" + std::string(c.signal) + " " + pid).c_str());
        expectRestored(pane, c.rc, c.signal);
    }
}

// There is no terminal left to inspect here, so the test asks only whether the process goes away.
TEST_F(TerminalPane, ClosedTerminalEndsTheProgram) {
    DemoPane pane({});
    ASSERT_TRUE(pane.waitForText("Enter a name")) << pane.text();
    // The process number must be read before the pane is killed, because afterwards there is no
    // pane to ask.
    const std::string pid = pane.pid();
    ASSERT_FALSE(pid.empty());
    pane.tmux("kill-pane");
    // Signal 0 delivers nothing and only tests whether the process exists, so the command fails
    // once the program is gone.
    const std::string alive = "kill -0 " + pid + " 2>/dev/null";
    EXPECT_TRUE(pane.waitFor([&] { return std::system(alive.c_str()) != 0; }))
        << "the program still runs after its terminal closed";
}

// With eight colours the bright half of the palette is missing, so a bright colour becomes its
// dark partner plus bold: 15 turns into 7 and 11 into 3.
TEST_F(TerminalPane, EightColourTerminalShowsBrightAsBold) {
    DemoPane pane({.term = "screen"});
    ASSERT_TRUE(pane.waitForText(kOpening)) << pane.text();
    const PaneCell frame = pane.cell(5, 7); // bright white on blue
    EXPECT_EQ(frame.fg, 7) << cellText(frame);
    EXPECT_EQ(frame.bg, 4) << cellText(frame);
    EXPECT_TRUE(frame.bold) << cellText(frame);
    const PaneCell blinking = pane.cell(25, 60); // blinking yellow on blue: bold brown
    EXPECT_EQ(blinking.fg, 3) << cellText(blinking);
    EXPECT_TRUE(blinking.bold) << cellText(blinking);
    EXPECT_TRUE(blinking.blink) << cellText(blinking);
    // Plain white has the same number, 7, as the bright white above, so bold alone tells them
    // apart and must be off here.
    const PaneCell shade = pane.cell(4, 1); // white on blue
    EXPECT_EQ(shade.fg, 7) << cellText(shade);
    EXPECT_FALSE(shade.bold) << cellText(shade);
    EXPECT_NE(pane.lines()[24].find("Video mode 3"), std::string::npos);
}

// Without colours the demo reports video mode 7 instead of 3, and reverse video takes the place of
// a light background.
TEST_F(TerminalPane, TerminalWithoutColourRunsAsMonochrome) {
    DemoPane pane({.term = "vt100"});
    ASSERT_TRUE(pane.waitForText(kOpening)) << pane.text();
    EXPECT_TRUE(pane.waitForLine(25, "Video mode 7")) << pane.lines().back();
    // The menu comes after the opening text: black on white, shown reversed.
    EXPECT_TRUE(pane.waitFor([&] { return pane.cell(7, 54).reverse; }));
    const PaneCell item = pane.cell(7, 54);
    EXPECT_TRUE(item.reverse) << cellText(item);
    // -1 means that no colour was set and the terminal's default applies.
    EXPECT_EQ(item.fg, -1) << cellText(item);
    EXPECT_NE(pane.text().find("◄═"), std::string::npos) << "the glyphs stay";
}

// The program gives up by itself, so no key is sent and no screen awaited. The modes are still
// compared, since it must not leave changed settings behind when the start fails.
TEST_F(TerminalPane, UnusableTerminalGetsAClearMessage) {
    struct Unusable {
        const char* term;
        const char* message;
    };
    const std::array<Unusable, 2> cases = {{
        {"dumb", "the terminal of type \"dumb\" cannot place the cursor"},
        {"no-such-terminal", "cannot use the terminal of type \"no-such-terminal\""},
    }};
    for (const Unusable& c : cases) {
        DemoPane pane({.term = c.term});
        ASSERT_TRUE(pane.waitForExit()) << c.term;
        EXPECT_EQ(pane.exitLine(), "rc=1") << c.term;
        EXPECT_TRUE(pane.waitForText(c.message)) << c.term << ": " << pane.text();
        EXPECT_EQ(pane.modesAfter(), pane.modesBefore()) << c.term;
    }
}

// The picture needs 80 columns by 25 rows. Below that the demo shows both the needed and the
// present size, and goes on by itself once the window is large enough.
TEST_F(TerminalPane, SmallTerminalWaitsForTheResize) {
    DemoPane pane({.cols = 60, .rows = 20});
    ASSERT_TRUE(pane.waitForText("needs a screen of 80 columns by 25 rows")) << pane.text();
    EXPECT_NE(pane.text().find("60 columns by 20 rows"), std::string::npos) << pane.text();
    EXPECT_EQ(pane.text().find(kOpening), std::string::npos);
    pane.tmux("resize-window -x 80 -y 25");
    ASSERT_TRUE(pane.waitForText(kOpening)) << pane.text();
    EXPECT_EQ(pane.text().find("needs a screen"), std::string::npos) << pane.text();
    EXPECT_EQ(pane.cell(5, 6).glyph, "◄");

    // Shrunk while the menu waits for a key, and enlarged again: the same picture comes back.
    pane.tmux("resize-window -x 79 -y 25");
    ASSERT_TRUE(pane.waitForText("79 columns by 25 rows")) << pane.text();
    pane.keys("Down"); // not taken while the screen is too small
    pane.tmux("resize-window -x 100 -y 30");
    ASSERT_TRUE(pane.waitForText(kOpening)) << pane.text();
    // Larger than 80 x 25: the picture in the middle, 2 rows down and 10 columns in.
    EXPECT_EQ(pane.cell(2 + 5, 10 + 6).glyph, "◄");
    // Had the Down key been kept for later, the bar would now be one row lower.
    EXPECT_TRUE(pane.waitFor([&] { return pane.cell(2 + 6, 10 + 54).bg == 1; }))
        << "the bar stays on the first item";
    EXPECT_EQ(pane.cell(2 + 1, 10 + 80).glyph, "╗");
    // Row 1 lies wholly above the picture. Row 3 is the picture's top row, so its columns 11 to 90
    // are left out and only the ten columns on either side must be blank.
    for (int col = 1; col <= 100; ++col) {
        for (const int row : {1, 2 + 1}) {
            if (row == 3 && col > 10 && col <= 90) {
                continue;
            }
            const std::string g = pane.cell(row, col).glyph;
            EXPECT_TRUE(g.empty() || g == " ")
                << "around the picture the terminal stays blank: " << row << "," << col;
        }
    }
    pane.keys("Up Enter");
    expectRestored(pane, "rc=0", "quit after the resize");
}

} // namespace
