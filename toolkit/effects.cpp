/*
 * Draws text effects, plays tones and reads keys, all through the Pc object inside the Toolkit
 * passed in. Nothing is kept here between calls: cursor and colours belong to that object, so each
 * locate, color and print depends on the order they come in. A drawn box puts the cursor back
 * where it was, while the unfolding text leaves it where its last print ended.
 */
#include "toolkit/effects.h"

#include "toolkit/toolkit.h"

#include "platform/number_text.h"
#include "platform/scan_codes.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>

namespace toolkit {

using platform::Pc;

int ZoomText(Toolkit& tk, int row, int leftCol, int rightCol, int fg, int bg, std::string& text) {
    // For columns 1 to 80, 79 / 2 = 39.5 rounds to the even 40; a ten-character text then has n =
    // 5 and stands from column 35.
    const int centre = static_cast<int>(platform::roundHalfEven((rightCol - leftCol) / 2.0));
    if (text.size() % 2 != 0) {
        text += ' ';
    }
    const std::size_t n = text.size() / 2;
    Pc::Batch batch(tk.pc);
    for (std::size_t i = 1; i <= n; ++i) {
        tk.pc.locate(row, centre - static_cast<int>(i));
        tk.pc.color(fg, bg);
        // Pass i joins the first i and the last i characters: "TITLES" shows "TS", "TIES", then
        // the whole word. Each pass starts one column further left and is two wider, so it covers
        // the one before.
        tk.pc.print(text.substr(0, i) + text.substr(text.size() - i));
    }
    return centre - static_cast<int>(n);
}

int ZoomText(Toolkit& tk, int row, int leftCol, int rightCol, int fg, int bg,
             std::string_view text) {
    std::string copy(text);
    return ZoomText(tk, row, leftCol, rightCol, fg, bg, copy);
}

void TitledBox(Toolkit& tk, int row1, int col1, int row2, int col2, int fg, int bg,
               std::string_view titleText) {
    Pc& pc = tk.pc;
    std::string title(titleText);
    const int columns = Pc::columns();
    const int mode = pc.videoMode();
    const bool colourText = mode >= 0 && mode <= 3;
    const bool textMode = colourText || mode == 7;

    Pc::Batch batch(pc);
    const int cursorRow = pc.cursorRow();
    const int cursorCol = pc.cursorCol();
    std::uint8_t savedAttr = pc.textAttr();
    if (textMode) {
        // The colour to restore is read back from a blank printed at the cursor.
        pc.print(" ");
        savedAttr = pc.textAttr();
    }

    col1 = std::clamp(col1, 1, columns);
    col2 = std::clamp(col2, 1, columns);
    row1 = std::clamp(row1, 1, platform::kScreenRows);
    row2 = std::clamp(row2, 1, platform::kScreenRows);
    fg = std::max(fg, 0) % 32;
    bg = std::max(bg, 0) % 8;

    // Tested with abs because the corners may still come in either order here. The smallest box
    // drawn is two rows by three columns.
    if (std::abs(row2 - row1) < 1 || std::abs(col2 - col1) < 2) {
        pc.sound(50, 2);
        return;
    }
    // With fg 30 and bg 1 this is 16 + 14 + 128 = 158; the 128 is the blink bit, which colours
    // above 15 ask for.
    const int attr = 16 * bg + fg % 16 + (fg > 15 ? 128 : 0);
    if (row1 > row2) {
        std::swap(row1, row2);
    }
    if (col1 > col2) {
        std::swap(col1, col2);
    }

    QPRINT(tk, row1, col1, "\xC9", attr);
    QPRINT(tk, row2, col1, "\xC8", attr);
    QPRINT(tk, row1, col2, "\xBB", attr);
    QPRINT(tk, row2, col2, "\xBC", attr);
    // The blanks cover both side columns too, so the vertical lines have to be drawn after this
    // loop.
    for (int r = row1 + 1; r < row2; ++r) {
        for (int c = col1; c <= col2; ++c) {
            pc.locate(r, c);
            pc.color(fg, bg);
            pc.print(" ");
        }
    }
    QFILL(tk, row1, col1 + 1, 1, col2 - col1 - 1, 205, attr);
    QFILL(tk, row2, col1 + 1, 1, col2 - col1 - 1, 205, attr);
    QFILL(tk, row1 + 1, col1, row2 - row1 - 1, 1, 186, attr);
    QFILL(tk, row1 + 1, col2, row2 - row1 - 1, 1, 186, attr);

    const int length = static_cast<int>(title.size());
    if (length >= 1 && length <= col2 - col1 - 3) {
        title = "[ " + title + " ]";
        if (colourText) {
            pc.color(fg, bg);
        }
        pc.locate(row1, static_cast<int>(platform::roundHalfEven(
                            (columns + 2 - static_cast<int>(title.size())) / 2.0)));
        pc.print(title);
    }

    pc.locate(cursorRow, cursorCol);
    if (colourText) {
        pc.setTextAttr(savedAttr);
    }
}

void SweepSound(Toolkit& tk) {
    const double now = tk.pc.timeOfDay();
    std::minstd_rand random(static_cast<std::uint32_t>(now * 1000.0) + 1U);
    std::uniform_int_distribution<int> extra(0, 24);
    const int step = 76 + extra(random);
    // The smallest step, 76, gives 14 tones from 37 to 1025 Hz; the largest, 100, gives 11.
    for (int f = 0; f <= 1000; f += step) {
        tk.pc.sound(f + 37, 0.1);
    }
}

void ErrorBeep(Toolkit& tk) {
    tk.pc.backend().bell();
    tk.pc.refusalSound(540, 0.5);
    tk.pc.refusalSound(380, 0.5);
}

std::string GetKey(Toolkit& tk) {
    return platform::keyText(tk.pc.pollKey());
}

void WaitEsc(Toolkit& tk) {
    while (tk.pc.waitKey() != platform::kKeyEsc) {
    }
}

void WaitAnyKey(Toolkit& tk) {
    tk.pc.waitKey();
}

} // namespace toolkit
