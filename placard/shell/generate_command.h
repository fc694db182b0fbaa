// The main-menu command Generate: the text file, the style kind, then the generation dialogue
// of built-in or external styles.
#pragma once

namespace placard::shell {

struct ShellContext;

void runGenerateCommand(ShellContext& ctx);

// The "[ STYLE ]" menu over the first `count` items of the menu block; the item chosen, 0 for
// Esc.
int chooseStyleFromMenu(ShellContext& ctx, int count);

} // namespace placard::shell
