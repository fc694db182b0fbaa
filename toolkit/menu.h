// The pull-down menu: a framed list with a highlight bar that wraps at both ends. PullDownMenu
// runs what the parameter block holds in a window of the window stack; a screen describes its
// whole menu as a Menu value and hands it to RunMenu, which fills every field of the block first,
// so no menu shows what an earlier one left there.
#pragma once

#include "toolkit/window_stack.h"

#include <array>
#include <string>
#include <vector>

namespace toolkit {

class Toolkit;

struct MenuBlock {
    std::array<std::string, 21> MenuItems{}; // entries 1..MenuCount
    int MenuCount = 0;
    int MenuRow = 1, MenuCol = 1;
    int MenuWidth = 0;     // frame included
    int MenuAttr = 0;      // frame, title and items
    int MenuHighlight = 0; // the bar
    int MenuFrame = 0, MenuShadow = 0, MenuExplode = 0;
    std::string MenuTitle; // top-centre title, may be empty
    int MenuDefault = 0;   // first item when MenuChoice is 0 on entry
    int MenuChoice = 0;    // in: first item (0: MenuDefault); out: chosen item, 0 for Esc
};

// Up/Left/"-"/"8"/"4" and capital H/K move up; Down/Right/"+"/"2"/"6" and P/M down; Enter
// chooses, Esc gives 0. The menu's window is closed again before it returns.
void PullDownMenu(Toolkit& tk);

// A whole menu as a screen describes it, naming only what differs from these defaults.
struct Menu {
    std::vector<std::string> items; // 1..20, the block's MenuItems from entry 1
    int row = 1;
    int col = 1;
    int width = 20;            // frame included
    int attr = 0x07;           // frame, title and items
    int highlight = 0x70;      // the bar
    int frame = Frame::Single; // Frame::, Shadow::, Explode:: as a window takes them
    int shadow = Shadow::None;
    int explode = Explode::Off;
    std::string title{}; // top-centre title, none when empty
    int defaultItem = 1; // first item when choice is 0
    int choice = 0;      // first item highlighted (0: defaultItem)
};

// Sets every field of the block from `menu` (items past the block's twenty are not shown),
// runs PullDownMenu and returns MenuChoice: the item chosen, 0 for Esc.
[[nodiscard]] int RunMenu(Toolkit& tk, const Menu& menu);

} // namespace toolkit
