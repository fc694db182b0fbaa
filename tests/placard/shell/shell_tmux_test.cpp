// placard's full-screen program on a real terminal: started in a tmux pane of 80 x 25 in a
// folder of its own, driven by send-keys, read back with capture-pane (with -e the colours).
#include "tests/support/tmux_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#ifndef PLACARD_PATH
#error "PLACARD_PATH names the program"
#endif

namespace {

using testing_support::cellText;
using testing_support::differences;
using testing_support::PaneCell;
using testing_support::sameCells;

class PlacardPane : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing_support::tmuxInstalled()) {
            GTEST_SKIP() << "tmux is not installed";
        }
    }

    // The program with the user's shell named, so the DOS shell is the same everywhere.
    std::string command() const {
        return "env SHELL=/bin/sh " + testing_support::shellQuoted(PLACARD_PATH);
    }
    testing_support::PaneOptions options() const {
        testing_support::PaneOptions o;
        o.workDir = dir.path().string();
        return o;
    }

    // The opening windows, dismissed; the menu waits on Config.
    static void toMenu(const testing_support::TmuxPane& pane) {
        ASSERT_TRUE(pane.waitForText("Placard! v2.2")) << pane.text();
        pane.keys("x");
        ASSERT_TRUE(pane.waitForText("Current Color Settings")) << pane.text();
        ASSERT_TRUE(pane.waitForLine(2, "CONFIG")) << pane.text();
    }

    static void expectCell(const testing_support::TmuxPane& pane, int row, int col,
                           const char* glyph, int fg, int bg, const char* what) {
        const PaneCell c = pane.cell(row, col);
        EXPECT_EQ(c.glyph, glyph) << what << ": " << cellText(c);
        EXPECT_EQ(c.fg, fg) << what << ": " << cellText(c);
        EXPECT_EQ(c.bg, bg) << what << ": " << cellText(c);
    }

    static void quit(const testing_support::TmuxPane& pane) {
        pane.keys("Escape");
        ASSERT_TRUE(pane.waitForText("Quit? (Y/N/Esc)")) << pane.text();
        pane.keys("Y");
        ASSERT_TRUE(pane.waitForExit()) << pane.text();
        EXPECT_EQ(pane.exitLine(), "rc=0");
        // The shell's line after the program: the modes are noted and everything the program
        // sent has been read.
        ASSERT_TRUE(pane.waitForText("AFTER")) << pane.text();
        EXPECT_EQ(pane.modesAfter(), pane.modesBefore()) << "terminal modes restored";
        EXPECT_EQ(pane.format("#{cursor_flag}"), "1") << "the cursor is back";
    }

    testing_support::TempDir dir;
};

// PC colours as the 16-colour terminal shows them: blue 4, cyan 6, magenta 5, yellow 11,
// bright white 15.
TEST_F(PlacardPane, OpeningScreenMenuHelpAndQuit) {
    testing_support::TmuxPane pane(command(), options());
    ASSERT_TRUE(pane.waitForText("Placard! v2.2")) << pane.text();
    ASSERT_TRUE(pane.waitForText("-== Orrin Labs ==-")) << pane.text();
    expectCell(pane, 1, 1, "╔", 15, 4, "menu-bar frame, white on blue");
    expectCell(pane, 2, 3, "C", 11, 4, "bar text, yellow on blue");
    expectCell(pane, 5, 1, " ", 15, 6, "background, white on cyan");
    expectCell(pane, 8, 10, "╓", 15, 4, "first opening window, double sides");
    expectCell(pane, 11, 18, "╒", 11, 5, "second opening window, yellow on magenta");
    expectCell(pane, 12, 63, " ", 0, 0, "its shadow on the right");
    expectCell(pane, 25, 1, "F", 11, 4, "help hint");
    EXPECT_EQ(pane.format("#{cursor_flag}"), "0") << "the cursor is hidden";

    pane.keys("x");
    ASSERT_TRUE(pane.waitForLine(2, "CONFIG")) << pane.text();
    expectCell(pane, 1, 2, "┌", 15, 5, "highlight box, white on magenta");
    expectCell(pane, 17, 1, "╔", 15, 0, "colour settings window");
    expectCell(pane, 18, 34, "B", 15, 4, "BBS name sample, white on blue");
    EXPECT_TRUE(pane.waitForLine(24, "Configure Menu, DOS Shell, Directory options."));

    pane.keys("Left");
    ASSERT_TRUE(pane.waitForLine(2, "QUIT")) << pane.text();
    EXPECT_TRUE(pane.waitForLine(24, "This option will return you to your operating system."));
    pane.keys("Right Right");
    ASSERT_TRUE(pane.waitForLine(2, "COLORS")) << pane.text();
    expectCell(pane, 1, 16, "┌", 15, 5, "the box moved to Colors");

    pane.keys("F1");
    ASSERT_TRUE(pane.waitForText(">>> Main Menu Options <<<")) << pane.text();
    expectCell(pane, 8, 10, "╓", 15, 2, "help page, white on green");
    pane.keys("Enter Escape");
    ASSERT_TRUE(pane.waitForText(">>> HELP WINDOW - Page 2 <<<")) << pane.text();
    pane.keys("Escape");
    ASSERT_TRUE(pane.waitForText(">>> HELP WINDOW - Page 3 <<<")) << pane.text();
    pane.keys("Escape");
    ASSERT_TRUE(pane.waitFor([&] { return pane.text().find("HELP WINDOW") == std::string::npos; }));
    EXPECT_TRUE(pane.waitForLine(2, "COLORS")) << pane.text();

    quit(pane);
}

