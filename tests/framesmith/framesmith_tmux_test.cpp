// framesmith on a real terminal: a tmux pane runs it after the shell printed a word on the
// line; a two-frame style is designed, saved and the program left.
#include "tests/support/run_program.h"
#include "tests/support/tmux_driver.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

using testing_support::readFile;
using testing_support::shellQuoted;
using testing_support::TmuxPane;

// Eight numbers and "N" on "Make Changes?", each after its field is shown.
void frame(const TmuxPane& p, const std::array<const char*, 8>& numbers, const char* heading) {
    ASSERT_TRUE(p.waitForText(heading)) << p.text();
    for (const char* n : numbers) {
        p.typed(n);
        p.keys("Enter");
    }
    ASSERT_TRUE(p.waitForText("Make Changes? (Y/N): N")) << p.text();
    p.keys("Enter");
}

TEST(FramesmithTerminal, DesignSaveAndExit) {
    if (!testing_support::tmuxInstalled()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    testing_support::TempDir dir;
    testing_support::PaneOptions options;
    options.workDir = dir.path().string();
    // The program starts with the cursor after "three " on the shell's second line.
    const TmuxPane p(
        "sh -c " + shellQuoted("printf 'three '; exec " + shellQuoted(FRAMESMITH_PATH)), options);
    ASSERT_TRUE(p.waitForText("Please Press ENTER")) << p.text();
    ASSERT_TRUE(p.waitForLine(12, "Framesmith! v1.1")) << p.text();
    // "Framesmith! v1.1" stands in yellow on blue, the colours of the thank-you line.
    const testing_support::PaneCell yellowOnBlue = p.cell(12, 32);
    ASSERT_EQ(yellowOnBlue.glyph, "F");
    p.keys("Enter");
    ASSERT_TRUE(p.waitForText("Create Style")) << p.text();
    p.keys("Enter");
    ASSERT_TRUE(p.waitForText("2 Frames")) << p.text();
    p.keys("Down Enter");
    ASSERT_TRUE(p.waitForText("1. Style Name :")) << p.text();
    p.typed("tmx");
    p.keys("Enter");
    frame(p, {"201", "187", "205", "205", "186", "186", "200", "188"}, "OUTER Frame");
    frame(p, {"218", "191", "196", "196", "179", "179", "192", "217"}, "INNER Frame");
    ASSERT_TRUE(p.waitForText("Frame 1/2")) << p.text();
    // Frame 1's T Line: RED - Bold on BLUE with a blinking foreground.
    p.keys("Down Down Enter");
    ASSERT_TRUE(p.waitForText("FG Colors")) << p.text();
    p.keys("Down Down Down Enter");
    ASSERT_TRUE(p.waitForText("RED - Bold")) << p.text();
    p.keys("Down Enter");
    ASSERT_TRUE(p.waitForText("BG Colors")) << p.text();
    p.keys("Enter");
    ASSERT_TRUE(p.waitForText("BLUE - Blink FG")) << p.text();
    p.keys("Down Enter");
    // The run blinks on the terminal.
    ASSERT_TRUE(p.waitFor([&] {
        return p.tmux("capture-pane -p -e -N -S 4 -E 4").find("5m") != std::string::npos;
    })) << p.tmux("capture-pane -p -e -N -S 4 -E 4");
    ASSERT_TRUE(p.waitForText("Frame 1/2")) << p.text();
    // Frame 2, End, Save It, Exit.
    p.keys("Down Down Down Down Down Down Down Down Down Enter");
    ASSERT_TRUE(p.waitForText("Frame 2/2")) << p.text();
    p.keys("Down Down Down Down Down Down Down Down Down Enter");
    ASSERT_TRUE(p.waitForText("Save It")) << p.text();
    // Bytes that are no key, alone and after Esc, each with a letter the menu ignores: the
    // design stays, on the same screen.
    const auto screen = [&] { return p.tmux("capture-pane -p -e -N"); };
    const std::string menu = screen();
    for (const bool afterEsc : {false, true}) {
        std::string bytes;
        for (int b = 0x80; b <= 0xFF; ++b) {
            std::array<char, 16> hex{};
            (void)std::snprintf(hex.data(), hex.size(), "%s%02x 78 ", afterEsc ? "1b " : "", b);
            bytes += hex.data();
        }
        p.tmux("send-keys -H " + bytes);
        p.keys("Down"); // read once the menu has moved
        ASSERT_TRUE(p.waitFor([&] { return screen() != menu; })) << p.text();
        p.keys("Up");
        EXPECT_TRUE(p.waitFor([&] { return screen() == menu; })) << p.text();
        EXPECT_FALSE(p.exited()) << p.exitLine();
    }
    p.keys("Down Enter");
    ASSERT_TRUE(p.waitForText("Create Style")) << p.text();
    p.keys("Down Down Enter");
    ASSERT_TRUE(p.waitForText("AFTER")) << p.text();

    EXPECT_EQ(p.exitLine(), "rc=0");
    EXPECT_EQ(p.modesAfter(), p.modesBefore());
    EXPECT_EQ(p.format("#{alternate_on}"), "0");
    // The shell's own screen again, the thanks (evened by a blank) over its first row from
    // column 15, and the shell carrying on where the cursor stood when framesmith started.
    const std::vector<std::string> lines = p.lines();
    ASSERT_GE(lines.size(), 2U);
    EXPECT_EQ(lines[0], "BEFORE        Thanks for using this -== Orrin Labs ==- Product! ");
    EXPECT_EQ(lines[1].rfind("three AFTER", 0), 0U) << lines[1];
    for (const int col : {15, 40, 64}) {
        testing_support::PaneCell c = p.cell(1, col);
        c.glyph = yellowOnBlue.glyph;
        EXPECT_EQ(cellText(c), cellText(yellowOnBlue)) << col;
    }

    const std::string sty = readFile(dir / "TMX.STY");
    EXPECT_EQ(testing_support::crlfLines(sty).size(), 10U);
    EXPECT_EQ(sty.substr(0, 10), "2\r\n\"\xC9@9C@\xCD");
    testing_support::writeFile(dir / "NEWS.TXT", "News of the night.\r\n");
    const testing_support::ProgramRun r = testing_support::runPlacard(
        dir.path(), "generate --text NEWS.TXT --external TMX --output OUT.BBS");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(readFile(dir / "OUT.BBS").find("@9C@\xCD\xCD"), std::string::npos);
}

TEST(FramesmithTerminal, WithoutATerminalOneLineAndStatus2) {
    testing_support::TempDir dir;
    const testing_support::ProgramRun r =
        testing_support::runProgram(FRAMESMITH_PATH, dir.path(), "");
    EXPECT_EQ(r.status, 2);
    const std::string& message = r.err;
    EXPECT_EQ(message.rfind("framesmith: ", 0), 0U) << message;
    EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

} // namespace
