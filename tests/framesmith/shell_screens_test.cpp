// The opening screen, the main menu, the help screen, the character chart, the about screen and
// the exit, with their places and colours.
#include "tests/framesmith/framesmith_fixture.h"

namespace framesmith_test {
namespace {

using testing_support::sp;

// Three repeats of a 22-column piece, with one blank before the words and three after, make the 66
// columns read from each banner row.
const std::string kBanner = " -== Orrin Labs ==-    -== Orrin Labs ==-    -== Orrin Labs ==-   ";

// Takes a string because a box-drawing glyph is several bytes long in UTF-8 and does not fit in a
// char.
std::string times(const std::string& glyph, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        s += glyph;
    }
    return s;
}

TEST_F(Session, OpeningScreenTakesOnlyEnter) {
    // None of these keys may leave the screen. The run ends because the script is used up, and the
    // checks below then find the opening screen still there.
    EXPECT_FALSE(run("x{Esc}{F1}{F2}{Down}"));
    EXPECT_EQ(text(1, 1, 1), "┌");
    EXPECT_EQ(attr(1, 1), ColorAttr(11, 1));
    // A sample of rows above and below the windows, whose own texts are checked on rows 9, 12 and
    // 15.
    for (const int row : {2, 5, 20, 24}) {
        EXPECT_EQ(text(row, centred(1, 81, 66), 66), kBanner) << row;
    }
    EXPECT_EQ(text(9, centred(10, 70, 18), 18), "Placard Companion!");
    EXPECT_EQ(attr(9, 31), ColorAttr(14, 5));
    EXPECT_EQ(text(15, centred(10, 70, 18), 18), "Please Press ENTER");
    EXPECT_EQ(text(12, centred(18, 63, 16), 16), "Framesmith! v1.1");
    EXPECT_EQ(attr(12, 32), ColorAttr(14, 1));
    EXPECT_EQ(d.tk.windows.depth(), 3); // F1 and F2 opened nothing
}

TEST_F(Session, MainMenuAndEscShowingItAgain) {
    ASSERT_FALSE(run("{Enter}"));
    EXPECT_NE(text(8).find("[ Main Menu ]"), std::string::npos);
    const int col = centred(26, 52, 12);
    EXPECT_EQ(text(11, col, 12), "Create Style");
    EXPECT_EQ(text(12, col, 12), "About       ");
    EXPECT_EQ(text(13, col, 12), "Exit        ");
    // Columns 27 and 50 lie outside the 12 columns of the item text, so the bar must reach across
    // the menu and not just colour the words. The same column one row down has the unselected
    // colour.
    EXPECT_EQ(attr(11, 27), ColorAttr(0, 7));
    EXPECT_EQ(attr(11, 50), ColorAttr(0, 7));
    EXPECT_EQ(attr(12, 27), ColorAttr(14, 1));
    EXPECT_EQ(attr(9, 12), ColorAttr(14, 5)); // the main menu window behind
    // Kept as a copy, because the next run clears and redraws the screen it is compared with.
    const platform::CellGrid menu = backend.cells();

    // Down moves the bar to the second item before Esc. Equal grids therefore mean that the menu
    // came back with the bar on its first item, and that no other cell changed.
    ASSERT_FALSE(run("{Enter}{Down}{Esc}"));
    EXPECT_EQ(backend.cells(), menu);
}

struct Line {
    int row;
    int col;
    const char* text;
};

TEST_F(Session, HelpScreenOverTheMenuAndBack) {
    // The reference picture has the bar on the second item, the state to which help must return.
    ASSERT_FALSE(run("{Enter}{Down}"));
    const platform::CellGrid before = backend.cells();
    ASSERT_FALSE(run("{Enter}{Down}{F1}"));
    EXPECT_NE(text(1).find("« HELP! »"), std::string::npos);
    EXPECT_NE(text(19).find("[ Press Esc to Return ]"), std::string::npos);
    const Line lines[] = {
        {2, 23, "Main Menu - Create Style, About, Exit"},
        {3, 10, "Use the cursor keys to select the option you want, press Enter."},
        {5, 10, "About - This will tell you a bit about Framesmith.             "},
        {6, 10, "Exit  - Returns you to your operating system.                  "},
        {8, 10, "Press F2 for ASCII chart of characters you can select from when"},
        {9, 10, "designing your frames.                                         "},
        {11, 10, "A future version of Framesmith will have the entire manual    "},
        {12, 10, "loaded for the on-line help feature.                          "},
    };
    for (const Line& l : lines) {
        // The byte length serves as the column count, so the texts in this table must stay plain
        // ASCII.
        const int width = static_cast<int>(std::string_view(l.text).size());
        EXPECT_EQ(text(l.row, l.col, width), l.text) << l.row;
        EXPECT_EQ(text(l.row, 2, l.col - 2), sp(static_cast<std::size_t>(l.col - 2))) << l.row;
    }
    EXPECT_EQ(attr(3, 10), ColorAttr(15, 3));
    EXPECT_EQ(text(4, 2, 78), sp(78));

    // The x and Enter must leave the help open. If Enter closed it, the Esc after it would reach
    // the menu and put the bar back on the first item, and the grids would differ.
    ASSERT_FALSE(run("{Enter}{Down}{F1}x{Enter}{Esc}"));
    EXPECT_EQ(backend.cells(), before);
}

TEST_F(Session, CharacterChartGlyphForGlyph) {
    ASSERT_FALSE(run("{Enter}{F2}"));
    EXPECT_EQ(attr(2, 4), ColorAttr(15, 2));
    EXPECT_EQ(text(1), "┌" + times("─", 78) + "┐"); // no titles
    // With the four borders the cells add up to 1 + 24 + 1 + 24 + 1 + 23 + 1 = 75. The borders
    // stand at columns 4, 29, 54 and 78, the positions used in the loop below.
    const std::string h24 = times("─", 24);
    const std::string h23 = times("─", 23);
    // The chart is 75 columns centred in the window: columns 4 to 78, cells of 24, 24 and 23.
    EXPECT_EQ(text(2, 4, 75), "╔" + h24 + "┬" + h24 + "┬" + h23 + "╗");
    EXPECT_EQ(text(7, 4, 75), "├" + h24 + "╪" + h24 + "╪" + h23 + "┤");
    // This divider crosses only the left and middle cells, 51 columns up to the border at 54. The
    // right cell goes on with text in the same row.
    EXPECT_EQ(text(12, 4, 51), "├" + h24 + "╪" + h24 + "┤");
    EXPECT_EQ(text(18, 4, 75), "╚" + h24 + "┴" + h24 + "┴" + h23 + "╝");

    // Lines count from the chart's top border as 1, so a line is one less than its screen row. A
    // null left cell marks the row where the divider takes the place of the left and middle cells;
    // an empty string expects a blank cell.
    struct Cells {
        int line;
        const char* left;
        const char* middle;
        const char* right;
    };
    const Cells table[] = {
        {2, "Double Line", "Double/Single", "Single"},
        {3, "╔ 201 ═ 205 ╦ 203 ╗ 187", "╓ 214 ─ 196 ╥ 210 ╖ 183", "┌ 218 ─ 196 ┬ 194 ┐ 191"},
        {4, "║ 186 ╠ 204 ╬ 206 ╣ 185", "╟ 199 ╫ 215 ╢ 182", "├ 195 │ 179 ┼ 197 ┤ 180"},
        {5, "╚ 200 ╩ 202 ╝ 188", "╙ 211 ╨ 208 ╜ 189", "└ 192 ┴ 193 ┘ 217"},
        {7, "Single/Double", "Block", "Misc."},
        {8, "╒ 213 ╤ 209 ╕ 184 │ 179", "█ 219 ▄ 220 ▀ 223", "⌂ 127 ¥ 157 ⌐ 169 ¬ 170"},
        {9, "╞ 198 ╪ 216 ╡ 181 ─ 196", "▌ 221 ▐ 222 ■ 254", "« 174 » 175 ß 225 Γ 226"},
        {10, "╘ 212 ╧ 207 ╛ 190", "░ 176 ▒ 177 ▓ 178", "π 227 Σ 228 σ 229 τ 231"},
        {11, nullptr, nullptr, "Φ 232 Θ 233 Ω 234 δ 235"},
        {12, "☺ 1 ☻ 2 ♥ 3 ♦ 4", "Framesmith Character", "∞ 236 φ 237 ε 238 ≡ 240"},
        {13, "♣ 5 ♠ 6 ◄ 17 ► 16", "Set Selection Table", "≥ 242 ≤ 243 ⌠ 244 ⌡ 245"},
        {14, "▲ 30 ▼ 31", "", "÷ 246 ≈ 247 ° 248 ∙ 249"},
        {15, "CAUTION! These chars can", "", "· 250 √ 251 ⁿ 252 ² 253"},
        {16, "cause weird results!", "Press Esc to Return", "■ 254 255 (Blank)"},
    };
    // Texts are compared without their placing inside the cell. An all-blank cell becomes an empty
    // string: the first erase removes everything, and the second then gets npos + 1, which is 0,
    // and erases nothing.
    const auto trimmed = [](std::string s) {
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    };
    for (const Cells& c : table) {
        const int row = c.line + 1;
        EXPECT_EQ(text(row, 4, 1), c.line == 11 ? "├" : "│") << c.line;
        EXPECT_EQ(text(row, 54, 1), c.line == 11 ? "┤" : "│") << c.line;
        EXPECT_EQ(text(row, 78, 1), "│") << c.line;
        if (c.left != nullptr) {
            EXPECT_EQ(text(row, 29, 1), "│") << c.line;
            EXPECT_EQ(trimmed(text(row, 5, 24)), c.left) << c.line;
            EXPECT_EQ(trimmed(text(row, 30, 24)), c.middle) << c.line;
        }
        EXPECT_EQ(trimmed(text(row, 55, 23)), c.right) << c.line;
    }
    // The bytes behind the glyphs of 1 to 4 are those numbers themselves.
    EXPECT_NE(backend.bytes(13).find("\x01 1 \x02 2 \x03 3 \x04 4"), std::string::npos);
}

TEST_F(Session, AboutScreen) {
    ASSERT_FALSE(run("{Enter}{Down}{Enter}"));
    EXPECT_NE(text(1).find("« Thank You! »"), std::string::npos);
    EXPECT_NE(text(19).find("[ Press Esc to Return ]"), std::string::npos);
    const int col = centred(1, 81, 67);
    EXPECT_EQ(text(13, col, 10), "Sincerely,");
    // The text block is 67 columns wide, and the columns on both sides of it must be blank in each
    // row. On the right that leaves 79 - col - 67 = 12 - col columns, ending at column 78.
    for (int row = 2; row <= 13; ++row) {
        EXPECT_EQ(text(row, 2, col - 2), sp(static_cast<std::size_t>(col - 2))) << row;
        EXPECT_EQ(text(row, col + 67, 79 - col - 67), sp(static_cast<std::size_t>(12 - col)))
            << row;
    }
    // Makes sure the block has text on its first row, since the margin checks would also pass on
    // an empty window.
    EXPECT_NE(text(2, col, 67), sp(67));
    ASSERT_FALSE(run("{Enter}{Down}{Enter}{Enter}x{Esc}"));
    EXPECT_EQ(text(12, centred(26, 52, 12), 12), "About       "); // the menu again
}

TEST_F(Session, ExitLeavesTheThanksOnRowOneAndTheCursorWhereItStood) {
    // Puts the cursor somewhere the program would not leave it by chance, before the start, so
    // that its return can be checked at the end.
    d.tk.pc.locate(7, 33);
    // True here, unlike in the other tests of this group: the program must end by itself through
    // Exit, not because the keys ran out.
    ASSERT_TRUE(run("{Enter}{Down*2}{Enter}"));
    const std::string thanks = "Thanks for using this -== Orrin Labs ==- Product!";
    // 49 characters and the blank that evens them, opening from column 40: 25 either side.
    EXPECT_EQ(text(1), sp(14) + thanks + sp(17));
    // The coloured part runs from column 15 to 64. Column 64 is the added blank, which the row's
    // text cannot tell from the empty screen after it; only its colour shows that it was written.
    EXPECT_EQ(attr(1, 15), ColorAttr(14, 1));
    EXPECT_EQ(attr(1, 64), ColorAttr(14, 1));
    for (int row = 2; row <= 25; ++row) {
        EXPECT_EQ(text(row), sp(80)) << row;
    }
    EXPECT_EQ(backend.cursor().row, 7);
    EXPECT_EQ(backend.cursor().col, 33);
    // The rows could look empty with a window still on the stack, so the depth is checked as well.
    EXPECT_EQ(d.tk.windows.depth(), 0);
}

} // namespace
} // namespace framesmith_test
