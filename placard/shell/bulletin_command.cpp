#include "placard/shell/bulletin_command.h"

namespace placard::shell {

// Opens nothing yet: the command comes with the file picker.
void runBulletinCommand(ShellContext& /*ctx*/) {}

} // namespace placard::shell
