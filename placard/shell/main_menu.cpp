/*
 * Runs the main menu as a loop over the window stack. Each round opens the colour-settings window
 * with a highlight box above it for the selected position, then waits for keys. Arrow keys replace
 * the box; Enter or Esc closes it and calls the position's command through kMenuPositions, or the
 * quit question. A command must leave the stack as it found it, because the loop then closes the
 * top window as its own colour settings.
 */
#include "placard/shell/main_menu.h"

#include "placard/shell/bulletin_command.h"
#include "placard/shell/colour_screens.h"
#include "placard/shell/config_menu.h"
#include "placard/shell/generate_command.h"
#include "placard/shell/help_pages.h"
#include "placard/shell/settings_screens.h"
#include "placard/shell/shell.h"
#include "platform/scan_codes.h"
#include "toolkit/effects.h"
#include "toolkit/screen.h"
#include "toolkit/window_stack.h"

#include <string>

namespace placard::shell {

namespace {

using toolkit::ColorAttr;
using toolkit::Explode;
using toolkit::Shadow;

// The run of a main-menu position whose command always comes back to the menu.
template <void (*Command)(ShellContext&)> bool menuCommand(ShellContext& ctx) {
    // Each instantiation is a function of its own with the bool signature that MenuPosition::run
    // needs, so a void command can stand in the table.
    Command(ctx);
    return true;
}

// Quit and Esc on the menu: the program goes on unless the confirmation is answered Y.
bool offerQuit(ShellContext& ctx) {
    return !confirmQuit(ctx);
}

constexpr int kLeft = platform::extendedKey(platform::scan::Left);
constexpr int kRight = platform::extendedKey(platform::scan::Right);

// menuPosition counts from 1 and the array from 0: Quit, position 6, is element 5. The value must
// stay within 1 to 6.
const MenuPosition& currentPosition(const ShellContext& ctx) {
    return kMenuPositions[static_cast<std::size_t>(ctx.menuPosition - 1)];
}

void openHighlightBox(ShellContext& ctx) {
    toolkit::Toolkit& tk = ctx.tk;
    const MenuPosition& p = currentPosition(ctx);
    const platform::Pc::Batch batch(tk.pc);
    toolkit::OpenWindow(tk, {.row = 1,
                             .col = p.boxCol,
                             .width = p.boxWidth,
                             .attr = ColorAttr(15, 5),
                             .lines = {{1, std::string(p.boxText)}}});
    // Blanks all 80 columns first, so nothing of the previous position's status is left beside a
    // shorter one.
    toolkit::QFILL(tk, 24, 1, 1, 80, ' ', ColorAttr(14, 1));
    toolkit::ZoomText(tk, 24, 1, 80, 14, 1, p.status);
}

} // namespace

constinit const std::array<MenuPosition, 6> kMenuPositions = {{
    {"Config", 3, 2, 8, "CONFIG", "Configure Menu, DOS Shell, Directory options.",
     menuCommand<runConfigMenu>},
    {"Colors", 17, 16, 8, "COLORS", "Use this option to select the colors for your bulletin file.",
     menuCommand<runColourCommand>},
    {"Banner", 32, 30, 10, "BANNER", "Here you can set the banner of your choice.",
     menuCommand<editBanner>},
    {"Bulletin", 46, 45, 10, "BULLETIN", "This option allows you to enter your bulletin info.",
     menuCommand<runBulletinCommand>},
    {"Generate", 60, 59, 10, "GENERATE", "This will generate your bulletin file.",
     menuCommand<runGenerateCommand>},
    {"Quit", 75, 74, 6, "QUIT", "This option will return you to your operating system.", offerQuit},
}};

bool confirmQuit(ShellContext& ctx) {
    toolkit::Toolkit& tk = ctx.tk;
    toolkit::OpenWindow(tk, {.row = 5,
                             .col = 20,
                             .width = 40,
                             .attr = ColorAttr(15, 4),
                             .shadow = Shadow::Right,
                             .explode = Explode::On,
                             .lines = {{1, "Quit? (Y/N/Esc)"}}});
    const int key = tk.pc.waitKey();
    if (key == 'Y' || key == 'y') {
        // The colour is set before the clear, so the screen empties to black. The question window
        // is not closed on this path, as the whole screen goes.
        tk.pc.color(7, 0);
        tk.pc.clearScreen();
        tk.pc.present();
        return true;
    }
    toolkit::CloseWindow(tk);
    return false;
}

void runMainLoop(ShellContext& ctx) {
    toolkit::Toolkit& tk = ctx.tk;
    for (;;) {
        openColourSettingsWindow(ctx);
        bindHelpPages(ctx);
        openHighlightBox(ctx);
        for (;;) {
            const int key = tk.pc.waitKey();
            if (key == platform::kKeyEnter || key == platform::kKeyEsc) {
                toolkit::CloseWindow(tk);
                const bool goesOn =
                    key == platform::kKeyEsc ? offerQuit(ctx) : currentPosition(ctx).run(ctx);
                if (!goesOn) {
                    return;
                }
                toolkit::CloseWindow(tk); // the colour settings; drawn anew for the next round
                break;
            }
            // The box moves as one picture: only the cells that differ travel.
            const platform::Pc::Batch batch(tk.pc);
            toolkit::CloseWindow(tk);
            // 4 and 6 share their keys with the arrows on the numeric keypad. The ends wrap: left
            // from 1 goes to 6, right from 6 to 1, so the literal 6 must match the size of
            // kMenuPositions. With another key the position stays and the same box is opened
            // again.
            if (key == kLeft || key == '4') {
                ctx.menuPosition = ctx.menuPosition == 1 ? 6 : ctx.menuPosition - 1;
            } else if (key == kRight || key == '6') {
                ctx.menuPosition = ctx.menuPosition == 6 ? 1 : ctx.menuPosition + 1;
            }
            openHighlightBox(ctx);
        }
    }
}

} // namespace placard::shell