TEST_F(PlacardPane, DosShellRoundTrip) {
    // A shell without job control shares placard's process group, so Ctrl+C typed in it
    // reaches placard too, which must let it pass.
    const std::string shell = (dir / "nojobs.sh").string();
    testing_support::writeFile(shell, "#!/bin/sh\nexec /bin/sh +m -i\n");
    std::filesystem::permissions(shell, std::filesystem::perms::owner_all);
    testing_support::TmuxPane pane("env SHELL=" + testing_support::shellQuoted(shell) + " " +
                                       testing_support::shellQuoted(PLACARD_PATH),
                                   options());
    toMenu(pane);
    pane.keys("Enter Down Enter");
    ASSERT_TRUE(pane.waitForText("To return to Placard enter EXIT")) << pane.text();
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitForLine(2, "Type EXIT <Enter> to return to Placard")) << pane.text();
    ASSERT_TRUE(pane.waitFor([&] { return pane.format("#{cursor_flag}") == "1"; }));

    // The real shell: its output goes below the header, Ctrl+C is its own.
    pane.typed("echo shell-says-$((6*7))");
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitForText("shell-says-42")) << pane.text();
    EXPECT_TRUE(pane.waitForLine(2, "Type EXIT <Enter> to return to Placard")) << pane.text();
    // The line discipline is the shell's again, as before placard started.
    pane.typed("stty -g > modes.shell");
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitFor([&] {
        return testing_support::readFile(dir / "modes.shell").find('\n') != std::string::npos;
    }));
    EXPECT_EQ(testing_support::readFile(dir / "modes.shell"), pane.modesBefore());
    pane.keys("C-c");
    pane.typed("echo still-here");
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitForText("still-here")) << pane.text();
    EXPECT_FALSE(pane.exited());

    pane.typed("exit");
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitForLine(2, "CONFIG")) << pane.text();
    ASSERT_TRUE(pane.waitForText("Current Color Settings")) << pane.text();
    const std::string screen = pane.text();
    EXPECT_EQ(screen.find("still-here"), std::string::npos) << "the screen was sent anew";
    EXPECT_EQ(screen.find("Placard! v2.2"), std::string::npos) << "no opening windows";
    expectCell(pane, 5, 1, " ", 15, 6, "background again");
    EXPECT_EQ(pane.format("#{cursor_flag}"), "0");

    quit(pane);
}

// Every byte 0x80..0xFF, alone and after Esc, each followed by a letter the menu ignores, as
// send-keys -H arguments: a Latin-1 letter, an 8-bit Meta key, line noise.
std::string highBytesThenALetter(bool afterEsc) {
    std::string args;
    for (int b = 0x80; b <= 0xFF; ++b) {
        char hex[16];
        (void)std::snprintf(hex, sizeof hex, "%s%02x 78 ", afterEsc ? "1b " : "", b);
        args += hex;
    }
    return args;
}

TEST_F(PlacardPane, BytesThatAreNoKeyLeaveTheMenuAsItWas) {
    testing_support::TmuxPane pane(command(), options());
    toMenu(pane);
    pane.keys("Right");
    ASSERT_TRUE(pane.waitForLine(2, "COLORS")) << pane.text();
    const auto before = pane.cells();
    for (const bool afterEsc : {false, true}) {
        pane.tmux("send-keys -H " + highBytesThenALetter(afterEsc));
        // A key the menu acts on, after them all: when it has acted, they have been read.
        pane.keys("Right");
        ASSERT_TRUE(pane.waitForLine(2, "BANNER"))
            << (afterEsc ? "after Esc: " : "") << pane.text();
        EXPECT_FALSE(pane.exited()) << pane.exitLine();
        pane.keys("Left");
        ASSERT_TRUE(pane.waitForLine(2, "COLORS")) << pane.text();
        EXPECT_TRUE(pane.waitFor([&] { return sameCells(pane.cells(), before); }))
            << differences(pane.cells(), before);
    }
    quit(pane);
}

