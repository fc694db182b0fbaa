// Small effects and keyboard waits: the title unfolding from the middle, the double-line box
// with a bracketed title, the start-up sweep, the refusal beep and three key waits.
#pragma once

#include <string>
#include <string_view>

namespace toolkit {

class Toolkit;

// Prints text opening from the middle of (leftCol, rightCol) outwards in fg on bg, by cursor
// output without line breaks. An odd-length text gets a trailing blank (written back). Returns
// the column the whole text stands from.
int ZoomText(Toolkit& tk, int row, int leftCol, int rightCol, int fg, int bg, std::string& text);
int ZoomText(Toolkit& tk, int row, int leftCol, int rightCol, int fg, int bg,
             std::string_view text);
// A double-line box from (row1, col1) to (row2, col2), blank inside, with "[ title ]" centred
// on the screen width on its top line when it fits. Clamps fg to 0..31 and bg to 0..7. Too
// flat or narrow a box only sounds a low 50 Hz tone.
void TitledBox(Toolkit& tk, int row1, int col1, int row2, int col2, int fg, int bg,
               std::string_view title);
// The rising tone sweep of start-up, seeded from the clock.
void SweepSound(Toolkit& tk);
// Refusal: 540 Hz then 380 Hz, half a clock tick each.
void ErrorBeep(Toolkit& tk);
// The waiting key ("" when none; extended keys as 0, scan) without waiting.
std::string GetKey(Toolkit& tk);
// Reads keys until Esc; all others are discarded.
void WaitEsc(Toolkit& tk);
// Waits for one key and discards it.
void WaitAnyKey(Toolkit& tk);

} // namespace toolkit
