// The questions of a generation and its progress window, as the generation run asks for them:
// replace or add, the title frame, "Generating NEW Bulletin!" while the display file is written.
#pragma once

#include "placard/engine/generation_run.h"

namespace placard::shell {

struct ShellContext;

// Built-in styles keep the style menu's title on the mode menu; external styles show "SELECT".
enum class ModeItems { BuiltIn, External };

// The questions and the progress window of one generation on the screens.
GenerationHooks screenHooks(ShellContext& ctx, ModeItems items);

} // namespace placard::shell