// A child that leaves the terminal in modes of its own: the screen comes back cell for cell as
// it was, and the modes are the program's while it runs and the shell's after it.
TEST_F(PlacardPane, AChildsModesDoNotSurviveItsReturn) {
    const std::string shell = (dir / "modes.sh").string();
    testing_support::writeFile(
        shell, "#!/bin/sh\n"
               // insert mode, the line-drawing set, origin mode and a scrolling region, autowrap
               // off, mouse reports, renditions
               "printf '\\033[4h\\033(0\\033[5;10r\\033[?6h\\033[?7l\\033[?1000h\\033[?1006h"
               "\\033[1;5;7;31;44m'\n");
    std::filesystem::permissions(shell, std::filesystem::perms::owner_all);
    testing_support::TmuxPane pane("env SHELL=" + testing_support::shellQuoted(shell) + " " +
                                       testing_support::shellQuoted(PLACARD_PATH),
                                   options());
    toMenu(pane);
    const auto before = pane.cells();
    pane.keys("Enter Down Enter");
    ASSERT_TRUE(pane.waitForText("To return to Placard enter EXIT")) << pane.text();
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitForText("Current Color Settings")) << pane.text();
    EXPECT_TRUE(pane.waitFor([&] { return sameCells(pane.cells(), before); }))
        << differences(pane.cells(), before);
    EXPECT_EQ(pane.format("#{insert_flag}#{origin_flag}#{wrap_flag}#{mouse_any_flag}"), "0010");
    quit(pane);
    EXPECT_EQ(pane.format("#{insert_flag}#{origin_flag}#{wrap_flag}#{mouse_any_flag}"), "0010");
    EXPECT_EQ(pane.lines().back().find("AFTER"), std::string::npos)
        << "the shell's words in its own letters";
}

// What the terminal shows is the program's own picture, cell for cell and with its cursor: the
// screen as it stands, against the picture the program sends whole after a resize away and back.
void expectThePicture(const testing_support::TmuxPane& pane, int cols, int rows,
                      const std::string& when) {
    const testing_support::PaneScreen shown = pane.settledScreen();
    const testing_support::PaneScreen drawn = pane.redrawn(cols, rows);
    ASSERT_FALSE(drawn.cells.empty()) << when << ": not drawn again\n" << pane.text();
    EXPECT_TRUE(testing_support::sameScreens(shown, drawn))
        << when << ":\n"
        << testing_support::differences(shown, drawn);
}

