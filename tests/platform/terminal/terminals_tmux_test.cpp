// Both programs on the terminals SysOps sit at, run in tmux: one short session per row of a
// table of terminal types and locales, each row's expectations written from the terminal's
// conventions (colours or renditions, UTF-8 glyphs or the line-drawing set); then the sizes
// around 80 x 25: a smaller terminal left with the named key, `show` in parts on 80 x 24, and
// a large one with the picture in its middle through a resize.
#include "tests/support/test_support.h"
#include "tests/support/tmux_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#ifndef PLACARD_PATH
#error "PLACARD_PATH names the program"
#endif
#ifndef FRAMESMITH_PATH
#error "FRAMESMITH_PATH names the program"
#endif

namespace {

using testing_support::cellText;
using testing_support::PaneCell;
using testing_support::PaneOptions;
using testing_support::shellQuoted;
using testing_support::TmuxPane;

enum class Colours { Many, Eight, None };

struct Terminal {
    const char* term;
    const char* locale;
    Colours colours;
    // The rows without UTF-8 in the locale draw lines from the terminal's own set. (The Linux
    // console's way there, SGR 11, means nothing to tmux: that row runs in UTF-8 alone.)
    bool utf8() const { return std::string(locale) != "C"; }
};

const std::array<Terminal, 11> kTerminals = {{
    {"xterm-256color", "C.UTF-8", Colours::Many},
    {"xterm-256color", "C", Colours::Many},
    {"tmux-256color", "C.UTF-8", Colours::Many},
    {"tmux-256color", "C", Colours::Many},
    {"screen", "C.UTF-8", Colours::Eight},
    {"screen", "C", Colours::Eight},
    {"linux", "C.UTF-8", Colours::Eight},
    {"vt100", "C.UTF-8", Colours::None},
    {"vt100", "C", Colours::None},
    {"xterm-mono", "C.UTF-8", Colours::None},
    {"xterm-mono", "C", Colours::None},
}};

// A glyph as the row's terminal shows it: the UTF-8 glyph, or the line-drawing set's letter.
struct Glyph {
    const char* utf8;
    char acsLetter;
};

// ANSI colours as a cell shows them: bright ones as themselves with many colours, as bold
// with eight; nothing but renditions without colours.
struct Look {
    int fg, bg;           // ANSI, 8..15 bright
    bool reverse = false; // without colours
};

class TerminalRow : public ::testing::TestWithParam<Terminal> {
protected:
    void SetUp() override {
        if (!testing_support::tmuxInstalled()) {
            GTEST_SKIP() << "tmux is not installed";
        }
    }

    PaneOptions options() const {
        PaneOptions o;
        o.term = GetParam().term;
        o.locale = GetParam().locale;
        o.workDir = dir.path().string();
        return o;
    }
    // Whether the programs ask the row's terminal to mark pastes: where its entry says it
    // takes bracketed paste (BE and BD), and on any terminal of the DEC family (cursor
    // addressing by CSI), as tmux is whatever the entry.
    bool marksPastes() const {
        const std::string entry =
            testing_support::runProgram("infocmp", dir.path(),
                                        std::string("-x -1 ") + GetParam().term)
                .out;
        return (entry.find("\tBE=") != std::string::npos &&
                entry.find("\tBD=") != std::string::npos) ||
               entry.find("\tcup=\\E[") != std::string::npos;
    }
    static std::string program(const char* path) {
        return "env SHELL=/bin/sh SUITE_ANIMATION=off " + shellQuoted(path);
    }

    void expectGlyph(const TmuxPane& pane, int row, int col, Glyph g, const char* what) const {
        const PaneCell c = pane.cell(row, col);
        if (GetParam().utf8()) {
            EXPECT_EQ(c.glyph, g.utf8) << what << ": " << cellText(c);
            EXPECT_FALSE(c.acs) << what << ": " << cellText(c);
        } else {
            EXPECT_EQ(c.glyph, std::string(1, g.acsLetter)) << what << ": " << cellText(c);
            EXPECT_TRUE(c.acs) << what << ": " << cellText(c);
        }
    }

