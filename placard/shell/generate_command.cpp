#include "placard/shell/generate_command.h"

#include "common/style_file/style_name.h"
#include "placard/engine/builtin_styles.h"
#include "placard/engine/generation_run.h"
#include "placard/settings/settings_files.h"
#include "placard/shell/generation_front_end.h"
#include "placard/shell/shell.h"
#include "placard/shell/text_file_chooser.h"
#include "toolkit/menu.h"
#include "toolkit/screen.h"

#include <string>

namespace placard::shell {

int chooseStyleFromMenu(ShellContext& ctx, int count) {
    toolkit::MenuBlock& m = ctx.tk.menu;
    setGenerationMenu(m, count);
    m.MenuTitle = "[ STYLE ]";
    toolkit::PullDownMenu(ctx.tk);
    return m.MenuChoice;
}

namespace {

// The built-in generation dialogue: path, banner and footer, then one of the fourteen styles.
void generateWithBuiltInStyle(ShellContext& ctx) {
    prepareBannerAndFooter(ctx.settings, ctx.engine, ctx.fs, BannerDecoration::BuiltIn,
                           [&ctx] { askPathBannerFooter(ctx); });
    for (int k = 1; k <= kBuiltInStyles; ++k) {
        ctx.tk.menu.MenuItems[static_cast<std::size_t>(k)] =
            builtInStyleLabel(static_cast<BuiltInStyle>(k));
    }
    const int style = chooseStyleFromMenu(ctx, kBuiltInStyles);
    if (style != 0) {
        generateBuiltIn(ctx, style);
    }
}

// The external generation dialogue: the list read as the file holds it, path, banner and
// footer, the style menu, then the run of the chosen style. A "<NULL>" or empty slot generates
// nothing.
void generateWithExternalStyle(ShellContext& ctx) {
    GeneratorSettings& s = ctx.settings;
    readStyleList(s, ctx.fs, false);
    prepareBannerAndFooter(s, ctx.engine, ctx.fs, BannerDecoration::External,
                           [&ctx] { askPathBannerFooter(ctx); });
    for (int k = 1; k <= kStyleSlots; ++k) {
        ctx.tk.menu.MenuItems[static_cast<std::size_t>(k)] =
            s.styleFiles[static_cast<std::size_t>(k - 1)];
    }
    const int slot = chooseStyleFromMenu(ctx, kStyleSlots);
    if (slot == 0) {
        return;
    }
    // A slot of blanks names no style, as an empty one does.
    const std::string name(
        stylefile::styleNameOf(s.styleFiles[static_cast<std::size_t>(slot - 1)]));
    if (name.empty() || name == kEmptySlot) {
        return;
    }
    runGeneration(s, ctx.engine, ctx.fs, ExternalStyleName{name}, ctx.text.textFile, nullptr,
                  screenHooks(ctx, ModeItems::External));
}

} // namespace

void runGenerateCommand(ShellContext& ctx) {
    chooseTextFile(ctx);
    toolkit::MenuBlock& m = ctx.tk.menu;
    m.MenuItems[1] = "Internal Styles";
    m.MenuItems[2] = "External Styles";
    switch (chooseStyleFromMenu(ctx, 2)) {
    case 1:
        generateWithBuiltInStyle(ctx);
        break;
    case 2:
        generateWithExternalStyle(ctx);
        break;
    default:
        break;
    }
}

} // namespace placard::shell
