#include "toolkit/colour_picker.h"

#include "toolkit/menu.h"
#include "toolkit/screen.h"
#include "toolkit/toolkit.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace toolkit {

namespace {

constexpr std::string_view kArrows = "\x18\x1B\x1A\x19"; // up, left, right, down

// One colour of a menu: its item, its two shades, its number (the other shade adds 8).
struct Shade {
    std::string_view colour;
    std::string_view normal;
    std::string_view other; // Bold or Blink FG
    int number;
};

constexpr std::array<Shade, 8> kForegrounds{{
    {"BLUE         ", "BLUE - Normal", "BLUE - Bold  ", 1},
    {"GREEN        ", "GREEN - Normal", "GREEN - Bold  ", 2},
    {"CYAN         ", "CYAN - Normal", "CYAN - Bold  ", 3},
    {"RED          ", "RED - Normal", "RED - Bold  ", 4},
    {"MAGENTA      ", "MAGENTA - Normal", "MAGENTA - Bold  ", 5},
    {"YELLOW       ", "BROWN  - Normal", "YELLOW - Bold  ", 6},
    {"WHITE        ", "WHITE - Normal", "WHITE - Bold  ", 7},
    {"BLACK        ", "", "", 0},
}};

constexpr std::array<Shade, 8> kBackgrounds{{
    {"BLUE         ", "BLUE - Normal  ", "BLUE - Blink FG", 1},
    {"GREEN        ", "GREEN - Normal  ", "GREEN - Blink FG", 2},
    {"CYAN         ", "CYAN - Normal  ", "CYAN - Blink FG", 3},
    {"RED          ", "RED - Normal  ", "RED - Blink FG", 4},
    {"MAGENTA      ", "MAGENTA - Normal  ", "MAGENTA - Blink FG", 5},
    {"BROWN        ", "BROWN - Normal  ", "BROWN - Blink FG", 6},
    {"WHITE        ", "WHITE - Normal  ", "WHITE - Blink FG", 7},
    {"BLACK        ", "BLACK - Normal  ", "BLACK - Blink FG", 0},
}};

// The chosen item, 0 for Esc.
int pickAt(Toolkit& tk, const ColourPickerPlace& at, std::vector<std::string> items, int width,
           int attr, int highlight, std::string title) {
    if (tk.pc.videoMode() == 7 && highlight == ColorAttr(14, 1)) {
        // These menus mark their choice in blue among magenta items, the other way round from
        // every other menu; a monochrome screen shows magenta as reverse video whichever role
        // it has, so here they take the foreground picker's colours and the bar stays marked.
        attr = ColorAttr(15, 1);
        highlight = ColorAttr(14, 5);
    }
    return RunMenu(tk, {.items = std::move(items),
                        .row = at.row,
                        .col = at.col,
                        .width = width,
                        .attr = attr,
                        .highlight = highlight,
                        .frame = Frame::DoubleSides,
                        .shadow = at.shadow,
                        .explode = at.explode,
                        .title = std::move(title),
                        .defaultItem = 1,
                        .choice = 1});
}

int colourMenu(Toolkit& tk, const ColourPickerPlace& at, const std::array<Shade, 8>& table,
               int attr, int highlight, std::string_view title) {
    std::vector<std::string> items;
    items.reserve(table.size());
    for (const Shade& s : table) {
        items.emplace_back(s.colour);
    }
    return pickAt(tk, at, std::move(items), 15, attr, highlight,
                  std::string(title) + std::string(kArrows));
}

// The other shade; Esc takes Normal.
bool otherShade(Toolkit& tk, const ColourPickerPlace& at, const Shade& s) {
    return pickAt(tk, at, {std::string(s.normal), std::string(s.other)}, 30, ColorAttr(15, 5),
                  ColorAttr(14, 1), std::string(kArrows)) == 2;
}

} // namespace

int PickForegroundColour(Toolkit& tk, const ColourPickerPlace& at) {
    int item = 0;
    while (item == 0) {
        item = colourMenu(tk, at, kForegrounds, ColorAttr(15, 1), ColorAttr(14, 5), "FG Colors");
    }
    const Shade& s = kForegrounds[static_cast<std::size_t>(item - 1)];
    const bool other = !s.normal.empty() && otherShade(tk, at, s);
    return s.number + (other ? 8 : 0);
}

BackgroundColour PickBackgroundColour(Toolkit& tk, const ColourPickerPlace& at) {
    const int item =
        colourMenu(tk, at, kBackgrounds, ColorAttr(15, 5), ColorAttr(14, 1), "BG Colors");
    if (item == 0) {
        return {};
    }
    const Shade& s = kBackgrounds[static_cast<std::size_t>(item - 1)];
    return {s.number, otherShade(tk, at, s)};
}

} // namespace toolkit