    // The look a PC colour pair takes on this row; `marked`: the background the programs
    // mark a choice with, reverse video without colours.
    Look look(int pcFg, int pcBg, bool marked) const {
        static constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
        switch (GetParam().colours) {
        case Colours::Many:
            return {kAnsi[pcFg & 7] + (pcFg & 8), kAnsi[pcBg]};
        case Colours::Eight:
            return {kAnsi[pcFg & 7], kAnsi[pcBg]};
        case Colours::None:
            break;
        }
        return {-1, -1, marked};
    }

    // The chosen item and another of the same menu: each as the row's terminal shows its
    // colours, and never alike.
    void expectChoice(const PaneCell& chosen, Look chosenLook, const PaneCell& other,
                      Look otherLook, const char* menu) const {
        for (const auto& [cell, want, what] :
             {std::tuple{chosen, chosenLook, "chosen"}, std::tuple{other, otherLook, "other"}}) {
            EXPECT_EQ(cell.fg, want.fg) << menu << ", " << what << ": " << cellText(cell);
            EXPECT_EQ(cell.bg, want.bg) << menu << ", " << what << ": " << cellText(cell);
            EXPECT_EQ(cell.reverse, want.reverse) << menu << ", " << what << ": " << cellText(cell);
        }
        PaneCell a = chosen;
        PaneCell b = other;
        a.glyph = b.glyph = "";
        EXPECT_NE(cellText(a), cellText(b)) << menu << ": the chosen item looks like the others";
    }

    static int columnOf(const TmuxPane& pane, int row, const std::string& text) {
        const std::vector<std::string> lines = pane.lines();
        if (static_cast<int>(lines.size()) < row) {
            return 0;
        }
        // Columns count cells, and the line's glyphs before the text may take several bytes.
        const std::string& line = lines[static_cast<std::size_t>(row - 1)];
        const std::size_t at = line.find(text);
        if (at == std::string::npos) {
            return 0;
        }
        int col = 1;
        for (std::size_t i = 0; i < at; ++i) {
            col += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80 ? 1 : 0;
        }
        return col;
    }

    static void expectEndedWell(const TmuxPane& pane) {
        ASSERT_TRUE(pane.waitForText("AFTER")) << pane.text();
        EXPECT_EQ(pane.exitLine(), "rc=0");
        EXPECT_EQ(pane.modesAfter(), pane.modesBefore()) << "terminal modes restored";
        EXPECT_EQ(pane.format("#{alternate_on}"), "0");
    }

