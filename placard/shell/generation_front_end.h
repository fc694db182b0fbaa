// The questions of a generation and its progress window: replace or add, the title frame,
// "Generating NEW Bulletin!" while the display file is written; and the run of a built-in style.
#pragma once

#include "placard/engine/generation_run.h"
#include "placard/engine/generation_types.h"

#include "toolkit/menu.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace placard::shell {

struct ShellContext;

// The title of the style menus (kind, built-in styles, external styles).
inline constexpr std::string_view kStyleMenuTitle = "[ STYLE ]";

// A menu of a generation: `items` under `title`, in the place and colours every one of them
// shares (row 3, column 48, 28 wide, yellow on blue, frame 4), the first item highlighted.
toolkit::Menu generationMenu(std::vector<std::string> items, std::string title);

// Built-in styles keep the style menu's title on the mode menu; external styles show "SELECT".
enum class ModeItems { BuiltIn, External };

// The two-item mode menu; nullopt after Esc.
std::optional<GenerationMode> chooseMode(ShellContext& ctx, ModeItems items);
// The seven title frames; Esc gives kind 5.
int chooseTitleFrame(ShellContext& ctx);
void openProgress(ShellContext& ctx, GenerationMode mode);
void closeProgress(ShellContext& ctx);

// The questions and the progress window as the generation run asks for them.
GenerationHooks screenHooks(ShellContext& ctx, ModeItems items);

// The display file's path for this run and the banner and footer questions, between the
// reading of the banner file and the decoration of its lines.
void askPathBannerFooter(ShellContext& ctx);

// One built-in generation in style 1..14 of the chosen text file; the banner and footer lines
// are already prepared.
void generateBuiltIn(ShellContext& ctx, int style);

} // namespace placard::shell
