// The main-menu command Generate: the text file, the style kind, then the generation dialogue
// of built-in or external styles.
#pragma once

#include <string>
#include <vector>

namespace placard::shell {

struct ShellContext;

void runGenerateCommand(ShellContext& ctx);

// The "[ STYLE ]" menu of `items`; the item chosen, 0 for Esc.
int chooseStyleFromMenu(ShellContext& ctx, std::vector<std::string> items);

} // namespace placard::shell
