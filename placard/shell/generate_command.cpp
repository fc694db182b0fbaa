#include "placard/shell/generate_command.h"

#include "placard/engine/builtin_styles.h"
#include "placard/engine/generation_run.h"
#include "placard/shell/generation_front_end.h"
#include "placard/shell/shell.h"
#include "placard/shell/style_list_screen.h"
#include "placard/shell/text_file_chooser.h"
#include "toolkit/menu.h"
#include "toolkit/screen.h"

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
        generateExternal(ctx);
        break;
    default:
        break;
    }
}

} // namespace placard::shell
