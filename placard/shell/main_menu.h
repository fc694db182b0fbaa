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
    std::string_view boxText; // also the command's name
    std::string_view status;
};

inline constexpr std::array<MenuPosition, 6> kMenuPositions = {{
    {"Config", 3, 2, 8, "CONFIG", "Configure Menu, DOS Shell, Directory options."},
    {"Colors", 17, 16, 8, "COLORS", "Use this option to select the colors for your bulletin file."},
    {"Banner", 32, 30, 10, "BANNER", "Here you can set the banner of your choice."},
    {"Bulletin", 46, 45, 10, "BULLETIN", "This option allows you to enter your bulletin info."},
    {"Generate", 60, 59, 10, "GENERATE", "This will generate your bulletin file."},
    {"Quit", 75, 74, 6, "QUIT", "This option will return you to your operating system."},
}};

// The main loop, from its first step, until the quit confirmation is answered Y.
void runMainLoop(ShellContext& ctx);

// "Quit? (Y/N/Esc)": true when the answer ends the program (the screen then cleared).
bool confirmQuit(ShellContext& ctx);

} // namespace placard::shell
