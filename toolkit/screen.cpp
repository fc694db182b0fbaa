/*
 * Reads and writes screen cells by linear offset. The rectangle functions share walk, which turns
 * the first row and column into an offset and hands each cell's offset and running index to a
 * small function. That common order is what lets QREST undo QSAVE, and StringsToScreen undo
 * ScreenToStrings, when both are given the same rectangle.
 */
#include "toolkit/screen.h"

#include "toolkit/toolkit.h"

#include <algorithm>
#include <cmath>

namespace toolkit {

using platform::Cell;
using platform::Pc;

namespace {

// Keeps the low eight bits, so a value past 255 wraps: 300 becomes 44.
std::uint8_t byteOf(int value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}

// Rectangle walk: `rows` rows of `cols` cells from (row, col), the start moving on a whole
// screen row (80 cells) each time.
template <typename F> void walk(int row, int col, int rows, int cols, F&& f) {
    int start = Pc::offsetOf(row, col);
    int index = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // The index counts cells without gaps while the offset jumps a screen row: in a
            // rectangle 3 columns wide, index 3 falls on the first offset plus 80. Zero or
            // negative sizes call f for no cell.
            f(start + c, index++);
        }
        start += Pc::columns();
    }
}

} // namespace

void QPRINT(Toolkit& tk, int row, int col, std::string_view text, int attr) {
    Pc::Batch batch(tk.pc);
    int offset = Pc::offsetOf(row, col);
    for (const char c : text) {
        // The cast goes through an unsigned byte because char may be signed; codes above 127 keep
        // their value.
        tk.pc.setCell(offset++, Cell{static_cast<std::uint8_t>(c), byteOf(attr)});
    }
}

void QPRINTC(Toolkit& tk, int row, int leftCol, int rightCol, std::string_view text, int attr) {
    const int length = static_cast<int>(text.size());
    // For 12 letters between columns 1 and 80 the start is 81 / 2 - 6 = 34.
    QPRINT(tk, row, (leftCol + rightCol) / 2 - length / 2, text, attr);
}

void QFILL(Toolkit& tk, int row, int col, int rows, int cols, int charCode, int attr) {
    Pc::Batch batch(tk.pc);
    const Cell cell{byteOf(charCode), byteOf(attr)};
    walk(row, col, rows, cols, [&](int offset, int) { tk.pc.setCell(offset, cell); });
}

void QATTR(Toolkit& tk, int row, int col, int rows, int cols, int attr) {
    Pc::Batch batch(tk.pc);
    walk(row, col, rows, cols, [&](int offset, int) { tk.pc.setAttr(offset, byteOf(attr)); });
}

void QSAVE(Toolkit& tk, int row, int col, int rows, int cols, std::uint16_t* buffer, int start) {
    walk(row, col, rows, cols, [&](int offset, int index) {
        const Cell c = tk.pc.cell(offset);
        // Character 65 in attribute 31 is stored as 31 * 256 + 65 = 8001; QREST splits the word
        // the same way.
        buffer[start + index] = static_cast<std::uint16_t>(c.ch | (c.attr << 8));
    });
}

void QREST(Toolkit& tk, int row, int col, int rows, int cols, const std::uint16_t* buffer,
           int start) {
    Pc::Batch batch(tk.pc);
    walk(row, col, rows, cols, [&](int offset, int index) {
        const std::uint16_t word = buffer[start + index];
        tk.pc.setCell(offset, Cell{static_cast<std::uint8_t>(word & 0xFF),
                                   static_cast<std::uint8_t>(word >> 8)});
    });
}

void InitVideo(Toolkit& tk) {
    tk.pickerVideo.segment = tk.pc.videoMode() < 7 ? 0xB800 : 0xB000;
}

void ScreenToStrings(Toolkit& tk, int row, int col, int rows, int cols, std::string& chars,
                     std::string& attrs) {
    // Both sizes are tested, since two negative ones would multiply to a positive count although
    // walk visits no cell.
    const int count = rows > 0 && cols > 0 ? rows * cols : 0;
    chars.assign(static_cast<std::size_t>(count), '\0');
    attrs.assign(static_cast<std::size_t>(count), '\0');
    walk(row, col, rows, cols, [&](int offset, int index) {
        const Cell c = tk.pc.cell(offset);
        chars[static_cast<std::size_t>(index)] = static_cast<char>(c.ch);
        attrs[static_cast<std::size_t>(index)] = static_cast<char>(c.attr);
    });
}

void StringsToScreen(Toolkit& tk, int row, int col, int rows, int cols, std::string_view chars,
                     std::string_view attrs) {
    Pc::Batch batch(tk.pc);
    // A cell needs both its character and its attribute, so the shorter string sets the limit for
    // the two.
    const std::size_t limit = std::min(chars.size(), attrs.size());
    walk(row, col, rows, cols, [&](int offset, int index) {
        const auto i = static_cast<std::size_t>(index);
        if (i < limit) {
            tk.pc.setCell(offset, Cell{static_cast<std::uint8_t>(chars[i]),
                                       static_cast<std::uint8_t>(attrs[i])});
        }
    });
}

} // namespace toolkit
