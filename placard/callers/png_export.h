// Pictures of a display file, one per "@CLS@" page, drawn by libansilove from the .ANS form
// in its CP437 VGA font.
#pragma once

#include "placard/callers/display_reader.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace placard::callers {

// libpng writes and reads no picture more than a million rows of pixels high; a row of text is
// 16 of them, so a picture holds at most 62,500 rows of text.
inline constexpr long kPngMaxPixelRows = 1'000'000;
inline constexpr long kPngRowPixels = 16;
inline constexpr long kPngMaxTextRows = kPngMaxPixelRows / kPngRowPixels;

// A page whose picture would pass libpng's limit, refused before anything is drawn.
class PictureTooTall : public std::runtime_error {
public:
    PictureTooTall(std::size_t page, long rows);
    std::size_t page() const noexcept { return page_; }
    long rows() const noexcept { return rows_; }

private:
    std::size_t page_;
    long rows_;
};

// False when this build has no libansilove.
bool pngAvailable();

// The rows of text the renderer draws for a page's .ANS data: as far as the last row that holds
// a character, the cursor moved by line ends, the wrap at 80 columns, tabs and the cursor
// sequences as the renderer moves it.
long pngTextRows(std::string_view ansPage);

// The PNG bytes of one page's .ANS data (a blank page is a screen of one blank row). With
// `ice` the blink bit shows as a bright background, without it as the plain background (a
// picture cannot blink). Throws PictureTooTall (as page `page`) before drawing a page past the
// limit, std::runtime_error when the renderer fails.
std::string drawPngPage(std::string& ansPage, bool ice, std::size_t page = 1);

// PNG bytes of each page, handed over one at a time; each page is measured before it is drawn.
void renderPngPages(ByteSource& display, bool ice,
                    const std::function<void(const std::string& png)>& each);

// The file name of page `page` (1-based) for an output name: "NAME.png" gives NAME-1.png,
// NAME-2.png, ... (any other name gets "-1.png", ... appended).
std::string pngPageName(std::string_view output, std::size_t page);

} // namespace placard::callers
