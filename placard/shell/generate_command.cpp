#include "placard/shell/generate_command.h"

#include "common/style_file/style_name.h"
#include "placard/engine/builtin_styles.h"
#include "placard/engine/generation_run.h"
#include "placard/settings/settings_files.h"
#include "placard/shell/generation_front_end.h"
#include "placard/shell/looks.h"
#include "placard/shell/settings_screens.h"
#include "placard/shell/shell.h"
#include "placard/shell/text_file_chooser.h"
#include "toolkit/edit_field.h"
#include "toolkit/menu.h"
#include "toolkit/screen.h"
#include "toolkit/window_stack.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace placard::shell {

namespace {

// The "[ STYLE ]" menu of `items`; the item chosen, 0 for Esc.
int chooseStyleFromMenu(ShellContext& ctx, std::vector<std::string> items) {
    return toolkit::RunMenu(ctx.tk, generationMenu(std::move(items), std::string(kStyleMenuTitle)));
}

// A "Make Changes?" window over one of the two texts; true for "Y".
bool wantsChange(ShellContext& ctx, std::string title, std::string text) {
    toolkit::Toolkit& tk = ctx.tk;
    toolkit::Window window = formWindow(6, std::move(title));
    window.lines = {{2, std::move(text)}};
    toolkit::OpenWindow(tk, window);
    const bool change =
        toolkit::AskYesNo(tk,
                          formField(9, 1, "Make Changes? (Y=Change N/ENTER=No Change): ", "")) ==
        toolkit::YesNo::Yes;
    toolkit::CloseWindow(tk);
    return change;
}

// The display file's path for this run and the banner and footer questions, between the
// reading of the banner file and the decoration of its lines.
void askPathBannerFooter(ShellContext& ctx) {
    toolkit::Toolkit& tk = ctx.tk;
    GeneratorSettings& s = ctx.settings;
    toolkit::Window window = formWindow(3, "[ Bulletin Path\\Filename to Generate Info ]");
    window.attr = toolkit::ColorAttr(15, 5);
    window.bottom = "[ Press END to move to End of line - Ctrl-END erase to EOL]";
    toolkit::OpenWindow(tk, window);
    // For this run only: PLACARD.CFG keeps the stored path.
    toolkit::Field path = formField(6, 40, "", s.outputPath);
    path.col = 20;
    path.bg = 5;
    s.outputPath = toolkit::AskField(tk, path);
    toolkit::CloseWindow(tk);

    if (wantsChange(ctx, "[ Change your existing Banner? ]", s.bannerText)) {
        editBanner(ctx);
    }
    if (wantsChange(ctx, "[ Change your existing Footer? ]", s.footerText)) {
        editFooter(ctx);
    }
}

// The built-in generation dialogue: path, banner and footer, then one of the fourteen styles.
void generateWithBuiltInStyle(ShellContext& ctx) {
    prepareBannerAndFooter(ctx.settings, ctx.engine, ctx.fs, BannerDecoration::BuiltIn,
                           [&ctx] { askPathBannerFooter(ctx); });
    std::vector<std::string> labels;
    for (int k = 1; k <= kBuiltInStyles; ++k) {
        labels.push_back(builtInStyleLabel(static_cast<BuiltInStyle>(k)));
    }
    const int style = chooseStyleFromMenu(ctx, std::move(labels));
    if (style != 0) {
        // A text saved as UTF-8 is read as such; the screens have no place for words about it.
        Utf8Decoder utf8(TextEncoding::Auto);
        runGeneration(ctx.settings, ctx.engine, ctx.fs, static_cast<BuiltInStyle>(style),
                      ctx.text.textFile, &utf8, screenHooks(ctx, ModeItems::BuiltIn));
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
    const int slot = chooseStyleFromMenu(
        ctx, std::vector<std::string>(s.styleFiles.begin(), s.styleFiles.end()));
    if (slot == 0) {
        return;
    }
    // A slot of blanks names no style, as an empty one does.
    const std::string name(
        stylefile::styleNameOf(s.styleFiles[static_cast<std::size_t>(slot - 1)]));
    if (name.empty() || name == kEmptySlot) {
        return;
    }
    // A text saved as UTF-8 is read as such; the screens have no place for words about it.
    Utf8Decoder utf8(TextEncoding::Auto);
    runGeneration(s, ctx.engine, ctx.fs, ExternalStyleName{name}, ctx.text.textFile, &utf8,
                  screenHooks(ctx, ModeItems::External));
}

} // namespace

void runGenerateCommand(ShellContext& ctx) {
    chooseTextFile(ctx);
    switch (chooseStyleFromMenu(ctx, {"Internal Styles", "External Styles"})) {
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
