// The list of twenty external style names (Config, Configure, External Styles).
#pragma once

#include <string>

namespace placard::shell {

struct ShellContext;

// Shows and edits the twenty slots; PCSTYLE.CFG is written only when the SysOp says Y.
void runStyleListScreen(ShellContext& ctx);

// The label of slot 1..20: "Style 1 Filename.:" .. "Style 20 Filename:", 18 characters.
std::string styleSlotLabel(int slot);

} // namespace placard::shell
