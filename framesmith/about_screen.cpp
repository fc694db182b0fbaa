/*
 * Shows a fixed note in a window 80 columns wide. Each line of text is padded to a common width
 * and paired with its row, then the whole list goes to the toolkit's notice in one call. Nothing
 * in the designer but its toolkit is used.
 */
#include "framesmith/about_screen.h"

#include "framesmith/designer.h"
#include "toolkit/notice.h"
#include "toolkit/screen.h"
#include "toolkit/window_stack.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace framesmith {

using toolkit::Explode;
using toolkit::Frame;
using toolkit::Shadow;

namespace {

// Every line of the note is padded to this width, so the lines start in one column.
constexpr std::size_t kNoteWidth = 67;

// Empty entries still take a row, which makes the gaps between paragraphs.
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

std::string padded(std::string_view text) {
    std::string s(text);
    // resize also cuts, so a line longer than kNoteWidth would lose its end.
    s.resize(kNoteWidth, ' ');
    return s;
}

} // namespace

void ShowAbout(Designer& d) {
    std::vector<toolkit::NoticeLine> lines;
    lines.reserve(kNote.size() + 1);
    for (const std::string_view text : kNote) {
        // The row is the number of lines stored so far plus one: the first line goes to row 1, the
        // tenth to row 10.
        lines.push_back({static_cast<int>(lines.size()) + 1, padded(text)});
    }
    // Row 12 leaves row 11 blank below the ten note lines. It is fixed, so a longer note needs it
    // moved.
    lines.push_back({12, padded("Sincerely,")});
    toolkit::ShowNotice(d.tk, {.row = 1,
                               .col = 1,
                               .height = 19,
                               .width = 80,
                               .attr = toolkit::ColorAttr(15, 3),
                               .frame = Frame::Single,
                               .shadow = Shadow::None,
                               .explode = Explode::Off,
                               .top = "\xAE Thank You! \xAF",
                               .lines = std::move(lines),
                               .bottom = "[ Press Esc to Return ]"});
}

} // namespace framesmith
