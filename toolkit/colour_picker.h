// The colour pickers: a menu of the eight PC colours, then one of the chosen colour's two
// shades. Foreground and background each have their own pair of menus, always in one place.
#pragma once

namespace toolkit {

class Toolkit;

// Where both menus of a pick stand (their top left corner), with their shadow and opening
// animation as MenuBlock takes them.
struct ColourPickerPlace {
    int row = 1;
    int col = 1;
    int shadow = 0;
    int explode = 0;
};

// A foreground 0..15: the colour, then Normal or Bold (+8); black has no shade. Esc on the
// colours shows them again, Esc on the shades takes Normal.
int PickForegroundColour(Toolkit& tk, const ColourPickerPlace& at);

struct BackgroundColour {
    int number = 0;     // 0..7
    bool blink = false; // the foreground blinks on it
};
// A background: the colour, then Normal or Blink FG. Esc on the colours takes black with a
// steady foreground, Esc on the shades takes Normal.
BackgroundColour PickBackgroundColour(Toolkit& tk, const ColourPickerPlace& at);

} // namespace toolkit
