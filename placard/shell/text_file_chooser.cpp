/*
 * Asks for a folder and a name pattern, lets the user pick from the matching files and leaves the
 * result in ctx.text. The Information and search path windows stay open under the questions, the
 * picker hint is opened over them, and all three are closed at the end. Folder and pattern are
 * kept in ctx.text, so the next call offers them as starting values.
 */
#include "placard/shell/text_file_chooser.h"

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

using toolkit::ColorAttr;
using toolkit::Explode;
using toolkit::Frame;
using toolkit::Shadow;

void openInformation(ShellContext& ctx) {
    toolkit::Toolkit& tk = ctx.tk;
    const platform::Pc::Batch batch(tk.pc);
    toolkit::OpenWindow(tk, 1, 1, 8, 80, ColorAttr(15, 2), Frame::Single, Shadow::None,
                        Explode::Off);
    toolkit::WindowTitle(tk, 2, "[ Information ]");
    // The trailing blanks bring the lines to nearly equal length, so that centring keeps their
    // left edges together.
    toolkit::WindowCenter(tk, 1, "Placard needs to know the PATH to the text files you will be");
    toolkit::WindowCenter(tk, 2, "using to generate your display files.  At the 'Path....:'    ");
    toolkit::WindowCenter(tk, 3, "prompt, enter this path (example: C:\\TEXT).                  ");
    toolkit::WindowCenter(tk, 4, "Next, Placard needs to know the NAME of the text file to use");
    toolkit::WindowCenter(tk, 5, "to create your display file.  Enter the name of the file to  ");
    toolkit::WindowCenter(tk, 6, "use, or just press <Enter> to select from a pick list.       ");
}

void openSearchPath(ShellContext& ctx) {
    toolkit::Toolkit& tk = ctx.tk;
    const platform::Pc::Batch batch(tk.pc);
    toolkit::OpenWindow(tk, 10, 5, 4, 70, ColorAttr(15, 1), Frame::Double, Shadow::Right,
                        Explode::On);
    toolkit::WindowTitle(tk, 2, "[ Enter Search Path to Text Files ]");
    toolkit::WindowTitle(tk, 5, "[ Filename has WILDCARD Support - Press <Enter> for *.* ]");
    tk.pc.color(tk.editor.NormalFg, tk.editor.NormalBg);
    // Both labels stand where chooseTextFile later asks with the same prompts, so the Filename
    // line is already visible while the path is being typed.
    tk.pc.locate(11, 6);
    tk.pc.print("Path....: ");
    tk.pc.locate(12, 6);
    tk.pc.print("Filename: ");
}

// The notice ends this round of the chooser: the two windows under it close with it.
void refuseEmptyPath(ShellContext& ctx) {
    toolkit::ShowNotice(ctx.tk, {.row = 10,
                                 .col = 5,
                                 .height = 4,
                                 .width = 70,
                                 .attr = ColorAttr(15, 4),
                                 .frame = Frame::Double,
                                 .shadow = Shadow::Right,
                                 .explode = Explode::On,
                                 .lines = {{1, "PATH MUST BE ENTERED!"}},
                                 .bottom = "[ Press Esc ]",
                                 .closesWith = 2});
}

void openPickerHint(ShellContext& ctx) {
    toolkit::Toolkit& tk = ctx.tk;
    const platform::Pc::Batch batch(tk.pc);
    toolkit::OpenWindow(tk, 5, 35, 4, 35, ColorAttr(tk.editor.NormalFg, tk.editor.NormalBg),
                        Frame::Single, Shadow::Left, Explode::On);
    // Code page 437 glyphs: 11 and D9 together draw the Enter arrow, 18 and 19 the up and down
    // arrows. A hex escape takes in every hex digit after it, so the character following one must
    // not be such a digit.
    toolkit::WindowCenter(tk, 1, "\x11\xD9 selects, Esc to exit.");
    toolkit::WindowCenter(tk, 2, "Use \x18\x19, PgUp or PgDn to navigate.");
}

} // namespace

void chooseTextFile(ShellContext& ctx) {
    toolkit::Toolkit& tk = ctx.tk;
    TextFileChoice& c = ctx.text;
    // Each round opens two windows, and the notice for an empty path closes both through its
    // closesWith of 2. The two counts must stay equal, or windows pile up or too many close.
    for (;;) {
        openInformation(ctx);
        openSearchPath(ctx);
        c.textDir = toolkit::AskField(tk, 11, 6, 52, 14, 1, "Path....: ", c.textDir, 1, 1);
        if (!c.textDir.empty()) {
            break;
        }
        refuseEmptyPath(ctx);
    }
    // Trailing blanks go first so that the backslash test sees the real last character: "C:\TEXT
    // " becomes "C:\TEXT\". For an answer of blanks only, find_last_not_of gives npos, npos + 1
    // wraps to 0 and the whole string is erased; the folder is then "\".
    c.textDir.erase(c.textDir.find_last_not_of(' ') + 1);
    if (c.textDir.empty() || c.textDir.back() != '\\') {
        c.textDir += '\\';
    }
    tk.pc.color(tk.editor.NormalFg, tk.editor.NormalBg);
    // Column 16 is where the answer begins: column 6 plus the ten characters of the prompt. The
    // path is printed again because it may have changed since it was typed.
    tk.pc.locate(11, 16);
    tk.pc.print(c.textDir);

    c.fileMask = toolkit::AskField(tk, 12, 6, 12, 14, 1, "Filename: ", c.fileMask, 1, 1);
    if (c.fileMask.empty() || c.fileMask == ".") {
        c.fileMask = "*.*";
    }

    openPickerHint(ctx);
    toolkit::PickerColors(tk);
    // Starts empty; should the picker leave it so, textFile is the folder alone.
    std::string picked;
    int pickedAttr = 0;
    std::string key = platform::keyText(platform::kKeyEsc);
    toolkit::PickFile(tk, ctx.fs, 5, 5, 15, 18, c.textDir + c.fileMask, " Files ", 2000, 1, picked,
                      pickedAttr, key);
    // The cell's trailing blanks stay: the file layer ignores them in a name.
    c.textFile = c.textDir + picked;

    const platform::Pc::Batch batch(tk.pc);
    // Information, search path and picker hint. Refused rounds have already closed their own
    // windows and do not count here.
    for (int i = 0; i < 3; ++i) {
        toolkit::CloseWindow(tk);
    }
}

} // namespace placard::shell
