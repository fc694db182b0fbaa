#include "placard/shell/style_list_screen.h"

namespace placard::shell {

// Opens nothing yet: the style list screen comes with the generation commands.
void runStyleListScreen(ShellContext& /*ctx*/) {}

} // namespace placard::shell
