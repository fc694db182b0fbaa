// The main-menu command Bulletin: the text written in the external editor, then the offer to
// generate at once.
#pragma once

namespace placard::shell {

struct ShellContext;

void runBulletinCommand(ShellContext& ctx);

} // namespace placard::shell