// A child that waits until the test lets it go, so that the terminal can be resized meanwhile.
std::string waitingChild(const testing_support::TempDir& dir) {
    const std::string path = (dir / "waiting.sh").string();
    testing_support::writeFile(path, "#!/bin/sh\n: > \"$0.started\"\n"
                                     "while [ ! -e \"$0.go\" ]; do sleep 0.05; done\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

void resizeWhileItRuns(const testing_support::TmuxPane& pane, const std::string& child) {
    ASSERT_TRUE(pane.waitFor([&] { return std::filesystem::exists(child + ".started"); }));
    pane.resize(100, 30);
    ASSERT_TRUE(pane.waitFor([&] { return pane.format("#{pane_width}") == "100"; }));
    testing_support::writeFile(child + ".go", "");
}

// The Bulletin command's editor, each way it comes back: at once, after a resize, and one that
// cannot start. The question after it, a key typed into it, and the main screen after it.
TEST_F(PlacardPane, AfterTheEditorTheTerminalShowsThePicture) {
    struct Editor {
        const char* what;
        std::string setting; // PCEDITOR.CFG: a program on PATH
        std::string editor;  // $EDITOR, where the setting finds none
        bool resized;
    };
    const std::string waiting = waitingChild(dir);
    for (const Editor& e :
         {Editor{"an editor that returns at once", "true", "", false},
          Editor{"a resize while it runs", "none-such", waiting, true},
          Editor{"an editor that cannot start", "none-such", "/nonexistent/editor", false}}) {
        SCOPED_TRACE(e.what);
        testing_support::writeFile(dir / "PCEDITOR.CFG", e.setting + "\r\n");
        std::filesystem::remove(waiting + ".started");
        std::filesystem::remove(waiting + ".go");
        testing_support::TmuxPane pane(
            "env -u VISUAL EDITOR=" + testing_support::shellQuoted(e.editor) +
                " PLACARD_ANIMATION=off " + testing_support::shellQuoted(PLACARD_PATH),
            options());
        toMenu(pane);
        pane.keys("Right Right Right Enter");
        ASSERT_TRUE(pane.waitForText("Enter Path\\Filename to Edit/Create")) << pane.text();
        pane.typed("a.txt");
        pane.keys("Enter");
        if (e.resized) {
            resizeWhileItRuns(pane, waiting);
        }
        const int cols = e.resized ? 100 : 80;
        const int rows = e.resized ? 30 : 25;
        ASSERT_TRUE(pane.waitForText("Generate Bulletin Now? [Y/N]: N")) << pane.text();
        expectThePicture(pane, cols, rows, "at the question");
        pane.keys("n");
        ASSERT_TRUE(pane.waitForText("Generate Bulletin Now? [Y/N]: n")) << pane.text();
        expectThePicture(pane, cols, rows, "after a key");
        pane.keys("Enter");
        ASSERT_TRUE(pane.waitFor(
            [&] { return pane.text().find("Generate Bulletin Now?") == std::string::npos; }));
        expectThePicture(pane, cols, rows, "after the question");
        quit(pane);
    }
}

// The DOS shell, each way it comes back: left with exit, left after a resize, and one that
// cannot start.
TEST_F(PlacardPane, AfterTheDosShellTheTerminalShowsThePicture) {
    struct Shell {
        const char* path;
        bool resized;
    };
    for (const Shell& sh :
         {Shell{"/bin/sh", false}, Shell{"/bin/sh", true}, Shell{"/nonexistent", false}}) {
        SCOPED_TRACE(std::string(sh.path) + (sh.resized ? ", resized" : ""));
        const bool starts = std::string(sh.path) == "/bin/sh";
        testing_support::TmuxPane pane("env SHELL=" + std::string(sh.path) + " " +
                                           testing_support::shellQuoted(PLACARD_PATH),
                                       options());
        toMenu(pane);
        pane.keys("Enter Down Enter");
        ASSERT_TRUE(pane.waitForText("To return to Placard enter EXIT")) << pane.text();
        pane.keys("Enter");
        ASSERT_TRUE(pane.waitForLine(2, "Type EXIT <Enter> to return to Placard")) << pane.text();
        if (starts) {
            ASSERT_TRUE(pane.waitFor([&] { return pane.format("#{cursor_flag}") == "1"; }));
        } else {
            ASSERT_TRUE(pane.waitForText("Press Enter to go back.")) << pane.text();
        }
        if (sh.resized) {
            pane.resize(100, 30);
            ASSERT_TRUE(pane.waitFor([&] { return pane.format("#{pane_width}") == "100"; }));
        }
        if (starts) {
            pane.typed("exit");
        }
        pane.keys("Enter");
        ASSERT_TRUE(pane.waitForText("Current Color Settings")) << pane.text();
        expectThePicture(pane, sh.resized ? 100 : 80, sh.resized ? 30 : 25, "back from it");
        quit(pane);
    }
}

// A command interpreter that cannot start: the reason stands under the header until Enter.
TEST_F(PlacardPane, AShellThatCannotStartSaysWhy) {
    testing_support::TmuxPane pane(
        "env SHELL=/nonexistent " + testing_support::shellQuoted(PLACARD_PATH), options());
    toMenu(pane);
    pane.keys("Enter Down Enter");
    ASSERT_TRUE(pane.waitForText("To return to Placard enter EXIT")) << pane.text();
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitForText("/nonexistent cannot start: No such file or directory"))
        << pane.text();
    EXPECT_TRUE(pane.waitForLine(2, "Type EXIT <Enter> to return to Placard")) << pane.text();
    EXPECT_TRUE(pane.waitForText("Press Enter to go back.")) << pane.text();
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitForText("Current Color Settings")) << pane.text();
    EXPECT_EQ(pane.text().find("cannot start"), std::string::npos) << pane.text();
    quit(pane);
}

// Without a terminal (a pipe, cron) the full-screen program says so in one line and leaves
// the folder as it was.
TEST(PlacardWithoutTerminal, SaysSoAndExits2) {
    const testing_support::TempDir dir;
    const testing_support::ProgramRun r = testing_support::runPlacard(dir.path(), "");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("terminal"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

} // namespace
