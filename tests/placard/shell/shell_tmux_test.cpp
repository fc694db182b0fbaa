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
using testing_support::PaneCell;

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

// How a cell looks: a blank's foreground does not show (the backend draws blanks with the pen
// of the text beside them), so it does not count.
std::string looks(PaneCell c) {
    if (c.glyph == " " && !c.reverse) {
        c.fg = -1;
        c.bold = false;
    }
    return cellText(c);
}

// The screens cell for cell alike, glyphs and looks.
bool sameCells(const std::vector<std::vector<PaneCell>>& a,
               const std::vector<std::vector<PaneCell>>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                          [](const auto& p, const auto& q) { return looks(p) == looks(q); });
    });
}

// Where two screens differ, for a failure's message.
std::string differences(const std::vector<std::vector<PaneCell>>& a,
                        const std::vector<std::vector<PaneCell>>& b) {
    std::string out;
    for (std::size_t r = 0; r < std::max(a.size(), b.size()); ++r) {
        const std::size_t wa = r < a.size() ? a[r].size() : 0;
        const std::size_t wb = r < b.size() ? b[r].size() : 0;
        for (std::size_t c = 0; c < std::max(wa, wb); ++c) {
            const std::string x = c < wa ? looks(a[r][c]) : "none";
            const std::string y = c < wb ? looks(b[r][c]) : "none";
            if (x != y && out.size() < 2000) {
                out += "row " + std::to_string(r + 1) + " column " + std::to_string(c + 1) + ": " +
                       x + " / " + y + "\n";
            }
        }
    }
    return out;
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
