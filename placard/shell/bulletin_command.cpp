/*
 * Asks for a text path, runs the external editor on it and then offers to generate the bulletin.
 * The path lives in the shell context, where it serves as the next default. The generate question
 * follows whether or not an editor was found; only an empty path ends the command early.
 */
#include "placard/shell/bulletin_command.h"

#include "placard/shell/generate_command.h"
#include "placard/shell/main_screen.h"
#include "placard/shell/shell.h"
#include "platform/editor_command.h"
#include "toolkit/edit_field.h"
#include "toolkit/notice.h"
#include "toolkit/screen.h"
#include "toolkit/window_stack.h"

#include <optional>
#include <string>

namespace placard::shell {

namespace {

using toolkit::ColorAttr;
using toolkit::Explode;
using toolkit::Frame;
using toolkit::Shadow;

void sayNoEditor(ShellContext& ctx) {
    toolkit::ShowNotice(ctx.tk, {.row = 10,
                                 .col = 5,
                                 .height = 4,
                                 .width = 70,
                                 .attr = ColorAttr(15, 4),
                                 .frame = Frame::Double,
                                 .shadow = Shadow::Right,
                                 .explode = Explode::On,
                                 .lines = {{1, "NO EDITOR FOUND!"},
                                           {2, "Set one with Config, or VISUAL or EDITOR"}},
                                 .bottom = "[ Press Esc ]"});
}

} // namespace

void runBulletinCommand(ShellContext& ctx) {
    toolkit::Toolkit& tk = ctx.tk;
    // A reference, so the answer is stored in the context at once, even when the command then
    // stops.
    std::string& textFile = ctx.text.textFile;
    {
        // The block limits the batch to drawing the window; it has ended before AskField waits for
        // input.
        const platform::Pc::Batch batch(tk.pc);
        toolkit::OpenWindow(tk, 10, 5, 4, 70, ColorAttr(15, 1), Frame::Double, Shadow::Right,
                            Explode::On);
        toolkit::WindowTitle(tk, 2, "[ Enter Path\\Filename to Edit/Create ]");
    }
    textFile = toolkit::AskField(tk, 11, 6, 52, 14, 1, "Path\\File....: ", textFile, 1, 1);
    toolkit::CloseWindow(tk);
    // A single blank counts as no path, like an empty answer.
    if (textFile.empty() || textFile == " ") {
        return;
    }

    const std::optional<std::string> command = platform::editorCommandLine(
        ctx.settings.editorCommand, platform::editorTextPath(ctx.fs, textFile), ctx.fs,
        platform::EditorEnvironment::fromProcess());
    // No value means no editor command could be built; the notice is shown and the command goes
    // on.
    if (command) {
        (void)ctx.child.runCommand(*command); // the editor's outcome is its own matter
        // Done whatever the editor's outcome, before the next window is drawn over the main
        // screen.
        rebuildMainScreen(ctx);
    } else {
        sayNoEditor(ctx);
    }

    {
        const platform::Pc::Batch batch(tk.pc);
        toolkit::OpenWindow(tk, 5, 5, 3, 70, ColorAttr(15, 1), Frame::Single, Shadow::Right,
                            Explode::On);
    }
    // Only exactly "Y" generates, so leaving the default "N" declines.
    const bool generate =
        toolkit::AskField(tk, 6, 6, 1, 14, 1, "Generate Bulletin Now? [Y/N]: ", "N", 1, 1) == "Y";
    // Closed before generating, so the question is gone when runGenerateCommand starts.
    toolkit::CloseWindow(tk);
    if (generate) {
        runGenerateCommand(ctx);
    }
}

} // namespace placard::shell
