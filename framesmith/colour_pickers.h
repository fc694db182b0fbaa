// The two colour pickers of the colouring stage, always run foreground first. Each leaves its
// result in the designer's working pick, so every pick ends in a complete "@YX@" code.
#pragma once

#include <string>

namespace framesmith {

struct Designer;
struct ColourPick;

// Colour, then Normal or Bold; Esc on the colours asks again, Esc on the shades takes Normal.
void PickForeground(Designer& d);
// Colour, then Normal or Blink FG (which also makes the foreground number blink); Esc on the
// colours takes black, Esc on the shades takes Normal.
void PickBackground(Designer& d);

// The code the pick stands for: background part, then foreground part.
std::string pickCode(const ColourPick& p);

} // namespace framesmith
