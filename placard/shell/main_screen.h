// The main screen: the cyan background, the menu bar in its frame, the help hint and the maker
// line at the bottom; the opening windows; the colour-settings window of the main loop.
#pragma once

namespace placard::shell {

struct ShellContext;

// The restart point's drawing: normal colours, menu position 1, function-key traps off, the
// main screen with the start-up sound and the two opening windows, dismissed by a key.
void startMainScreen(ShellContext& ctx);

// The main screen drawn again without sound or opening windows, after a child program (the
// DOS shell, the external editor) had the terminal.
void rebuildMainScreen(ShellContext& ctx);

// The bar texts of the six commands on row 2.
void drawMenuBar(ShellContext& ctx);

} // namespace placard::shell
