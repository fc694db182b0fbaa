/*
 * Keeps the help text as three ready-made windows and shows them one after another when F1 is
 * pressed. bindHelpPages ties the key to showHelpPages, which builds the pages afresh at each call
 * and passes them to ShowNotice in array order. The pages hold no state, so help starts at page 1
 * every time.
 */
#include "placard/shell/help_pages.h"

#include "placard/shell/shell.h"
#include "toolkit/notice.h"
#include "toolkit/screen.h"
#include "toolkit/window_stack.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace placard::shell {

using toolkit::Explode;
using toolkit::Frame;
using toolkit::Shadow;

namespace {

// A page of the help: a notice of its own width.
toolkit::Window page(int width, std::string top, std::vector<toolkit::WindowLine> lines,
                     std::string bottom) {
    // Height 11 leaves nine text rows inside the borders. The pages number their lines from 2 to
    // 8, which keeps a blank row at the top and at the bottom.
    return {.row = 8,
            .col = 10,
            .height = 11,
            .width = width,
            .attr = toolkit::ColorAttr(15, 2),
            .frame = Frame::DoubleSides,
            .shadow = Shadow::Left,
            .explode = Explode::On,
            .top = std::move(top),
            .lines = std::move(lines),
            .bottom = std::move(bottom)};
}

// The array order is the reading order, and the bottom lines depend on it: the last page says so,
// the others announce more. A further page needs the size in the return type raised as well.
std::array<toolkit::Window, 3> pages() {
    // An arrow head, a line and a corner in the PC character set, which together draw the Enter
    // key's sign.
    const std::string enterKey = "\x11\xC4\xD9";
    return {
        page(65, " >>> Main Menu Options <<< ",
             {{2, "Configure - Set Path\\Filename for bulletin          "},
              {3, "Colors    - Select colors for bulletin.             "},
              {4, "Banner    - Enter your bulletin banner line.        "},
              {5, "Bulletin  - Using your editor, enter bulletin text. "},
              {6, "Generate  - Select style and generate bulletin.     "},
              {8, "Quit      - Exit to MS-DOS (confirmation required). "}},
             " { --More-- Press Esc } "),
        page(60, ">>> HELP WINDOW - Page 2 <<<",
             {{2, "Use  the  cursor  keys (\x1B  \x1A)  to  choose a menu"},
              {3, "option.  Press  Enter (" + enterKey + ") for additional items"},
              {4, "for you to make a selection from. If a pull-down"},
              {5, "menu  is  displayed  for  you,  please  use  the"},
              {6, "cursor up / down  keys (\x18 \x19) to  navigate.  When"},
              {7, "the   highlight  bar   is  on   your  selection,"},
              {8, "press the Enter key (" + enterKey + ") to activate selection."}},
             " [ --More-- Press Esc ] "),
        page(60, ">>> HELP WINDOW - Page 3 <<<",
             {{2, "When entering information using Placard's editor, the   "},
              {3, "following keys are active:                               "},
              {4, "Ctrl-END - Erase Line                                    "},
              {5, "Home     - Move to beginning of line                     "},
              {6, "End      - Move to end of line                           "},
              {7, "Ins      - Toggle Insert/Overwrite mode                  "},
              {8, "In Insert mode, default answers must be DELeted to change"}},
             " [ Last Page - Press Esc ] "),
    };
}

} // namespace

void showHelpPages(ShellContext& ctx) {
    // The loop keeps the temporary array alive until its last page is closed, so the references
    // stay valid while a notice waits.
    for (const toolkit::Window& p : pages()) {
        toolkit::ShowNotice(ctx.tk, p);
    }
}

void bindHelpPages(ShellContext& ctx) {
    // The trap keeps a reference to ctx, so ctx must outlive the binding. The action is set before
    // the key is armed, so F1 has something to run from the start.
    ctx.tk.pc.setKeyTrap(1, [&ctx] { showHelpPages(ctx); });
    ctx.tk.pc.armKeyTrap(1, true);
}

} // namespace placard::shell
