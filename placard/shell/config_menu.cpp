/*
 * Runs the two Config menus and the DOS shell. Both menus go through chooseFromBarMenu, whose item
 * number picks the next screen; Esc gives 0, which matches no branch, so control returns to the
 * caller. runDosShell holds a notice until Enter, replaces the main screen with a bare header
 * screen, runs the shell and then rebuilds the main screen, which the header and the shell's
 * output have overwritten.
 */
#include "placard/shell/config_menu.h"

#include "placard/shell/main_screen.h"
#include "placard/shell/settings_screens.h"
#include "placard/shell/shell.h"
#include "placard/shell/style_list_screen.h"
#include "platform/scan_codes.h"
#include "toolkit/effects.h"
#include "toolkit/menu.h"
#include "toolkit/screen.h"
#include "toolkit/window_stack.h"

#include <string>
#include <utility>
#include <vector>

namespace placard::shell {

namespace {

using toolkit::ColorAttr;
using toolkit::Explode;
using toolkit::Frame;
using toolkit::Shadow;

// Both Config menus hang from the bar's left end in the same colours, untitled, on item 1.
int chooseFromBarMenu(ShellContext& ctx, std::vector<std::string> items, int width) {
    return toolkit::RunMenu(ctx.tk, {.items = std::move(items),
                                     .row = 3,
                                     .col = 1,
                                     .width = width,
                                     .attr = ColorAttr(14, 1),
                                     .highlight = ColorAttr(15, 5),
                                     .frame = Frame::DoubleLines,
                                     .shadow = Shadow::Right,
                                     .explode = Explode::On});
}

} // namespace

void runConfigMenu(ShellContext& ctx) {
    const int choice = chooseFromBarMenu(ctx, {"Configure Placard", "DOS Shell          "}, 24);
    if (choice == 1) {
        runConfigureMenu(ctx);
    } else if (choice == 2) {
        runDosShell(ctx);
    }
}

void runConfigureMenu(ShellContext& ctx) {
    // The item order must match the branches below, which compare the number and not the label.
    const int choice = chooseFromBarMenu(
        ctx, {"Main Configuration", "Select Editor     ", "External Styles   "}, 26);
    if (choice == 1) {
        editBbsInformation(ctx);
    } else if (choice == 2) {
        editEditorCommand(ctx);
    } else if (choice == 3) {
        runStyleListScreen(ctx);
    }
}

void runDosShell(ShellContext& ctx) {
    toolkit::Toolkit& tk = ctx.tk;
    platform::Pc& pc = tk.pc;
    {
        const platform::Pc::Batch batch(pc);
        toolkit::OpenWindow(
            tk, {.row = 10,
                 .col = 20,
                 .height = 4,
                 .width = 40,
                 .attr = ColorAttr(7, 1),
                 .frame = Frame::Double,
                 .shadow = Shadow::Left,
                 .explode = Explode::On,
                 .top = "\xB4 Dos Shell \xC3",
                 .lines = {{1, "To return to Placard enter EXIT"}, {2, "at the Dos prompt."}},
                 .bottom = "\xB4 Press    to activate Shell \xC3"});
        // Row 13 is the window's bottom border (row 10, height 4). The Enter sign goes into the
        // blanks left in the bottom text, printed separately so that it gets its own colour, 9
        // instead of 7.
        toolkit::QPRINT(tk, 13, 32, "\x11\xD9", ColorAttr(9, 1));
    }
    // Other keys, Esc included, are read and dropped, so once the notice is open the shell cannot
    // be declined here.
    while (pc.waitKey() != platform::kKeyEnter) {
    }
    {
        const platform::Pc::Batch batch(pc);
        // The notice leaves the window stack before the clear, so closing it cannot draw over the
        // header screen.
        toolkit::CloseWindow(tk);
        pc.clearScreen();
        toolkit::TitledBox(tk, 1, 1, 25, 80, 0, 0, "");
        toolkit::TitledBox(tk, 1, 1, 3, 80, tk.editor.NormalFg, tk.editor.NormalBg, " Placard! ");
        toolkit::ZoomText(tk, 2, 1, 80, 14, 1, "Type EXIT <Enter> to return to Placard");
        pc.locate(4, 1);
        pc.showCursor(true);
        pc.setCursorShape(4, 5);
        // The header box takes rows 1 to 3, so the shell's output starts below it.
        pc.locate(5, 1);
    }
    (void)ctx.child.runShell(); // whatever it returns, the program goes on
    rebuildMainScreen(ctx);
}

} // namespace placard::shell