    testing_support::TempDir dir;
};

// placard: the menu bar, the Config pull-down with its highlight moved; a settings field in
// Insert mode and the next one, each with the cursor showing; a paste into a field and one
// onto the menu; quit.
TEST_P(TerminalRow, PlacardShortSession) {
    const TmuxPane pane(program(PLACARD_PATH), options());
    ASSERT_TRUE(pane.waitForText("Placard! v2.2")) << pane.text();
    pane.keys("x");
    ASSERT_TRUE(pane.waitForLine(2, "CONFIG")) << pane.text();
    // The menu bar's double-line box; the terminal's set has only the single line.
    expectGlyph(pane, 1, 1, {"╔", 'l'}, "menu bar's corner");
    expectGlyph(pane, 1, 40, {"═", 'q'}, "menu bar's top line");

    pane.keys("Enter");
    ASSERT_TRUE(pane.waitForLine(5, "DOS Shell")) << pane.text();
    expectGlyph(pane, 4, 1, {"│", 'x'}, "pull-down's single side");
    pane.keys("Down");
    const int col = columnOf(pane, 5, "DOS Shell");
    ASSERT_GT(col, 0) << pane.text();
    // Items yellow on blue, the bar bright white on magenta.
    const Look chosen = look(15, 5, true);
    ASSERT_TRUE(pane.waitFor([&] {
        const PaneCell c = pane.cell(5, col);
        return c.bg == chosen.bg && c.reverse == chosen.reverse;
    })) << cellText(pane.cell(5, col));
    expectChoice(pane.cell(5, col), chosen, pane.cell(4, col), look(14, 1, false),
                 "Config pull-down");

    // Configure Placard, Main Configuration: the BBS Name field, Ins, then the SysOp field.
    // The cursor shows in each, whatever the last field or the terminal's cvvis did with it.
    const auto cursorShows = [&] { return pane.format("#{cursor_flag}") == "1"; };
    pane.keys("Up Enter");
    ASSERT_TRUE(pane.waitForText("Main Configuration")) << pane.text();
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitForText("BBS Name: ")) << pane.text();
    EXPECT_TRUE(pane.waitFor(cursorShows)) << "the cursor in the first field";
    pane.keys("IC");
    ASSERT_TRUE(pane.waitForLine(25, "INS")) << pane.text();
    EXPECT_TRUE(cursorShows()) << "the cursor in Insert mode";
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitForText("SysOp...: ")) << pane.text();
    EXPECT_TRUE(pane.waitFor(cursorShows)) << "the cursor in the next field, in Insert mode";

    // A paste of two lines into the emptied field. Where the terminal marks pastes, the field
    // takes the first line and the line end is no Enter; elsewhere the paste is typing, its
    // line end an Enter that moves on to the next field, which gets the rest.
    const bool marked = marksPastes();
    const int sysop = columnOf(pane, 7, "SysOp...: ");
    ASSERT_GT(sysop, 0) << pane.text();
    pane.keys("C-End");
    pane.tmux("set-buffer -b field " + shellQuoted("Ann Ex\nsecond line"));
    pane.tmux("paste-buffer -p -b field");
    if (marked) {
        // Left, read after the paste: once the cursor stands on the pasted text's last letter,
        // the whole paste has been taken.
        pane.keys("Left");
        ASSERT_TRUE(pane.waitFor([&] {
            return pane.format("#{cursor_y},#{cursor_x}") == "6," + std::to_string(sysop + 14);
        })) << pane.format("#{cursor_y},#{cursor_x}")
            << "\n"
            << pane.text();
        EXPECT_EQ(columnOf(pane, 7, "SysOp...: Ann Ex"), sysop) << pane.text();
        // The field's fill right after the pasted text: nothing more of the paste came in.
        expectGlyph(pane, 7, sysop + 16, {"░", 'a'}, "the field after the pasted line");
        EXPECT_EQ(pane.text().find("Path\\File - BULL#.BBS"), std::string::npos)
            << "the pasted line end is no Enter";
        pane.keys("Enter");
    } else {
        ASSERT_TRUE(pane.waitForLine(8, "Path\\File - BULL#.BBS: second line")) << pane.text();
        EXPECT_EQ(columnOf(pane, 7, "SysOp...: Ann Ex "), sysop) << pane.text();
    }
    ASSERT_TRUE(pane.waitForText("Path\\File - BULL#.BBS: ")) << pane.text();
    // The rest of the form as it stands, accepted.
    for (const char* next :
         {"Pause after XX lines (0=None).: ", "Pause at end? (Y/N): ", "Accept These? [Y/N]: "}) {
        pane.keys("Enter");
        ASSERT_TRUE(pane.waitForText(next)) << pane.text();
    }
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitFor([&] {
        return pane.text().find("Accept These?") == std::string::npos;
    })) << pane.text();
    ASSERT_TRUE(pane.waitForLine(2, "CONFIG")) << pane.text();

    // A paste onto the menu acts on nothing: not its "-", digit or line end. A key after it
    // moves the bar from where it stood.
    if (marked) {
        pane.tmux("set-buffer -b menu " + shellQuoted("-6\n"));
        pane.tmux("paste-buffer -p -b menu");
        pane.keys("Right");
        ASSERT_TRUE(pane.waitForLine(2, "COLORS")) << pane.text();
        EXPECT_EQ(pane.text().find("Configure Placard"), std::string::npos) << pane.text();
        EXPECT_EQ(pane.text().find("Quit? (Y/N/Esc)"), std::string::npos) << pane.text();
    }

    pane.keys("Escape");
    ASSERT_TRUE(pane.waitForText("Quit? (Y/N/Esc)")) << pane.text();
    pane.keys("Y");
    expectEndedWell(pane);
}

