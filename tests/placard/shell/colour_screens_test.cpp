/*
 * Types keys into the colour command and checks what it leaves in memory, in PCCOLOR.SET and on
 * the screen. A choice runs from the item menu through foreground, shade, background and blink
 * menus, and ends as a two-digit code and a number pair stored at the same index. The
 * parameterised tests take their keys from tables: one follows whole choices to the stored result,
 * the other stops with a menu open and compares its picture. Further tests cover leaving the item
 * menu with Esc, which also writes the file.
 */
#include "tests/placard/shell/shell_fixture.h"

#include <ostream>

namespace shell_tests {
namespace {

// Gets past the opening windows, then moves from the first main menu entry to the second and opens
// it. Keys added after this go to the item menu.
const std::string kColors = std::string(kDismiss) + "{Right}{Enter}";

const std::string kArrows = ch(24) + ch(27) + ch(26) + ch(25);

// PCCOLOR.SET's pair line: sign, digits, blank, padded to 14, then the background's number.
std::string pairLine(const std::string& fg, const std::string& bg) {
    std::string line = fg;
    // The number's text has its sign place and trailing blank already, so the 14 columns include
    // them: 4 characters of " 15 " and 10 blanks.
    line.resize(14, ' ');
    return line + bg;
}

std::vector<std::string> defaultColourLines() {
    return {"@1F@",
            "@4E@",
            "@0E@",
            "@5E@",
            "@2F@",
            pairLine(" 15 ", " 1 "),
            pairLine(" 14 ", " 4 "),
            pairLine(" 14 ", " 0 "),
            pairLine(" 14 ", " 5 "),
            pairLine(" 15 ", " 2 ")};
}

struct Choice {
    const char* name;
    std::string keys; // from the item menu on
    // Counted from 1 as in the menu; the arrays and the file's lines use item - 1.
    int item;
    std::string code;
    placard::ColourPair pair;
    std::string pairText; // line 5 + item of the file
    friend std::ostream& operator<<(std::ostream& os, const Choice& c) { return os << c.name; }
};

class ColourChoices : public ShellTest, public ::testing::WithParamInterface<Choice> {};

TEST_P(ColourChoices, CodeAndPairAreStoredAtOnce) {
    const Choice& c = GetParam();
    EXPECT_FALSE(run(kColors + c.keys));
    const auto i = static_cast<std::size_t>(c.item - 1);
    EXPECT_EQ(ctx.settings.colourCodes[i], c.code);
    EXPECT_EQ(ctx.settings.colourPairs[i], c.pair);
    std::vector<std::string> lines = defaultColourLines();
    lines[i] = c.code;
    lines[5 + i] = c.pairText;
    EXPECT_EQ(file("PCCOLOR.SET"), crlfJoin(lines));
    // Back on the main menu, the sample shows the new colours.
    const auto a = static_cast<std::uint8_t>(attr(c.pair.fg, c.pair.bg));
    // The samples lie on rows 18 to 22, one for each item, and fill columns 2 to 79, which makes
    // 78 cells.
    EXPECT_EQ(screen.attrs(17 + c.item, 2, 78), std::vector<std::uint8_t>(78, a));
    // A picker that left its window open would make this more than 2.
    EXPECT_EQ(ctx.tk.windows.depth(), 2);
}

// The footer case in steps: three downs reach item 4, five reach YELLOW, one more picks Bold for
// 14, three reach RED for 4, and the last picks blinking. That adds 16 to the foreground, 30, and
// 8 to the code's first digit, C. Menus wrap, so Up from the first entry reaches the last. A black
// foreground has no shade menu, so the next keys go to the background menu; a black background
// chosen with Enter still asks about blinking, while Esc there takes steady black at once.
INSTANTIATE_TEST_SUITE_P(
    Pickers, ColourChoices,
    ::testing::Values(Choice{"banner bold white on blue",
                             "{Down}{Enter}{Down*6}{Enter}{Down}{Enter}{Enter}{Enter}",
                             2,
                             "@1F@",
                             {15, 1},
                             pairLine(" 15 ", " 1 ")},
                      Choice{
                          "footer bold yellow blinking on red",
                          "{Down*3}{Enter}{Down*5}{Enter}{Down}{Enter}{Down*3}{Enter}{Down}{Enter}",
                          4,
                          "@CE@",
                          {30, 4},
                          pairLine(" 30 ", " 4 ")},
                      Choice{"Esc in the background menu: black, steady",
                             "{Enter}{Down}{Enter}{Enter}{Esc}",
                             1,
                             "@02@",
                             {2, 0},
                             pairLine(" 2 ", " 0 ")},
                      Choice{"Esc in the foreground menu shows it again",
                             "{Up}{Enter}{Esc}{Esc}{Up}{Enter}{Down*6}{Enter}{Esc}",
                             5,
                             "@70@",
                             {0, 7},
                             pairLine(" 0 ", " 7 ")},
                      Choice{"Esc in a shade menu takes Normal; black blinking",
                             "{Down*2}{Enter}{Down*2}{Enter}{Esc}{Up}{Enter}{Down}{Enter}",
                             3,
                             "@83@",
                             {19, 0},
                             pairLine(" 19 ", " 0 ")},
                      Choice{"brown",
                             "{Down*2}{Enter}{Down*5}{Enter}{Enter}{Down*5}{Enter}{Enter}",
                             3,
                             "@66@",
                             {6, 6},
                             pairLine(" 6 ", " 6 ")}));

TEST_F(ShellTest, EscInTheItemMenuRewritesTheFileFromMemory) {
    // The values are the defaults and just the spacing differs, so the padded lines expected below
    // show that the file was really rewritten.
    given("PCCOLOR.SET", crlfJoin({"@1F@", "@4E@", "@0E@", "@5E@", "@2F@", "15 1", "14 4", "14 0",
                                   "14 5", "15 2"}));
    EXPECT_FALSE(run(kColors + "{Esc}"));
    EXPECT_EQ(file("PCCOLOR.SET"), crlfJoin(defaultColourLines()));
    // The menu waits on the second entry, the one the command was started from.
    expectScreen(menuWaiting(2));
}

// A short PLACARD.CFG stops start-up before PCCOLOR.SET; the colour command must not then
// store colours it never read over the ones on disk.
TEST_F(ShellTest, ColoursUnreadAtStartUpAreReadBeforeTheFileIsRewritten) {
    given("PLACARD.CFG", crlfJoin({"Board", "Me", "\\B.BBS"}));
    // None of these pairs is a default, so defaults written over the file would show in the
    // comparison.
    given("PCCOLOR.SET", crlfJoin({"@1C@", "@2E@", "@07@", "@4F@", "@3B@", "12 1", "14 2", "7 0",
                                   "15 4", "11 3"}));
    // The first Esc closes the error window that the short file brings up; after that the usual
    // keys lead to the command, and the last Esc makes it write the file.
    EXPECT_FALSE(run("{Esc}" + kColors + "{Esc}"));
    EXPECT_EQ(file("PCCOLOR.SET"),
              crlfJoin({"@1C@", "@2E@", "@07@", "@4F@", "@3B@", pairLine(" 12 ", " 1 "),
                        pairLine(" 14 ", " 2 "), pairLine(" 7 ", " 0 "), pairLine(" 15 ", " 4 "),
                        pairLine(" 11 ", " 3 ")}));
}

TEST_F(ShellTest, ColourCommandWindowAndItemMenu) {
    EXPECT_FALSE(run(kColors));
    Picture p = mainScreen();
    colourWindow(p, attr(12, 0), 5);
    p.fill(24, 1, 1, 80, ' ', attr(14, 1));
    zoomed(p, 24, "Use this option to select the colors for your bulletin file.", attr(14, 1));
    const int a = attr(15, 1);
    // Seven rows are the five items and two border lines, so the items start on row 9.
    p.window(8, 22, 7, 35, a, 4, 2);
    p.centred(8, 22, 56, "[ Color Selection ]", a);
    const char* items[] = {"BBS Name Color         ", "Banner Color           ",
                           "Bulletin Color         ", "Footer Color           ",
                           "Frame Color            "};
    for (int i = 0; i < 5; ++i) {
        // Items are centred up to column 57, one further than the title, whose span ends at the
        // window's last column, 56. Using one span for both could shift a text by a column.
        p.centred(9 + i, 22, 57, items[i], a);
    }
    // The highlight covers the inside of the window, without the border columns 22 and 56.
    for (int c = 23; c <= 55; ++c) {
        p.at(9, c).attr = static_cast<std::uint8_t>(attr(0, 7));
    }
    expectScreen(p);
}

struct PickerCase {
    const char* name;
    std::string keys;
    std::vector<std::string> items;
    std::string title;
    // The last two are attribute bytes: the colours of the window with its items, and of the bar
    // on the first item.
    int width, itemAttr, highlight;
    friend std::ostream& operator<<(std::ostream& os, const PickerCase& c) { return os << c.name; }
};

class PickerMenus : public ShellTest, public ::testing::WithParamInterface<PickerCase> {};

TEST_P(PickerMenus, OpenAtRowFiveColumnFive) {
    const PickerCase& c = GetParam();
    EXPECT_FALSE(run(kColors + c.keys));
    Picture p = mainScreen();
    const int rows = static_cast<int>(c.items.size());
    // The height follows from the number of items plus two border lines: 10 rows for the eight
    // colours, 4 for a pair of shades.
    p.window(5, 5, rows + 2, c.width, c.itemAttr, 3, 1);
    p.centred(5, 5, 5 + c.width - 1, c.title, c.itemAttr);
    for (int i = 0; i < rows; ++i) {
        p.centred(6 + i, 5, 5 + c.width, c.items[static_cast<std::size_t>(i)], c.itemAttr);
    }
    for (int col = 6; col < 5 + c.width - 1; ++col) {
        p.at(6, col).attr = static_cast<std::uint8_t>(c.highlight);
    }
    // The colour command changes other parts of the screen too, such as row 24, and p doesn't draw
    // them; the comparison is therefore limited to the area around the picker.
    expectRows(p, 5, 5 + rows + 2, 3, c.width + 2);
}

// For the background menus, Up wraps from BLUE to BLACK, which skips the shade menu, so the next
// keys already act on backgrounds. The sixth colour is YELLOW as a foreground but BROWN as a
// background, since its bold form exists for foregrounds alone; the second menu for a background
// offers blinking instead.
INSTANTIATE_TEST_SUITE_P(
    Menus, PickerMenus,
    ::testing::Values(
        PickerCase{"foreground",
                   "{Enter}",
                   {"BLUE         ", "GREEN        ", "CYAN         ", "RED          ",
                    "MAGENTA      ", "YELLOW       ", "WHITE        ", "BLACK        "},
                   "FG Colors" + kArrows,
                   15,
                   attr(15, 1),
                   attr(14, 5)},
        PickerCase{"foreground shades of brown and yellow",
                   "{Enter}{Down*5}{Enter}",
                   {"BROWN  - Normal", "YELLOW - Bold  "},
                   kArrows,
                   30,
                   attr(15, 5),
                   attr(14, 1)},
        PickerCase{"background",
                   "{Enter}{Up}{Enter}",
                   {"BLUE         ", "GREEN        ", "CYAN         ", "RED          ",
                    "MAGENTA      ", "BROWN        ", "WHITE        ", "BLACK        "},
                   "BG Colors" + kArrows,
                   15,
                   attr(15, 5),
                   attr(14, 1)},
        PickerCase{"background shades",
                   "{Enter}{Up}{Enter}{Down*4}{Enter}",
                   {"MAGENTA - Normal  ", "MAGENTA - Blink FG"},
                   kArrows,
                   30,
                   attr(15, 5),
                   attr(14, 1)}));

} // namespace
} // namespace shell_tests
