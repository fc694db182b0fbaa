// The looks placard's screens use again, each named once: the forms and questions at row 5,
// the path questions and refusals at row 10, and the menus of a generation.
#pragma once

#include "toolkit/edit_field.h"
#include "toolkit/menu.h"
#include "toolkit/screen.h"
#include "toolkit/window_stack.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace placard::shell {

// A form or question over the main screen: row 5, column 5, 70 wide, bright white on blue.
inline toolkit::Window formWindow(int height, std::string title = "") {
    return {.row = 5,
            .col = 5,
            .height = height,
            .width = 70,
            .attr = toolkit::ColorAttr(15, 1),
            .frame = toolkit::Frame::Single,
            .shadow = toolkit::Shadow::Right,
            .explode = toolkit::Explode::On,
            .top = std::move(title)};
}

// One line in bright white on red where the forms stand: a form's refusal, or a generation
// under way.
inline toolkit::Window alertStrip(std::string line) {
    toolkit::Window w = formWindow(3);
    w.attr = toolkit::ColorAttr(15, 4);
    w.lines = {{1, std::move(line)}};
    return w;
}

// A question for a path at row 10: double frame, bright white on blue.
inline toolkit::Window pathWindow(std::string top, std::string bottom = "") {
    return {.row = 10,
            .col = 5,
            .height = 4,
            .width = 70,
            .attr = toolkit::ColorAttr(15, 1),
            .frame = toolkit::Frame::Double,
            .shadow = toolkit::Shadow::Right,
            .explode = toolkit::Explode::On,
            .top = std::move(top),
            .bottom = std::move(bottom)};
}

// A refusal in the path questions' place, in bright white on red, until Esc.
inline toolkit::Window refusalNotice(std::vector<toolkit::WindowLine> lines) {
    toolkit::Window w = pathWindow("", "[ Press Esc ]");
    w.attr = toolkit::ColorAttr(15, 4);
    w.lines = std::move(lines);
    return w;
}

// A field of the forms: column 6, yellow on blue.
inline toolkit::Field formField(int row, int maxLen, std::string prompt, std::string answer) {
    return {.row = row,
            .col = 6,
            .maxLen = maxLen,
            .prompt = std::move(prompt),
            .answer = std::move(answer)};
}

// The title of the style menus (kind, built-in styles, external styles).
inline constexpr std::string_view kStyleMenuTitle = "[ STYLE ]";

// A menu of a generation: `items` under `title`, at row 3, column 48, 28 wide, yellow on blue
// with the bar in bright white on magenta.
inline toolkit::Menu generationMenu(std::vector<std::string> items, std::string title) {
    return {.items = std::move(items),
            .row = 3,
            .col = 48,
            .width = 28,
            .attr = toolkit::ColorAttr(14, 1),
            .highlight = toolkit::ColorAttr(15, 5),
            .frame = toolkit::Frame::DoubleLines,
            .shadow = toolkit::Shadow::Right,
            .explode = toolkit::Explode::On,
            .title = std::move(title)};
}

} // namespace placard::shell
