// --wrap: a text line longer than the style's text width becomes several text lines, broken
// at the last blank that fits, a word longer than the width at the width. Colour codes take
// no column here, and a tab moves to the next multiple of 8 columns (written as blanks).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace placard {

struct WrappedLine {
    std::string text;        // CP437 bytes, colour codes included
    std::size_t columns = 0; // what it takes on the caller's screen, at most the width
};

// Breaks `line` into `out` (emptied first); an empty line gives one empty line. A line broken
// after a colour code begins again with the last code before the break, so the colour goes on.
void wrapLine(std::string_view line, std::size_t width, std::vector<WrappedLine>& out);

} // namespace placard
