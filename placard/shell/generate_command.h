// The main-menu command Generate.
#pragma once

namespace placard::shell {

struct ShellContext;

void runGenerateCommand(ShellContext& ctx);

} // namespace placard::shell
