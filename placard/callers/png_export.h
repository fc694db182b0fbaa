// Pictures of a display file, one per "@CLS@" page, drawn by libansilove from the .ANS form
// in its CP437 VGA font.
#pragma once

#include "placard/callers/display_reader.h"

#include <functional>
#include <string>
#include <string_view>

namespace placard::callers {

// False when this build has no libansilove.
bool pngAvailable();

// PNG bytes of each page, handed over one at a time. With `ice` the blink bit shows as a bright
// background, without it as the plain background (a picture cannot blink). Throws
// std::runtime_error when the renderer fails.
void renderPngPages(ByteSource& display, bool ice,
                    const std::function<void(const std::string& png)>& each);

// The file name of page `page` (1-based) for an output name: "NAME.png" gives NAME-1.png,
// NAME-2.png, ... (any other name gets "-1.png", ... appended).
std::string pngPageName(std::string_view output, std::size_t page);

} // namespace placard::callers
