/*
 * Asks for a text path, runs the external editor on it and then offers to generate the bulletin.
 * The answer goes straight into ctx.text.textFile, which supplies the default here next time and
 * is also the path that a generation run reads. Without an editor a notice is shown and the
 * generate question still follows.
 */
#include "placard/shell/bulletin_command.h"

#include "placard/shell/generate_command.h"
#include "placard/shell/looks.h"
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

void sayNoEditor(ShellContext& ctx) {
    toolkit::ShowNotice(ctx.tk, refusalNotice({{1, "NO EDITOR FOUND!"},
                                               {2, "Set one with Config, or VISUAL or EDITOR"}}));
}

} // namespace

void runBulletinCommand(ShellContext& ctx) {
    toolkit::Toolkit& tk = ctx.tk;
    std::string& textFile = ctx.text.textFile;
    toolkit::OpenWindow(tk, pathWindow("[ Enter Path\\Filename to Edit/Create ]"));
    textFile = toolkit::AskField(tk, formField(11, 52, "Path\\File....: ", textFile));
    toolkit::CloseWindow(tk);
    // No name, or a single blank, ends the command before the editor and the question; textFile
    // has already taken that answer.
    if (textFile.empty() || textFile == " ") {
        return;
    }

    const std::optional<std::string> command = platform::editorCommandLine(
        ctx.settings.editorCommand, platform::editorTextPath(ctx.fs, textFile), ctx.fs,
        platform::EditorEnvironment::fromProcess());
    if (command) {
        (void)ctx.child.runCommand(*command); // the editor's outcome is its own matter
        // The editor may have written over the screen, so it is redrawn before the next window
        // opens.
        rebuildMainScreen(ctx);
    } else {
        sayNoEditor(ctx);
    }

    toolkit::OpenWindow(tk, formWindow(3));
    const bool generate =
        toolkit::AskYesNo(tk, formField(6, 1, "Generate Bulletin Now? [Y/N]: ", "N")) ==
        toolkit::YesNo::Yes;
    toolkit::CloseWindow(tk);
    if (generate) {
        runGenerateCommand(ctx);
    }
}

} // namespace placard::shell
