// Writing a style file: NAME.STY in the current directory, the count line and the quoted
// records, with every top and bottom run built afresh from the character numbers.
#pragma once

#include "common/style_file/frame_style.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {
class DosFs;
}

namespace stylefile {

// A style the file cannot hold faithfully; nothing has been written.
class StyleRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file's bytes for `style`. Throws StyleRefused for a frame count outside 1..5, a character
// number characterNumberProblem refuses, or a colour code that is neither empty nor "@XY@".
std::string styleFileBytes(const FrameStyle& style);

// Replaces styleName + ".STY" in the current directory of `fs` with the style, all at once (a
// failure leaves any old file as it was). Throws StyleRefused before touching the file for a
// style styleFileBytes refuses or a name that is not 1 to 8 characters without a path or an
// extension; file errors arrive as platform::DosError.
void SaveStyleFile(const platform::DosFs& fs, const FrameStyle& style, std::string_view styleName);

} // namespace stylefile
