// The frame elements (and the text) of an external style that callers cannot see: drawn in
// their own background colour, such as the black on black of a style saved before anything was
// coloured, where an element without a colour of its own takes the one left before it.
#pragma once

#include "placard/engine/external_style.h"

#include <cstdint>
#include <string>
#include <vector>

namespace placard::callers {

struct HiddenElement {
    int frame = 0;       // 1 the outermost; 0 for the text
    std::string element; // "top left corner", ..., "text"
    std::uint8_t attr = 0;
};

// Each element whose glyph is not a blank and whose colour, as the bulletin's lines give it
// in either mode, has the foreground of its background: frame by frame, each in the order
// framesmith asks for them; the text last.
std::vector<HiddenElement> hiddenElements(const LoadedStyle& style);

// "black on black", "light cyan on cyan": how a caller's screen shows an attribute.
std::string colourWords(std::uint8_t attr);

} // namespace placard::callers
