// The pull-down menu: a framed list with a highlight bar that wraps at both ends. The caller
// fills the parameter block, calls PullDownMenu and reads MenuChoice (0 after Esc).
#pragma once

#include <array>
#include <string>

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

} // namespace toolkit
