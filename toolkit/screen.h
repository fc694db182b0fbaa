// Screen primitives: attributes, and strings, fills, attribute runs and saved rectangles
// written straight into video memory. None of them moves the cursor, uses the current colour,
// scrolls or clips: text past column 80 runs on into the next row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace toolkit {

class Toolkit;

// fg + 16 * bg, with the blink bit when fg is 16..31 (colour fg - 16 blinking).
constexpr int ColorAttr(int fg, int bg) {
    return fg + 16 * bg + (fg > 15 ? 112 : 0);
}

// Text from (row, col), every cell in attr. An empty text writes nothing.
void QPRINT(Toolkit& tk, int row, int col, std::string_view text, int attr);
// As QPRINT from column (leftCol + rightCol) / 2 - length / 2, both divisions truncating.
void QPRINTC(Toolkit& tk, int row, int leftCol, int rightCol, std::string_view text, int attr);
// rows x cols cells from (row, col) set to charCode in attr.
void QFILL(Toolkit& tk, int row, int col, int rows, int cols, int charCode, int attr);
// Only the attribute of rows x cols cells from (row, col); characters stay.
void QATTR(Toolkit& tk, int row, int col, int rows, int cols, int attr);
// Copies the rectangle into buffer words from `start` on (low byte character, high attribute).
// The buffer must hold start + rows * cols words.
void QSAVE(Toolkit& tk, int row, int col, int rows, int cols, std::uint16_t* buffer, int start);
// Copies rows * cols words from buffer[start] back onto the rectangle.
void QREST(Toolkit& tk, int row, int col, int rows, int cols, const std::uint16_t* buffer,
           int start);

// The string-pair family (used by the file picker): the video segment InitVideo finds, which
// tells the picker which adapter's colours to use.
struct PickerVideo {
    std::uint16_t segment = 0xB800;
};
// Reads the video mode once: segment B800h below mode 7, B000h otherwise.
void InitVideo(Toolkit& tk);
// The rectangle as two strings of rows * cols bytes: characters and attributes, row by row.
void ScreenToStrings(Toolkit& tk, int row, int col, int rows, int cols, std::string& chars,
                     std::string& attrs);
// Writes the rectangle back from the two strings (each at least rows * cols bytes; a shorter
// string leaves the cells it does not reach unchanged).
void StringsToScreen(Toolkit& tk, int row, int col, int rows, int cols, std::string_view chars,
                     std::string_view attrs);

} // namespace toolkit
