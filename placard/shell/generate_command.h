// The main-menu command Generate: the text file, the style kind, then the generation dialogue
// of built-in or external styles.
#pragma once

namespace placard::shell {

struct ShellContext;

void runGenerateCommand(ShellContext& ctx);

} // namespace placard::shell
