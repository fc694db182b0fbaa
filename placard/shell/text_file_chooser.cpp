/*
 * Asks for a folder and a name pattern, offers the matching files, and joins the folder and the
 * picked cell into the path of the bulletin text. The answers are kept in ctx.text, which supplies
 * the starting values next time. Three windows pile up on the way (information, path question,
 * picker hint) and are closed together at the end. An empty folder closes the first two and starts
 * over.
 */
#include "placard/shell/text_file_chooser.h"

#include "placard/shell/looks.h"
#include "placard/shell/shell.h"
#include "platform/pc/pc.h"
#include "platform/scan_codes.h"
#include "toolkit/edit_field.h"
#include "toolkit/file_picker.h"
#include "toolkit/notice.h"
#include "toolkit/screen.h"
#include "toolkit/window_stack.h"

namespace placard::shell {

namespace {

void openInformation(ShellContext& ctx) {
    toolkit::OpenWindow(
        ctx.tk, {.row = 1,
                 .col = 1,
                 .height = 8,
                 .width = 80,
                 .attr = toolkit::ColorAttr(15, 2),
                 .top = "[ Information ]",
                 .lines = {{1, "Placard needs to know the PATH to the text files you will be"},
                           {2, "using to generate your display files.  At the 'Path....:'    "},
                           {3, "prompt, enter this path (example: C:\\TEXT).                  "},
                           {4, "Next, Placard needs to know the NAME of the text file to use"},
                           {5, "to create your display file.  Enter the name of the file to  "},
                           {6, "use, or just press <Enter> to select from a pick list.       "}}});
}

// Prints both labels before the first field is asked, so the name line already shows while the
// path is typed. The rows and the column must match the fields that chooseTextFile asks there.
void openSearchPath(ShellContext& ctx) {
    toolkit::Toolkit& tk = ctx.tk;
    const platform::Pc::Batch batch(tk.pc);
    toolkit::OpenWindow(tk,
                        pathWindow("[ Enter Search Path to Text Files ]",
                                   "[ Filename has WILDCARD Support - Press <Enter> for *.* ]"));
    tk.pc.color(tk.editor.NormalFg, tk.editor.NormalBg);
    tk.pc.locate(11, 6);
    tk.pc.print("Path....: ");
    tk.pc.locate(12, 6);
    tk.pc.print("Filename: ");
}

// The notice ends this round of the chooser: the two windows under it close with it.
void refuseEmptyPath(ShellContext& ctx) {
    toolkit::ShowNotice(ctx.tk, refusalNotice({{1, "PATH MUST BE ENTERED!"}}), 2);
}

void openPickerHint(ShellContext& ctx) {
    toolkit::Toolkit& tk = ctx.tk;
    // In code page 437 the escaped bytes draw the Enter key's bent arrow and the up and down
    // arrows.
    toolkit::OpenWindow(tk, {.row = 5,
                             .col = 35,
                             .height = 4,
                             .width = 35,
                             .attr = toolkit::ColorAttr(tk.editor.NormalFg, tk.editor.NormalBg),
                             .shadow = toolkit::Shadow::Left,
                             .explode = toolkit::Explode::On,
                             .lines = {{1, "\x11\xD9 selects, Esc to exit."},
                                       {2, "Use \x18\x19, PgUp or PgDn to navigate."}}});
}

} // namespace

void chooseTextFile(ShellContext& ctx) {
    toolkit::Toolkit& tk = ctx.tk;
    TextFileChoice& c = ctx.text;
    for (;;) {
        openInformation(ctx);
        openSearchPath(ctx);
        c.textDir = toolkit::AskField(tk, formField(11, 52, "Path....: ", c.textDir));
        if (!c.textDir.empty()) {
            break;
        }
        refuseEmptyPath(ctx);
    }
    // For an answer of blanks alone find_last_not_of gives npos, and npos + 1 is 0, so the whole
    // text is erased and the folder becomes "\". "C:\TEXT  " becomes "C:\TEXT\", and a backslash
    // already at the end is not doubled.
    c.textDir.erase(c.textDir.find_last_not_of(' ') + 1);
    if (c.textDir.empty() || c.textDir.back() != '\\') {
        c.textDir += '\\';
    }
    tk.pc.color(tk.editor.NormalFg, tk.editor.NormalBg);
    // Column 16 is column 6 plus the ten characters of the label, so the completed path lands
    // where the answer was typed.
    tk.pc.locate(11, 16);
    tk.pc.print(c.textDir);

    c.fileMask = toolkit::AskField(tk, formField(12, 12, "Filename: ", c.fileMask));
    if (c.fileMask.empty() || c.fileMask == ".") {
        c.fileMask = "*.*";
    }

    openPickerHint(ctx);
    toolkit::PickerColors(tk);
    // The backslash ending textDir lets the parts be joined as they are: "C:\TEXT\" and "*.*" give
    // "C:\TEXT\*.*".
    const toolkit::PickedFile picked = toolkit::PickFile(
        tk, ctx.fs, {.pattern = c.textDir + c.fileMask, .title = " Files ", .chunkLimit = 1});
    // The cell's trailing blanks stay: the file layer ignores them in a name.
    c.textFile = c.textDir + picked.cell;

    const platform::Pc::Batch batch(tk.pc);
    for (int i = 0; i < 3; ++i) {
        toolkit::CloseWindow(tk);
    }
}

} // namespace placard::shell
