#include "placard/shell/generate_command.h"

namespace placard::shell {

// Opens nothing yet: the command comes with the file picker.
void runGenerateCommand(ShellContext& /*ctx*/) {}

} // namespace placard::shell
