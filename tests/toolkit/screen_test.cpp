/*
 * Checks the routines that write to, fill, recolour, save and restore the text screen, along with
 * the attribute arithmetic and the video segment for each mode. Rows and columns count from 1
 * while the cell array counts from 0, so row r, column c is looked up at (r - 1) * 80 + c - 1.
 * Most rectangle tests copy the cells first, draw, and then compare both the rectangle and cells
 * outside it with the copy or with the fill.
 */
#include "tests/toolkit/toolkit_fixture.h"

#include <ostream>
#include <vector>

namespace toolkit_tests {
namespace {

using platform::Cell;
using namespace toolkit;

// The background counts 16 times and a foreground of 16 or more adds the blink bit, 128. Colours
// 20 on 1 give 128 + 16 + 4 = 148, and 31 on 7 give 128 + 112 + 15 = 255.
TEST(ColorAttr, ForegroundBackgroundAndBlink) {
    struct Case {
        int fg, bg, attr;
    };
    for (const Case c : {Case{15, 1, 31}, Case{14, 0, 14}, Case{20, 1, 148}, Case{0, 7, 112},
                         Case{31, 7, 255}, Case{16, 0, 128}}) {
        EXPECT_EQ(ColorAttr(c.fg, c.bg), c.attr) << "fg " << c.fg << " bg " << c.bg;
    }
}

struct CentreCase {
    int left, right;
    std::string text;
    int startCol;
    friend std::ostream& operator<<(std::ostream& os, const CentreCase& c) {
        return os << '"' << c.text << "\" between " << c.left << " and " << c.right;
    }
};

class QprintcCentring : public ToolkitTest, public ::testing::WithParamInterface<CentreCase> {};

// Both halves are rounded down separately. "ABC" between 1 and 80 starts at 81 / 2 - 3 / 2 = 40 -
// 1 = 39, and the 17 characters between 1 and 25 start at 13 - 8 = 5.
TEST_P(QprintcCentring, StartsAtTruncatedMidpointLessHalfTheLength) {
    const CentreCase& c = GetParam();
    QPRINTC(tk, 3, c.left, c.right, c.text, 0x1E);
    EXPECT_EQ(bytes(3, c.startCol, static_cast<int>(c.text.size())), c.text);
    EXPECT_EQ(bytes(3, c.startCol - 1, 1), " ");
    EXPECT_EQ(attrs(3, c.startCol, static_cast<int>(c.text.size())),
              attrRun(0x1E, static_cast<int>(c.text.size())));
}

INSTANTIATE_TEST_SUITE_P(Screen, QprintcCentring,
                         ::testing::Values(CentreCase{1, 80, "ABCD", 38},
                                           CentreCase{1, 80, "ABC", 39},
                                           CentreCase{10, 69, rep('t', 20), 29},
                                           CentreCase{1, 25, "Configure Placard", 5}));

TEST_F(ToolkitTest, QprintWritesCellsWithoutTouchingCursorOrColour) {
    tk.pc.color(7, 0);
    tk.pc.locate(2, 2);
    QPRINT(tk, 5, 10, "Hi!", 0x4F);
    EXPECT_EQ(bytes(5, 10, 3), "Hi!");
    // Reads one cell more on either side of the text, and those two must keep 0x07.
    EXPECT_EQ(attrs(5, 9, 5), (std::vector<std::uint8_t>{0x07, 0x4F, 0x4F, 0x4F, 0x07}));
    EXPECT_EQ(screen.cursor().row, 2);
    EXPECT_EQ(screen.cursor().col, 2);
    EXPECT_EQ(tk.pc.textAttr(), 0x07);
}

TEST_F(ToolkitTest, QprintOfAnEmptyTextChangesNothing) {
    fillPattern();
    const auto before = screen.cells();
    QPRINT(tk, 5, 10, "", 0x4F);
    EXPECT_EQ(tk.pc.cells(), before);
}

TEST_F(ToolkitTest, TextPastColumn80RunsOnIntoTheNextRow) {
    // Columns 78 to 80 take three characters; the other two continue at column 1 of row 5 instead
    // of being cut off.
    QPRINT(tk, 4, 78, "abcde", 0x1F);
    EXPECT_EQ(bytes(4, 78, 3), "abc");
    EXPECT_EQ(bytes(5, 1, 2), "de");
}

TEST_F(ToolkitTest, QfillAndQattrCoverExactlyTheRectangle) {
    fillPattern();
    const auto before = tk.pc.cells();
    // The arguments are row, column, height and width: 2 x 4 cells here, and 3 x 11 below, which
    // ends exactly at column 80.
    QFILL(tk, 3, 5, 2, 4, 177, 0x2A);
    QATTR(tk, 10, 70, 3, 11, 0x70);
    for (int r = 1; r <= 25; ++r) {
        for (int c = 1; c <= 80; ++c) {
            const Cell old = before[static_cast<std::size_t>((r - 1) * 80 + c - 1)];
            const bool filled = r >= 3 && r <= 4 && c >= 5 && c <= 8;
            const bool recoloured = r >= 10 && r <= 12 && c >= 70;
            const Cell want = filled ? Cell{177, 0x2A} : recoloured ? Cell{old.ch, 0x70} : old;
            // ASSERT stops at the first wrong cell, where EXPECT could report up to 2000 of them.
            ASSERT_EQ(screen.at(r, c), want) << "row " << r << " col " << c;
        }
    }
}

TEST_F(ToolkitTest, QsaveThenDrawingThenQrestRestoresExactly) {
    fillPattern();
    const auto before = tk.pc.cells();
    // One word more than the 6 x 30 cells need. Saving starts at index 1, so word 0 must keep its
    // 0xFFFF.
    std::vector<std::uint16_t> buffer(1 + 6 * 30, 0xFFFF);
    QSAVE(tk, 8, 20, 6, 30, buffer.data(), 1);
    EXPECT_EQ(buffer[0], 0xFFFF); // nothing before the given word
    // A saved word has the character in its low byte and the attribute in its high byte.
    EXPECT_EQ(buffer[1], before[7 * 80 + 19].ch | (before[7 * 80 + 19].attr << 8));
    QFILL(tk, 1, 1, 25, 80, 'x', 0x70);
    QREST(tk, 8, 20, 6, 30, buffer.data(), 1);
    for (int r = 8; r < 14; ++r) {
        for (int c = 20; c < 50; ++c) {
            ASSERT_EQ(screen.at(r, c), before[static_cast<std::size_t>((r - 1) * 80 + c - 1)])
                << "row " << r << " col " << c;
        }
    }
    // The rows directly above and below still show the fill, so the restore stayed within rows 8
    // to 13.
    EXPECT_EQ(bytes(7, 20, 30), rep('x', 30));
    EXPECT_EQ(bytes(14, 20, 30), rep('x', 30));
}

TEST_F(ToolkitTest, StringPairsRoundTripARectangle) {
    fillPattern();
    const auto before = tk.pc.cells();
    // The old content must be replaced, not appended to: 3 rows of 4 give exactly 12 characters.
    std::string chars = "junk";
    std::string attrsOut;
    ScreenToStrings(tk, 2, 3, 3, 4, chars, attrsOut);
    ASSERT_EQ(chars.size(), 12U);
    ASSERT_EQ(attrsOut.size(), 12U);
    // With 4 cells to a row, index 4 is the first cell of the second row, which shows that the
    // strings run row by row.
    EXPECT_EQ(static_cast<std::uint8_t>(chars[4]), before[2 * 80 + 2].ch); // row 3, col 3
    EXPECT_EQ(static_cast<std::uint8_t>(attrsOut[4]), before[2 * 80 + 2].attr);
    QFILL(tk, 1, 1, 25, 80, ' ', 0x07);
    StringsToScreen(tk, 2, 3, 3, 4, chars, attrsOut);
    for (int r = 2; r <= 4; ++r) {
        for (int c = 3; c <= 6; ++c) {
            ASSERT_EQ(screen.at(r, c), before[static_cast<std::size_t>((r - 1) * 80 + c - 1)]);
        }
    }
    EXPECT_EQ(screen.at(2, 7), (Cell{' ', 0x07}));
}

TEST(InitVideo, SegmentFollowsTheMode) {
    for (const int mode : {3, 7}) {
        platform::HeadlessBackend b(mode);
        Toolkit tk(b, kPlacardProfile);
        InitVideo(tk);
        EXPECT_EQ(tk.pickerVideo.segment, mode == 7 ? 0xB000 : 0xB800) << mode;
    }
}

TEST_F(ToolkitTest, AWholeScreenFillIsOnePresentNotOnePerCell) {
    // Presents what may still be pending, so that the count read next rises through the fill
    // alone.
    tk.pc.presentNow();
    const int before = screen.presentCount();
    QFILL(tk, 1, 1, 25, 80, 176, 0x13);
    EXPECT_EQ(screen.presentCount(), before + 1);
}

} // namespace
} // namespace toolkit_tests
