#include "placard/shell/generation_front_end.h"

#include "placard/engine/title_frame.h"
#include "placard/shell/settings_screens.h"
#include "placard/shell/shell.h"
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

using toolkit::ColorAttr;
using toolkit::Explode;
using toolkit::Frame;
using toolkit::Shadow;

// A "Make Changes?" window over one of the two texts; true for "Y".
bool wantsChange(ShellContext& ctx, std::string_view title, std::string_view text) {
    toolkit::Toolkit& tk = ctx.tk;
    {
        const platform::Pc::Batch batch(tk.pc);
        toolkit::OpenWindow(tk, 5, 5, 6, 70, ColorAttr(15, 1), Frame::Single, Shadow::Right,
                            Explode::On);
        toolkit::WindowTitle(tk, 2, title);
        toolkit::WindowCenter(tk, 2, text);
    }
    const bool change =
        toolkit::AskField(tk, 9, 6, 1, 14, 1, "Make Changes? (Y=Change N/ENTER=No Change): ", "", 1,
                          1) == "Y";
    toolkit::CloseWindow(tk);
    return change;
}

} // namespace

toolkit::Menu generationMenu(std::vector<std::string> items, std::string title) {
    return {.items = std::move(items),
            .row = 3,
            .col = 48,
            .width = 28,
            .attr = ColorAttr(14, 1),
            .highlight = ColorAttr(15, 5),
            .frame = Frame::DoubleLines,
            .shadow = Shadow::Right,
            .explode = Explode::On,
            .title = std::move(title),
            .defaultItem = 1,
            .choice = 1};
}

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

int chooseTitleFrame(ShellContext& ctx) {
    std::vector<std::string> labels;
    for (int k = 1; k <= kTitleFrameKinds; ++k) {
        labels.push_back(titleFrameLabel(k));
    }
    const int kind = toolkit::RunMenu(ctx.tk, generationMenu(std::move(labels), "TITLE FRAME"));
    return kind == 0 ? 5 : kind;
}

void openProgress(ShellContext& ctx, GenerationMode mode) {
    const platform::Pc::Batch batch(ctx.tk.pc);
    toolkit::OpenWindow(ctx.tk, 5, 5, 3, 70, ColorAttr(15, 4), Frame::Single, Shadow::Right,
                        Explode::On);
    toolkit::WindowCenter(ctx.tk, 1,
                          mode == GenerationMode::ReplaceBulletin ? "Generating NEW Bulletin!"
                                                                  : "Updating Bulletin!");
}

void closeProgress(ShellContext& ctx) {
    toolkit::CloseWindow(ctx.tk);
}

GenerationHooks screenHooks(ShellContext& ctx, ModeItems items) {
    GenerationHooks hooks;
    hooks.chooseMode = [&ctx, items] { return chooseMode(ctx, items); };
    hooks.chooseTitleFrame = [&ctx] { return chooseTitleFrame(ctx); };
    hooks.openProgress = [&ctx](GenerationMode mode) { openProgress(ctx, mode); };
    hooks.closeProgress = [&ctx] { closeProgress(ctx); };
    return hooks;
}

void askPathBannerFooter(ShellContext& ctx) {
    toolkit::Toolkit& tk = ctx.tk;
    GeneratorSettings& s = ctx.settings;
    {
        const platform::Pc::Batch batch(tk.pc);
        toolkit::OpenWindow(tk, 5, 5, 3, 70, ColorAttr(15, 5), Frame::Single, Shadow::Right,
                            Explode::On);
        toolkit::WindowTitle(tk, 2, "[ Bulletin Path\\Filename to Generate Info ]");
        toolkit::WindowTitle(tk, 5, "[ Press END to move to End of line - Ctrl-END erase to EOL]");
    }
    // For this run only: PLACARD.CFG keeps the stored path.
    s.outputPath = toolkit::AskField(tk, 6, 20, 40, 14, 5, "", s.outputPath, 1, 1);
    toolkit::CloseWindow(tk);

    if (wantsChange(ctx, "[ Change your existing Banner? ]", s.bannerText)) {
        editBanner(ctx);
    }
    if (wantsChange(ctx, "[ Change your existing Footer? ]", s.footerText)) {
        editFooter(ctx);
    }
}

void generateBuiltIn(ShellContext& ctx, int style) {
    // A text saved as UTF-8 is read as such; the screens have no place for words about it.
    Utf8Decoder utf8(TextEncoding::Auto);
    runGeneration(ctx.settings, ctx.engine, ctx.fs, static_cast<BuiltInStyle>(style),
                  ctx.text.textFile, &utf8, screenHooks(ctx, ModeItems::BuiltIn));
}

} // namespace placard::shell
