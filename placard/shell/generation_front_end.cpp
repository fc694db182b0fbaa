#include "placard/shell/generation_front_end.h"

#include "placard/engine/title_frame.h"
#include "placard/shell/looks.h"
#include "placard/shell/shell.h"
#include "toolkit/menu.h"
#include "toolkit/notice.h"
#include "toolkit/window_stack.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace placard::shell {

namespace {

// The two-item mode menu; nullopt after Esc.
std::optional<GenerationMode> chooseMode(ShellContext& ctx, ModeItems items) {
    // The built-in items have no title of their own: the style menu's stays on.
    const toolkit::Menu menu =
        items == ModeItems::BuiltIn
            ? generationMenu({"Overwrite Old Bulletin   ", "Add to Current Bulletin  "},
                             std::string(kStyleMenuTitle))
            : generationMenu({"Overwrite Old Bulletin", "Add to Current Bulletin"}, "SELECT");
    switch (toolkit::RunMenu(ctx.tk, menu)) {
    case 1:
        return GenerationMode::ReplaceBulletin;
    case 2:
        return GenerationMode::AddToBulletin;
    default:
        return std::nullopt;
    }
}

// The seven title frames; Esc gives kind 5.
int chooseTitleFrame(ShellContext& ctx) {
    std::vector<std::string> labels;
    for (int k = 1; k <= kTitleFrameKinds; ++k) {
        labels.push_back(titleFrameLabel(k));
    }
    const int kind = toolkit::RunMenu(ctx.tk, generationMenu(std::move(labels), "TITLE FRAME"));
    return kind == 0 ? 5 : kind;
}

void openProgress(ShellContext& ctx, GenerationMode mode) {
    toolkit::OpenWindow(ctx.tk, alertStrip(mode == GenerationMode::ReplaceBulletin
                                               ? "Generating NEW Bulletin!"
                                               : "Updating Bulletin!"));
}

// The progress closed; a bulletin that came out as it was gets a word why its date stayed.
void closeProgress(ShellContext& ctx) {
    toolkit::CloseWindow(ctx.tk);
    if (ctx.engine.displayUnchanged) {
        // A BBS tells callers a bulletin is new by its file's date.
        toolkit::Window w = pathWindow("", "[ Press Esc ]");
        w.lines = {{1, "BULLETIN UNCHANGED!"}, {2, "The old file is kept as it was, its date too"}};
        toolkit::ShowNotice(ctx.tk, w);
    }
}

} // namespace

GenerationHooks screenHooks(ShellContext& ctx, ModeItems items) {
    GenerationHooks hooks;
    hooks.chooseMode = [&ctx, items] { return chooseMode(ctx, items); };
    hooks.chooseTitleFrame = [&ctx] { return chooseTitleFrame(ctx); };
    hooks.openProgress = [&ctx](GenerationMode mode) { openProgress(ctx, mode); };
    hooks.closeProgress = [&ctx] { closeProgress(ctx); };
    return hooks;
}

} // namespace placard::shell
