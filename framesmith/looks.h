// The looks framesmith's screens use again, each named once: the dialogue menu, the create-style
// windows and fields, and the full-width notes of the hot keys and the about screen.
#pragma once

#include "toolkit/edit_field.h"
#include "toolkit/menu.h"
#include "toolkit/screen.h"
#include "toolkit/window_stack.h"

#include <string>
#include <utility>
#include <vector>

namespace framesmith {

// The menus of the main menu and the create-style dialogue: row 10, column 26, 26 wide, yellow
// on blue with the bar in black on white.
inline toolkit::Menu dialogueMenu(std::vector<std::string> items) {
    return {.items = std::move(items),
            .row = 10,
            .col = 26,
            .width = 26,
            .attr = toolkit::ColorAttr(14, 1),
            .highlight = toolkit::ColorAttr(0, 7),
            .frame = toolkit::Frame::DoubleLines,
            .shadow = toolkit::Shadow::Right,
            .explode = toolkit::Explode::On};
}

// The name and character windows of the create-style dialogue, one over the other.
inline toolkit::Window createStyleWindow() {
    return {.row = 2,
            .col = 2,
            .height = 23,
            .width = 78,
            .attr = toolkit::ColorAttr(14, 1),
            .frame = toolkit::Frame::DoubleLines};
}

// A field of the create-style dialogue: column 3, bright white on red.
inline toolkit::Field createStyleField(int row, int maxLen, std::string prompt,
                                       std::string answer) {
    return {.row = row,
            .col = 3,
            .maxLen = maxLen,
            .fg = 15,
            .bg = 4,
            .prompt = std::move(prompt),
            .answer = std::move(answer)};
}

// A full-screen note over the banner background until Esc: rows 1 to 19, single frame.
inline toolkit::Window fullNote(int attr, std::string top, std::vector<toolkit::WindowLine> lines,
                                std::string bottom) {
    return {.row = 1,
            .col = 1,
            .height = 19,
            .width = 80,
            .attr = attr,
            .top = std::move(top),
            .lines = std::move(lines),
            .bottom = std::move(bottom)};
}

} // namespace framesmith
