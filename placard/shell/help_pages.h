// The three help pages on F1, over whatever screen is waiting for a key.
#pragma once

namespace placard::shell {

struct ShellContext;

// Page after page, each turned only by Esc; the interrupted screen then goes on unchanged.
void showHelpPages(ShellContext& ctx);

// Binds F1 to the help pages and arms it (from the main loop's first pass on).
void bindHelpPages(ShellContext& ctx);

} // namespace placard::shell
