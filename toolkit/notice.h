// A notice: a window of fixed lines that stays until Esc, then closes. Errors, refusals, help
// pages and notes are notices.
#pragma once

#include "toolkit/window_stack.h"

#include <string>
#include <vector>

namespace toolkit {

class Toolkit;

// A line of a notice, centred on its line of the window (1 = the first inside the border).
struct NoticeLine {
    int line = 0;
    std::string text{};
};

// What a notice shows, by name: its window as OpenWindow takes it, the titles on its top and
// bottom borders (centred; none when empty) and its lines.
struct Notice {
    int row = 0;
    int col = 0;
    int height = 0;
    int width = 0;
    int attr = 0;
    int frame = Frame::Single;
    int shadow = Shadow::None;
    int explode = Explode::Off;
    std::string top{};
    std::vector<NoticeLine> lines{};
    std::string bottom{};
    // Windows under the notice that close with it, in the same picture: the notice ends the
    // dialogue they belong to.
    int closesWith = 0;
};

// Opens the notice's window with its titles and lines as one picture, reads keys until Esc
// (an armed function key runs its handler meanwhile), then closes it and closesWith windows
// under it.
void ShowNotice(Toolkit& tk, const Notice& notice);

} // namespace toolkit
