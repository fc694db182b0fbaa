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
int pullDown(ShellContext& ctx, std::vector<std::string> items, int width) {
    return toolkit::RunMenu(ctx.tk, {.items = std::move(items),
                                     .row = 3,
                                     .col = 1,
                                     .width = width,
                                     .attr = ColorAttr(14, 1),
                                     .highlight = ColorAttr(15, 5),
                                     .frame = Frame::DoubleLines,
                                     .shadow = Shadow::Right,
                                     .explode = Explode::On,
                                     .title = "",
                                     .defaultItem = 1,
                                     .choice = 1});
}

std::string ch(int code) {
    return std::string(1, static_cast<char>(code));
}

} // namespace

void runConfigMenu(ShellContext& ctx) {
    const int choice = pullDown(ctx, {"Configure Placard", "DOS Shell          "}, 24);
    if (choice == 1) {
        runConfigureMenu(ctx);
    } else if (choice == 2) {
        runDosShell(ctx);
    }
}

void runConfigureMenu(ShellContext& ctx) {
    const int choice =
        pullDown(ctx, {"Main Configuration", "Select Editor     ", "External Styles   "}, 26);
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
        toolkit::OpenWindow(tk, 10, 20, 4, 40, ColorAttr(7, 1), Frame::Double, Shadow::Left,
                            Explode::On);
        toolkit::WindowTitle(tk, 2, ch(180) + " Dos Shell " + ch(195));
        toolkit::WindowCenter(tk, 1, "To return to Placard enter EXIT");
        toolkit::WindowCenter(tk, 2, "at the Dos prompt.");
        toolkit::WindowTitle(tk, 5, ch(180) + " Press    to activate Shell " + ch(195));
        toolkit::QPRINT(tk, 13, 32, ch(17) + ch(217), ColorAttr(9, 1));
    }
    while (pc.waitKey() != platform::kKeyEnter) {
    }
    {
        const platform::Pc::Batch batch(pc);
        toolkit::CloseWindow(tk);
        pc.clearScreen();
        toolkit::TitledBox(tk, 1, 1, 25, 80, 0, 0, "");
        toolkit::TitledBox(tk, 1, 1, 3, 80, tk.editor.NormalFg, tk.editor.NormalBg, " Placard! ");
        toolkit::ZoomText(tk, 2, 1, 80, 14, 1, "Type EXIT <Enter> to return to Placard");
        pc.locate(4, 1);
        pc.showCursor(true);
        pc.setCursorShape(4, 5);
        pc.locate(5, 1);
    }
    (void)ctx.child.runShell(); // whatever it returns, the program goes on
    rebuildMainScreen(ctx);
}

} // namespace placard::shell
