// The external styles: the list of twenty style names (Config, Configure, External Styles) and
// the generation in one of them (Generate, External Styles).
#pragma once

#include <string>

namespace placard::shell {

struct ShellContext;

// Shows and edits the twenty slots; PCSTYLE.CFG is written only when the SysOp says Y.
void runStyleListScreen(ShellContext& ctx);

// The label of slot 1..20: "Style 1 Filename.:" .. "Style 20 Filename:", 18 characters.
std::string styleSlotLabel(int slot);

// The external generation dialogue: the list read as the file holds it, path, banner and
// footer, the style menu, then the run of the chosen style. A "<NULL>" or empty slot generates
// nothing.
void generateExternal(ShellContext& ctx);

} // namespace placard::shell
