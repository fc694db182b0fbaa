#include "framesmith/about_screen.h"

#include "framesmith/designer.h"
#include "toolkit/effects.h"
#include "toolkit/screen.h"
#include "toolkit/window_stack.h"

#include <array>
#include <string>
#include <string_view>

namespace framesmith {

using toolkit::Explode;
using toolkit::Frame;
using toolkit::Shadow;

namespace {

// Every line of the note is padded to this width, so the lines start in one column.
constexpr std::size_t kNoteWidth = 67;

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
    s.resize(kNoteWidth, ' ');
    return s;
}

} // namespace

void ShowAbout(Designer& d) {
    toolkit::Toolkit& tk = d.tk;
    {
        platform::Pc::Batch batch(tk.pc);
        toolkit::OpenWindow(tk, 1, 1, 19, 80, toolkit::ColorAttr(15, 3), Frame::Single,
                            Shadow::None, Explode::Off);
        toolkit::WindowTitle(tk, 2, "\xAE Thank You! \xAF");
        toolkit::WindowTitle(tk, 5, "[ Press Esc to Return ]");
        for (std::size_t i = 0; i < kNote.size(); ++i) {
            toolkit::WindowCenter(tk, static_cast<int>(i) + 1, padded(kNote[i]));
        }
        toolkit::WindowCenter(tk, 12, padded("Sincerely,"));
    }
    toolkit::WaitEsc(tk);
    toolkit::CloseWindow(tk);
}

} // namespace framesmith
