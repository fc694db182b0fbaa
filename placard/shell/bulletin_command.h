// The main-menu command Bulletin.
#pragma once

namespace placard::shell {

struct ShellContext;

void runBulletinCommand(ShellContext& ctx);

} // namespace placard::shell
