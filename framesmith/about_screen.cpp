/*
 * Lays out a fixed thank-you text as numbered, equally wide window lines and hands them to the
 * toolkit's notice in one call, taking only the toolkit from the designer.
 */
#include "framesmith/about_screen.h"

#include "framesmith/designer.h"
#include "framesmith/looks.h"
#include "framesmith/padded_text.h"
#include "toolkit/notice.h"
#include "toolkit/screen.h"
#include "toolkit/window_stack.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace framesmith {

namespace {

// Every line of the note is padded to this width, so the lines start in one column (none is
// longer).
constexpr std::size_t kNoteWidth = 67;

// Position decides the row: entry 0 goes to row 1 and entry 9 to row 10, so an empty string holds
// its place as a blank line.
constexpr std::array<std::string_view, 10> kNote{
    "Thank you for giving Framesmith a try!",
    "",
    "Framesmith lets you build a frame style for Placard one character",
    "and one colour at a time. It is simple, but we know it is tedious:",
    "eight characters per frame, and a trip through the colour menus",
    "for every one of them.",
    "",
    "The next release will be smoother and far less repetitive.",
    "",
    "Thank you for your support, and keep those comments coming.",
};

} // namespace

void showAbout(Designer& d) {
    std::vector<toolkit::WindowLine> lines;
    lines.reserve(kNote.size() + 1);
    for (const std::string_view text : kNote) {
        // The size is read before the line is added, so the first gets 0 + 1 = row 1.
        lines.push_back({static_cast<int>(lines.size()) + 1, padded(text, kNoteWidth)});
    }
    // Row 12 is fixed, not counted: after ten text lines it leaves row 11 empty, and a twelfth
    // entry in kNote would claim the same row.
    lines.push_back({12, padded("Sincerely,", kNoteWidth)});
    toolkit::ShowNotice(d.tk, fullNote(toolkit::ColorAttr(15, 3), "\xAE Thank You! \xAF",
                                       std::move(lines), "[ Press Esc to Return ]"));
}

} // namespace framesmith
