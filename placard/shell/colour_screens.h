// The Colors command: the five colour items, the foreground and background pickers with their
// shade menus, and the five colour samples shown on the main screen too.
#pragma once

#include <string>

namespace placard::shell {

struct ShellContext;

// The five samples on rows 18 to 22, then the normal colours selected again.
void drawColourSamples(ShellContext& ctx);

// The main loop's "[ Current Color Settings ]" window with the samples; left open.
void openColourSettingsWindow(ShellContext& ctx);

// The Colors command: one item's colours chosen, PCCOLOR.SET written at every way out.
void runColourCommand(ShellContext& ctx);

// A foreground as the picker gives it: the code's second half and the colour number.
struct ForegroundChoice {
    std::string part; // digit and "@"
    int number = 0;   // 0..15
};
// Cannot be left without a choice: Esc shows the menu again.
ForegroundChoice chooseForeground(ShellContext& ctx);

struct BackgroundChoice {
    std::string part; // "@" and digit (8 added for a blinking foreground)
    int number = 0;   // 0..7
    bool blink = false;
};
// Esc takes black with a steady foreground.
BackgroundChoice chooseBackground(ShellContext& ctx);

} // namespace placard::shell
