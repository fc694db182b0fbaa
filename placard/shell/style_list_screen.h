// The external style list screen (Config, Configure, External Styles).
#pragma once

namespace placard::shell {

struct ShellContext;

void runStyleListScreen(ShellContext& ctx);

} // namespace placard::shell
