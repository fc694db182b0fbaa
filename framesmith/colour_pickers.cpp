#include "framesmith/colour_pickers.h"

#include "framesmith/designer.h"
#include "platform/colour_code.h"
#include "toolkit/menu.h"
#include "toolkit/screen.h"

#include <array>
#include <string_view>

namespace framesmith {

using toolkit::ColorAttr;

namespace {

constexpr std::string_view kArrows = "\x18\x1B\x1A\x19";

// The other shade is the colour's number + 8: a bold foreground, or a blinking foreground on
// the background (the background digit + 8, the background itself unchanged).
struct Shade {
    std::string_view colour; // first menu item, before padding
    std::string_view normal;
    std::string_view other; // Bold or Blink FG
    int number;
};

constexpr std::array<Shade, 8> kForegrounds{{
    {"BLUE", "BLUE - Normal", "BLUE - Bold  ", 1},
    {"GREEN", "GREEN - Normal", "GREEN - Bold  ", 2},
    {"CYAN", "CYAN - Normal", "CYAN - Bold  ", 3},
    {"RED", "RED - Normal", "RED - Bold  ", 4},
    {"MAGENTA", "MAGENTA - Normal", "MAGENTA - Bold  ", 5},
    {"YELLOW", "BROWN  - Normal", "YELLOW - Bold  ", 6},
    {"WHITE", "WHITE - Normal", "WHITE - Bold  ", 7},
    {"BLACK", "", "", 0},
}};

constexpr std::array<Shade, 8> kBackgrounds{{
    {"BLUE", "BLUE - Normal  ", "BLUE - Blink FG", 1},
    {"GREEN", "GREEN - Normal  ", "GREEN - Blink FG", 2},
    {"CYAN", "CYAN - Normal  ", "CYAN - Blink FG", 3},
    {"RED", "RED - Normal  ", "RED - Blink FG", 4},
    {"MAGENTA", "MAGENTA - Normal  ", "MAGENTA - Blink FG", 5},
    {"BROWN", "BROWN - Normal  ", "BROWN - Blink FG", 6},
    {"WHITE", "WHITE - Normal  ", "WHITE - Blink FG", 7},
    {"BLACK", "BLACK - Normal  ", "BLACK - Blink FG", 0},
}};

constexpr std::size_t kColourItemWidth = 13;

// Both pickers stand at row 8, column 1, without shadow or opening animation.
void placeMenu(toolkit::MenuBlock& m, int width, int attr, int highlight, std::string title) {
    m.MenuRow = 8;
    m.MenuCol = 1;
    m.MenuWidth = width;
    m.MenuAttr = attr;
    m.MenuHighlight = highlight;
    m.MenuFrame = 3;
    m.MenuShadow = 0;
    m.MenuExplode = 0;
    m.MenuTitle = std::move(title);
    m.MenuDefault = 1;
    m.MenuChoice = 0;
}

int colourMenu(Designer& d, const std::array<Shade, 8>& table, int attr, int highlight,
               std::string_view title) {
    toolkit::MenuBlock& m = d.tk.menu;
    for (std::size_t i = 0; i < table.size(); ++i) {
        std::string item(table[i].colour);
        item.resize(kColourItemWidth, ' ');
        m.MenuItems[i + 1] = item;
    }
    m.MenuCount = static_cast<int>(table.size());
    placeMenu(m, 15, attr, highlight, std::string(title) + std::string(kArrows));
    toolkit::PullDownMenu(d.tk);
    return m.MenuChoice;
}

// 1 for the plain shade (also after Esc), 2 for the other one.
int shadeMenu(Designer& d, const Shade& s) {
    toolkit::MenuBlock& m = d.tk.menu;
    m.MenuItems[1] = std::string(s.normal);
    m.MenuItems[2] = std::string(s.other);
    m.MenuCount = 2;
    placeMenu(m, 30, ColorAttr(15, 5), ColorAttr(14, 1), std::string(kArrows));
    toolkit::PullDownMenu(d.tk);
    return m.MenuChoice == 2 ? 2 : 1;
}

} // namespace

void PickForeground(Designer& d) {
    int choice = 0;
    while (choice == 0) {
        choice = colourMenu(d, kForegrounds, ColorAttr(15, 1), ColorAttr(14, 5), "FG Colors");
    }
    const Shade& s = kForegrounds[static_cast<std::size_t>(choice - 1)];
    const bool other = !s.normal.empty() && shadeMenu(d, s) == 2;
    d.pick.fgNumber = s.number + (other ? 8 : 0);
    d.pick.fgPart = std::string{platform::colourDigit(d.pick.fgNumber), '@'};
}

void PickBackground(Designer& d) {
    const int choice = colourMenu(d, kBackgrounds, ColorAttr(15, 5), ColorAttr(14, 1), "BG Colors");
    if (choice == 0) {
        d.pick.bgPart = "@0";
        d.pick.bgNumber = 0;
        return;
    }
    const Shade& s = kBackgrounds[static_cast<std::size_t>(choice - 1)];
    const bool blink = shadeMenu(d, s) == 2;
    d.pick.bgPart = std::string{'@', platform::colourDigit(s.number + (blink ? 8 : 0))};
    d.pick.bgNumber = s.number;
    if (blink) {
        d.pick.fgNumber += 16;
    }
}

std::string pickCode(const ColourPick& p) {
    return p.bgPart + p.fgPart;
}

} // namespace framesmith
