// The Config pull-down (Configure Placard, DOS Shell), the Configure sub-menu and the DOS
// shell.
#pragma once

namespace placard::shell {

struct ShellContext;

// Config: item 1 the Configure sub-menu, item 2 the DOS shell; Esc back to the main menu.
void runConfigMenu(ShellContext& ctx);

// Configure: BBS information, editor, external style list; Esc back to the main menu.
void runConfigureMenu(ShellContext& ctx);

// The DOS shell: the notice window, Enter, the header screen, the user's command interpreter,
// then the main screen rebuilt.
void runDosShell(ShellContext& ctx);

} // namespace placard::shell
