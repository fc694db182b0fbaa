/*
 * Runs the forms that edit the settings shared in ctx.settings. Each form first reads its values
 * from the file, asks its fields straight into the settings, and saves. The BBS and banner forms
 * are written as passes that report acceptance, and their callers repeat them until one succeeds;
 * the editor and footer forms take whatever is answered and run once. A pass closes the windows it
 * opened, so a repeat starts from the same stack.
 */
#include "placard/shell/settings_screens.h"

#include "placard/settings/settings_files.h"
#include "placard/shell/looks.h"
#include "placard/shell/shell.h"
#include "toolkit/edit_field.h"
#include "toolkit/effects.h"
#include "toolkit/screen.h"
#include "toolkit/window_stack.h"

#include <string>
#include <string_view>
#include <utility>

namespace placard::shell {

namespace {

void openForm(ShellContext& ctx, int height, std::string title) {
    toolkit::OpenWindow(ctx.tk, formWindow(height, std::move(title)));
}

// A field in yellow on blue; its answer.
std::string ask(ShellContext& ctx, int row, int maxLen, std::string prompt, std::string start,
                bool recolour, bool upper) {
    toolkit::Field f = formField(row, maxLen, std::move(prompt), std::move(start));
    f.recolour = recolour;
    f.upper = upper;
    return toolkit::AskField(ctx.tk, f);
}

// Prints in the current colour, so the caller sets it first; column 6 is where the fields of the
// forms stand too.
void printAt(ShellContext& ctx, int row, std::string_view label, std::string_view value) {
    platform::Pc& pc = ctx.tk.pc;
    pc.locate(row, 6);
    pc.print(label);
    pc.print(value);
}

// One pass of the BBS information form; true when the values were accepted and written.
bool bbsInformationPass(ShellContext& ctx) {
    GeneratorSettings& s = ctx.settings;
    toolkit::Toolkit& tk = ctx.tk;
    // The fields write into the settings before anything is accepted, so reading again here is
    // what drops the values of a pass answered with N.
    readMainConfig(s, ctx.fs);
    openForm(ctx, 9, "[ Enter Your BBS Information ]");
    s.bbsName = ask(ctx, 6, 45, "BBS Name: ", s.bbsName, false, false);
    s.sysopName = ask(ctx, 7, 25, "SysOp...: ", s.sysopName, false, false);
    s.outputPath = ask(ctx, 8, 40, "Path\\File - BULL#.BBS: ", s.outputPath, false, true);
    s.linePause = ask(ctx, 9, 2, "Pause after XX lines (0=None).: ", s.linePause, false, true);
    s.endPause = ask(ctx, 10, 1, "Pause at end? (Y/N): ", s.endPause, true, true);
    toolkit::CloseWindow(tk);

    {
        const platform::Pc::Batch batch(tk.pc);
        // With its frame the form covers rows 5 to 15, so the question on row 14 takes the last
        // line inside.
        openForm(ctx, 11, "[ Accept or Change Options ]");
        tk.pc.color(tk.editor.NormalFg, tk.editor.NormalBg);
        printAt(ctx, 6, "BBS Name..: ", s.bbsName);
        printAt(ctx, 7, "SysOp.....: ", s.sysopName);
        printAt(ctx, 8, "Path\\File.: ", s.outputPath);
        printAt(ctx, 9, "Line Pause: ", s.linePause);
        printAt(ctx, 10, "End  Pause: ", s.endPause);
    }
    toolkit::Field question = formField(14, 1, "Accept These? [Y/N]: ", "Y");
    question.fg = 11;
    const bool accepted = toolkit::AskYesNo(tk, question) == toolkit::YesNo::Yes;
    if (accepted) {
        saveMainConfig(s, ctx.fs);
    }
    toolkit::CloseWindow(tk);
    return accepted;
}

// One pass of the banner form; true when a banner was accepted and written.
bool bannerPass(ShellContext& ctx) {
    GeneratorSettings& s = ctx.settings;
    toolkit::Toolkit& tk = ctx.tk;
    // Banner and footer share one file and are saved together; reading first keeps the footer
    // stored there.
    readBannerFooter(s, ctx.fs);
    openForm(ctx, 3, "[ Enter Your Banner ]");
    s.bannerText = ask(ctx, 6, 40, "Banner.: ", "", true, false);
    // empty() is tested first because front() needs at least one character. " Hello" is refused,
    // while "Hello " passes.
    if (s.bannerText.empty() || s.bannerText.front() == ' ') {
        toolkit::OpenWindow(tk, alertStrip("Banner can't be empty or begin with a space!"));
        tk.pc.pause(3000);
        const platform::Pc::Batch batch(tk.pc);
        // The strip lies on top and goes first, then the form under it.
        toolkit::CloseWindow(tk);
        toolkit::CloseWindow(tk);
        return false;
    }
    saveBannerFooter(s, ctx.fs);
    toolkit::CloseWindow(tk);
    return true;
}

} // namespace

void editBbsInformation(ShellContext& ctx) {
    while (!bbsInformationPass(ctx)) {
    }
}

void editEditorCommand(ShellContext& ctx) {
    GeneratorSettings& s = ctx.settings;
    s.editorCommand = readEditorField(ctx.fs);
    openForm(ctx, 3, "[ Enter Your Editor - Path and Filename.ext ]");
    s.editorCommand = ask(ctx, 6, 40, "Path\\File - Editor....: ", s.editorCommand, true, false);
    // Saved without a question, an empty answer included.
    saveEditor(s, ctx.fs);
    toolkit::CloseWindow(ctx.tk);
}

void editBanner(ShellContext& ctx) {
    while (!bannerPass(ctx)) {
    }
}

void editFooter(ShellContext& ctx) {
    GeneratorSettings& s = ctx.settings;
    // The banner must be current here, since the save writes it back along with the footer. An
    // empty answer is valid and means no footer, so this form needs no loop.
    readBannerFooter(s, ctx.fs);
    toolkit::Window form = formWindow(3, "[ Enter Your Footer ]");
    form.bottom = "[ Space or Blank for NO footer ]";
    toolkit::OpenWindow(ctx.tk, form);
    s.footerText = ask(ctx, 6, 40, "Footer.: ", "", true, false);
    saveBannerFooter(s, ctx.fs);
    toolkit::CloseWindow(ctx.tk);
}

} // namespace placard::shell
