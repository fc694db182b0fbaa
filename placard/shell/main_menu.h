// The horizontal main menu: six commands on the bar, a highlight box on the selected one, its
// status line on row 24, and the dispatch on Enter.
#pragma once

#include <array>
#include <string_view>

namespace placard::shell {

struct ShellContext;

struct MenuPosition {
    std::string_view barText;
    int barCol;
    int boxCol;
    int boxWidth;
    std::string_view boxText;
    std::string_view status;
    // What Enter runs here; false when it ended the program.
    bool (*run)(ShellContext&);
};

// Config .. Quit, left to right.
extern const std::array<MenuPosition, 6> kMenuPositions;

// The main loop, from its first step, until the quit confirmation is answered Y.
void runMainLoop(ShellContext& ctx);

// "Quit? (Y/N/Esc)": true when the answer ends the program (the screen then cleared).
bool confirmQuit(ShellContext& ctx);

} // namespace placard::shell