// framesmith: its main menu with the highlight moved, Exit, the thank-you line.
TEST_P(TerminalRow, FramesmithShortSession) {
    const TmuxPane pane(program(FRAMESMITH_PATH), options());
    ASSERT_TRUE(pane.waitForText("Please Press ENTER")) << pane.text();
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitForLine(13, "Exit")) << pane.text();
    pane.keys("Down");
    const int col = columnOf(pane, 12, "About");
    ASSERT_GT(col, 0) << pane.text();
    // Items yellow on blue, the bar black on light grey.
    const Look chosen = look(0, 7, true);
    ASSERT_TRUE(pane.waitFor([&] {
        const PaneCell c = pane.cell(12, col);
        return c.bg == chosen.bg && c.reverse == chosen.reverse;
    })) << cellText(pane.cell(12, col));
    expectChoice(pane.cell(12, col), chosen, pane.cell(13, col), look(14, 1, false),
                 "framesmith's main menu");
    expectGlyph(pane, 10, 26, {"╒", 'l'}, "menu's corner, double line on a single side");

    pane.keys("Down Enter");
    expectEndedWell(pane);
    EXPECT_NE(pane.text().find("Thanks for using this -== Orrin Labs ==- Product!"),
              std::string::npos)
        << pane.text();
}

// A paste of 64 KB onto the menu, on terminals whose entries do not name bracketed paste: it
// is passed over whole, the key after it answered, and none of it is left as typing for the
// DOS shell opened next to run.
TEST(Pastes, ALongPasteOnTheMenuReachesNoShell) {
    if (!testing_support::tmuxInstalled()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    std::string text;
    while (text.size() < std::size_t{64} * 1024) {
        text += "echo pasted >> pasted.txt\n";
    }
    for (const char* term : {"screen", "linux"}) {
        SCOPED_TRACE(term);
        const testing_support::TempDir dir;
        testing_support::writeFile(dir / "paste.txt", text);
        PaneOptions o;
        o.term = term;
        o.workDir = dir.path().string();
        const TmuxPane pane("env SHELL=/bin/sh SUITE_ANIMATION=off " + shellQuoted(PLACARD_PATH),
                            o);
        ASSERT_TRUE(pane.waitForText("Placard! v2.2")) << pane.text();
        pane.keys("x");
        ASSERT_TRUE(pane.waitForLine(2, "CONFIG")) << pane.text();
        pane.tmux("load-buffer -b long " + shellQuoted((dir / "paste.txt").string()));
        pane.tmux("paste-buffer -p -b long");
        pane.keys("Right");
        ASSERT_TRUE(pane.waitForLine(2, "COLORS")) << pane.text();
        pane.keys("Left");
        ASSERT_TRUE(pane.waitForLine(2, "CONFIG")) << pane.text();
        pane.keys("Enter Down Enter");
        ASSERT_TRUE(pane.waitForText("To return to Placard enter EXIT")) << pane.text();
        pane.keys("Enter");
        ASSERT_TRUE(pane.waitForLine(2, "Type EXIT <Enter> to return to Placard")) << pane.text();
        ASSERT_TRUE(pane.waitFor([&] { return pane.format("#{cursor_flag}") == "1"; }));
        pane.typed("exit");
        pane.keys("Enter");
        ASSERT_TRUE(pane.waitForText("Current Color Settings")) << pane.text();
        EXPECT_FALSE(std::filesystem::exists(dir / "pasted.txt")) << "the shell ran the paste";
        pane.keys("Escape");
        ASSERT_TRUE(pane.waitForText("Quit? (Y/N/Esc)")) << pane.text();
        pane.keys("Y");
        ASSERT_TRUE(pane.waitForText("AFTER")) << pane.text();
        EXPECT_EQ(pane.exitLine(), "rc=0");
    }
}

// A field takes what code page 437 has, typed or pasted, in both programs: "Café" typed goes in
// without a refusal; of a paste, the character the code page lacks (€) is refused with the
// bell and the rest goes on, as far as the field has room.
TEST(Fields, TakeWhatCodePage437Has) {
    if (!testing_support::tmuxInstalled()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    struct Row {
        const char* program;
        const char* term;
        const char* paste;
        const char* shows; // the field's line afterwards
    };
    for (const Row& r :
         {Row{PLACARD_PATH, "xterm-256color", "Zoë 5€ off", "BBS Name: CaféZoë 5 off"},
          Row{PLACARD_PATH, "screen", "Zoë 5€ off", "BBS Name: CaféZoë 5 off"},
          Row{PLACARD_PATH, "linux", "Zoë 5€ off", "BBS Name: CaféZoë 5 off"},
          Row{FRAMESMITH_PATH, "xterm-256color", "ë€!ZZZ", "Style Name :Caféë!ZZ"},
          Row{FRAMESMITH_PATH, "screen", "ë€!ZZZ", "Style Name :Caféë!ZZ"}}) {
        SCOPED_TRACE(std::string(r.program) + " on " + r.term);
        const testing_support::TempDir dir;
        PaneOptions o;
        o.term = r.term;
        o.workDir = dir.path().string();
        const TmuxPane pane("env SUITE_ANIMATION=off " + shellQuoted(r.program), o);
        if (r.program == std::string(PLACARD_PATH)) {
            ASSERT_TRUE(pane.waitForText("Placard! v2.2")) << pane.text();
            pane.keys("x");
            ASSERT_TRUE(pane.waitForLine(2, "CONFIG")) << pane.text();
            pane.keys("Enter");
            ASSERT_TRUE(pane.waitForText("DOS Shell")) << pane.text();
            pane.keys("Enter");
            ASSERT_TRUE(pane.waitForText("Main Configuration")) << pane.text();
            pane.keys("Enter");
            ASSERT_TRUE(pane.waitForText("BBS Name: ")) << pane.text();
            pane.keys("C-End");
        } else {
            ASSERT_TRUE(pane.waitForText("Please Press ENTER")) << pane.text();
            pane.keys("Enter");
            ASSERT_TRUE(pane.waitForText("Create Style")) << pane.text();
            pane.keys("Enter");
            ASSERT_TRUE(pane.waitForText("2 Frames")) << pane.text();
            pane.keys("Down Enter");
            ASSERT_TRUE(pane.waitForText("1. Style Name :")) << pane.text();
        }
        pane.typed("Café");
        const std::string typed =
            std::string(r.shows).substr(0, std::string(r.shows).find("é") + 2);
        ASSERT_TRUE(pane.waitForText(typed)) << pane.text();
        EXPECT_EQ(pane.format("#{window_bell_flag}"), "0") << "no refusal for what is typed";
        pane.tmux("set-buffer -b field " + shellQuoted(r.paste));
        pane.tmux("paste-buffer -p -b field");
        EXPECT_TRUE(pane.waitForText(r.shows)) << pane.text();
        EXPECT_TRUE(pane.waitFor([&] { return pane.format("#{window_bell_flag}") == "1"; }))
            << "the refusal";
    }
}

std::string rowName(const ::testing::TestParamInfo<Terminal>& info) {
    std::string name = std::string(info.param.term) + "_" + info.param.locale;
    for (char& c : name) {
        if (c == '-' || c == '.') {
            c = '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalRow, ::testing::ValuesIn(kTerminals), rowName);

class TerminalSizes : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing_support::tmuxInstalled()) {
            GTEST_SKIP() << "tmux is not installed";
        }
    }
    PaneOptions sized(int cols, int rows) const {
        PaneOptions o;
        o.cols = cols;
        o.rows = rows;
        o.workDir = dir.path().string();
        return o;
    }
    testing_support::TempDir dir;
};

// 80 x 24: each program says what it needs and how to leave, and that key leaves it.
TEST_F(TerminalSizes, ASmallerTerminalSaysHowToLeaveAndTheKeyLeaves) {
    struct Leave {
        const char* path;
        const char* key;
    };
    for (const Leave& l : {Leave{PLACARD_PATH, "q"}, Leave{FRAMESMITH_PATH, "Escape"}}) {
        const TmuxPane pane(shellQuoted(l.path), sized(80, 24));
        ASSERT_TRUE(pane.waitForText("80 columns by 24 rows: please enlarge it.")) << pane.text();
        EXPECT_TRUE(pane.waitForText("Press q or Esc to leave.")) << pane.text();
        pane.keys(l.key);
        ASSERT_TRUE(pane.waitForText("AFTER")) << l.path << " " << l.key << ": " << pane.text();
        // It ends as when its input has gone: without running.
        EXPECT_EQ(pane.exitLine(), "rc=1");
        EXPECT_EQ(pane.modesAfter(), pane.modesBefore());
        EXPECT_EQ(pane.format("#{alternate_on}"), "0");
    }
}

// show on 80 x 24: the screen's first 23 rows, a line that says there is more; a key, the
// rest; a key, the end.
TEST_F(TerminalSizes, ShowOnATerminalOfTwentyFourRowsShowsEachScreenInParts) {
    std::string file;
    for (int r = 1; r <= 25; ++r) {
        file += "Row " + std::to_string(r) + (r < 25 ? "\r\n" : "");
    }
    testing_support::writeFile(dir.path() / "BULL.BBS", file);
    const TmuxPane pane(shellQuoted(PLACARD_PATH) + " show BULL.BBS", sized(80, 24));
    ASSERT_TRUE(pane.waitForLine(24, "-- rows 1-23 of 25: any key for the rest --")) << pane.text();
    std::vector<std::string> lines = pane.lines();
    EXPECT_EQ(lines[0].rfind("Row 1", 0), 0U) << lines[0];
    EXPECT_EQ(lines[22].rfind("Row 23", 0), 0U) << lines[22];
    pane.keys("Space");
    ASSERT_TRUE(pane.waitForLine(24, "-- rows 3-25 of 25 --")) << pane.text();
    lines = pane.lines();
    EXPECT_EQ(lines[0].rfind("Row 3", 0), 0U) << lines[0];
    EXPECT_EQ(lines[22].rfind("Row 25", 0), 0U) << lines[22];
    EXPECT_FALSE(pane.exited()) << "the last part waits for its key";
    pane.keys("Space");
    ASSERT_TRUE(pane.waitForText("AFTER")) << pane.text();
    EXPECT_EQ(pane.exitLine(), "rc=0");
}

// 132 x 43: the 80 x 25 picture in the middle, the cells around it in the terminal's own
// colours; after a resize to 100 x 30, in the new middle.
TEST_F(TerminalSizes, ALargerTerminalCentresThePictureAndFollowsAResize) {
    const TmuxPane pane("env SUITE_ANIMATION=off " + shellQuoted(PLACARD_PATH), sized(132, 43));
    ASSERT_TRUE(pane.waitForText("Placard! v2.2")) << pane.text();
    pane.keys("x");
    struct Place {
        int cols, rows;
        int top, left; // the picture's first cell, 1-based
    };
    for (const Place& p : {Place{132, 43, 10, 27}, Place{100, 30, 3, 11}}) {
        if (p.cols != 132) {
            pane.resize(p.cols, p.rows);
        }
        const std::string where = std::to_string(p.cols) + " x " + std::to_string(p.rows);
        ASSERT_TRUE(pane.waitForLine(p.top + 1, "CONFIG")) << where << "\n" << pane.text();
        ASSERT_TRUE(pane.waitFor([&] { return pane.cell(p.top, p.left).glyph == "╔"; }))
            << where << ": " << cellText(pane.cell(p.top, p.left)) << "\n"
            << pane.text();
        const PaneCell corner = pane.cell(p.top, p.left);
        EXPECT_EQ(corner.bg, 4) << where << ": " << cellText(corner);
        // The picture's last cell: row 25 of the screen, white on blue.
        EXPECT_EQ(pane.cell(p.top + 24, p.left + 79).bg, 4) << where;
        for (const auto& [row, col] :
             {std::pair{1, 1}, std::pair{p.top, p.left - 1}, std::pair{p.top, p.left + 80},
              std::pair{p.top + 25, p.left}, std::pair{p.rows, p.cols}}) {
            const PaneCell c = pane.cell(row, col);
            EXPECT_EQ(c.fg, -1) << where << " at " << row << "," << col << ": " << cellText(c);
            EXPECT_EQ(c.bg, -1) << where << " at " << row << "," << col << ": " << cellText(c);
            EXPECT_TRUE(c.glyph.empty() || c.glyph == " ") << where << ": " << cellText(c);
        }
    }
    pane.keys("Escape");
    ASSERT_TRUE(pane.waitForText("Quit? (Y/N/Esc)")) << pane.text();
    pane.keys("Y");
    ASSERT_TRUE(pane.waitForText("AFTER")) << pane.text();
    EXPECT_EQ(pane.exitLine(), "rc=0");
}

// 100 x 30, Config's DOS Shell: the shell has the terminal as on 80 x 25, the header in its
// top rows and the shell's lines from its left edge, not inside the picture in the middle; a
// shell that cannot start says why there, readable in the terminal's own colours. Back from
// it, the picture is in the middle again.
TEST_F(TerminalSizes, OnALargerTerminalTheDosShellHasTheTerminalFromItsCorner) {
    struct Shell {
        const char* path;
        const char* says; // the first line that starts at the left edge below the header
    };
    for (const Shell& sh : {Shell{"/bin/sh", "shell-says-42"},
                            Shell{"/nonexistent", "/nonexistent cannot start: No such file or"}}) {
        SCOPED_TRACE(sh.path);
        const TmuxPane pane(std::string("env SUITE_ANIMATION=off SHELL=") + sh.path + " " +
                                shellQuoted(PLACARD_PATH),
                            sized(100, 30));
        ASSERT_TRUE(pane.waitForText("Placard! v2.2")) << pane.text();
        pane.keys("x");
        ASSERT_TRUE(pane.waitForLine(4, "CONFIG")) << pane.text();
        pane.keys("Enter Down Enter");
        ASSERT_TRUE(pane.waitForText("To return to Placard enter EXIT")) << pane.text();
        pane.keys("Enter");
        ASSERT_TRUE(pane.waitForLine(2, "Type EXIT <Enter> to return to Placard")) << pane.text();
        EXPECT_EQ(pane.cell(1, 1).glyph, "╔") << "the header from the corner\n" << pane.text();
        EXPECT_EQ(pane.cell(2, 21).glyph, "T") << pane.text();
        if (std::string(sh.path) == "/bin/sh") {
            ASSERT_TRUE(pane.waitFor([&] { return pane.format("#{cursor_flag}") == "1"; }));
            pane.typed("echo shell-says-$((6*7))");
            pane.keys("Enter");
        }
        ASSERT_TRUE(pane.waitForText(sh.says)) << pane.text();
        const std::vector<std::string> lines = pane.lines();
        const auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(sh.says) != std::string::npos;
        });
        ASSERT_NE(at, lines.end());
        EXPECT_EQ(at->find(sh.says), 0U) << "from the left edge\n" << pane.text();
        const int row = static_cast<int>(at - lines.begin()) + 1;
        EXPECT_GT(row, 3) << "below the header";
        const PaneCell c = pane.cell(row, 1);
        EXPECT_EQ(c.fg, -1) << cellText(c);
        EXPECT_EQ(c.bg, -1) << cellText(c);

        if (std::string(sh.path) == "/bin/sh") {
            pane.typed("exit");
        }
        pane.keys("Enter");
        ASSERT_TRUE(pane.waitForLine(4, "CONFIG")) << pane.text();
        ASSERT_TRUE(pane.waitFor([&] { return pane.cell(3, 11).glyph == "╔"; }))
            << "the picture in the middle again\n"
            << pane.text();
        EXPECT_EQ(pane.text().find(sh.says), std::string::npos) << pane.text();
        pane.keys("Escape");
        ASSERT_TRUE(pane.waitForText("Quit? (Y/N/Esc)")) << pane.text();
        pane.keys("Y");
        ASSERT_TRUE(pane.waitForText("AFTER")) << pane.text();
        EXPECT_EQ(pane.exitLine(), "rc=0");
    }
}

} // namespace
