#include "placard/shell/help_pages.h"

#include "placard/shell/shell.h"
#include "toolkit/effects.h"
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

struct HelpPage {
    int width;
    std::string top;
    std::vector<std::pair<int, std::string>> lines; // window line, text
    std::string bottom;
};

std::string c(int code) {
    return std::string(1, static_cast<char>(code));
}

std::array<HelpPage, 3> pages() {
    const std::string enterKey = c(17) + c(196) + c(217);
    return {{
        {65,
         " >>> Main Menu Options <<< ",
         {{2, "Configure - Set Path\\Filename for bulletin          "},
          {3, "Colors    - Select colors for bulletin.             "},
          {4, "Banner    - Enter your bulletin banner line.        "},
          {5, "Bulletin  - Using your editor, enter bulletin text. "},
          {6, "Generate  - Select style and generate bulletin.     "},
          {8, "Quit      - Exit to MS-DOS (confirmation required). "}},
         " { --More-- Press Esc } "},
        {60,
         ">>> HELP WINDOW - Page 2 <<<",
         {{2, "Use  the  cursor  keys (" + c(27) + "  " + c(26) + ")  to  choose a menu"},
          {3, "option.  Press  Enter (" + enterKey + ") for additional items"},
          {4, "for you to make a selection from. If a pull-down"},
          {5, "menu  is  displayed  for  you,  please  use  the"},
          {6, "cursor up / down  keys (" + c(24) + " " + c(25) + ") to  navigate.  When"},
          {7, "the   highlight  bar   is  on   your  selection,"},
          {8, "press the Enter key (" + enterKey + ") to activate selection."}},
         " [ --More-- Press Esc ] "},
        {60,
         ">>> HELP WINDOW - Page 3 <<<",
         {{2, "When entering information using Placard's editor, the   "},
          {3, "following keys are active:                               "},
          {4, "Ctrl-END - Erase Line                                    "},
          {5, "Home     - Move to beginning of line                     "},
          {6, "End      - Move to end of line                           "},
          {7, "Ins      - Toggle Insert/Overwrite mode                  "},
          {8, "In Insert mode, default answers must be DELeted to change"}},
         " [ Last Page - Press Esc ] "},
    }};
}

} // namespace

void showHelpPages(ShellContext& ctx) {
    toolkit::Toolkit& tk = ctx.tk;
    for (const HelpPage& page : pages()) {
        {
            const platform::Pc::Batch batch(tk.pc);
            toolkit::OpenWindow(tk, 8, 10, 11, page.width, toolkit::ColorAttr(15, 2),
                                Frame::DoubleSides, Shadow::Left, Explode::On);
            toolkit::WindowTitle(tk, 2, page.top);
            for (const auto& [line, text] : page.lines) {
                toolkit::WindowCenter(tk, line, text);
            }
            toolkit::WindowTitle(tk, 5, page.bottom);
        }
        toolkit::WaitEsc(tk);
        toolkit::CloseWindow(tk);
    }
}

void bindHelpPages(ShellContext& ctx) {
    ctx.tk.pc.setKeyTrap(1, [&ctx] { showHelpPages(ctx); });
    ctx.tk.pc.armKeyTrap(1, true);
}

} // namespace placard::shell
