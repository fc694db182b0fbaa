// Pictures of a display file, one per "@CLS@" page, drawn by libansilove from the .ANS form
// in its CP437 VGA font.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace placard::callers {

// False when this build has no libansilove.
bool pngAvailable();

// PNG bytes of each page. With `ice` the blink bit shows as a bright background, without it as
// the plain background (a picture cannot blink). Throws std::runtime_error when the renderer
// fails.
std::vector<std::string> renderPngPages(std::string_view display, bool ice);

// The file names of the pages for an output name: "NAME.png" gives NAME-1.png, NAME-2.png, ...
// (any other name gets "-1.png", ... appended).
std::vector<std::string> pngPageNames(std::string_view output, std::size_t pages);

} // namespace placard::callers
