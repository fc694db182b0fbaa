#include "framesmith/designer.h"

#include "framesmith/about_screen.h"
#include "framesmith/create_style.h"
#include "framesmith/hot_keys.h"
#include "framesmith/looks.h"
#include "platform/scan_codes.h"
#include "toolkit/effects.h"
#include "toolkit/menu.h"
#include "toolkit/screen.h"
#include "toolkit/window_stack.h"

#include <string>
#include <utility>
#include <vector>

namespace framesmith {

using toolkit::ColorAttr;
using toolkit::Explode;
using toolkit::Frame;
using toolkit::Shadow;

namespace {

constexpr std::string_view kBanner =
    " -== Orrin Labs ==-    -== Orrin Labs ==-    -== Orrin Labs ==-   ";

void openingScreen(Designer& d) {
    toolkit::Toolkit& tk = d.tk;
    d.savedRow = tk.pc.cursorRow();
    d.savedCol = tk.pc.cursorCol();
    tk.pc.showCursor(false);
    openBannerBackground(d);
    tk.pc.disarmAllKeyTraps();
    toolkit::OpenWindow(tk, {.row = 8,
                             .col = 10,
                             .height = 10,
                             .width = 60,
                             .attr = ColorAttr(14, 5),
                             .frame = Frame::DoubleLines,
                             .shadow = Shadow::Right,
                             .explode = Explode::On,
                             .lines = {{1, "Placard Companion!"}, {7, "Please Press ENTER"}}});
    toolkit::OpenWindow(tk, {.row = 11,
                             .col = 18,
                             .width = 45,
                             .attr = ColorAttr(14, 1),
                             .frame = Frame::DoubleLines,
                             .shadow = Shadow::Right,
                             .explode = Explode::On,
                             .lines = {{1, "Framesmith! v1.1"}}});
    tk.pc.present();
    while (tk.pc.waitKey() != platform::kKeyEnter) {
    }
    toolkit::CloseWindow(tk);
    toolkit::CloseWindow(tk);
    armHotKeys(d);
}

// The values are the menu's item numbers, counted from 1, with 0 for Esc; they must follow the
// order of the items in mainMenu.
enum MainChoice { kEsc = 0, kCreate = 1, kAbout = 2, kExit = 3 };

int mainMenu(Designer& d) {
    toolkit::Toolkit& tk = d.tk;
    for (stylefile::FrameDef& f : d.style.frameDefs) {
        for (stylefile::ElementDef& e : f.elements) {
            e.character.clear();
        }
    }
    d.normalColours();
    toolkit::OpenWindow(tk, {.row = 8,
                             .col = 10,
                             .height = 10,
                             .width = 60,
                             .attr = ColorAttr(14, 5),
                             .frame = Frame::DoubleLines,
                             .shadow = Shadow::Right,
                             .top = "[ Main Menu ]"});
    const int choice = chooseFromDialogueMenu(d, {"Create Style", "About       ", "Exit        "});
    toolkit::CloseWindow(tk);
    return choice;
}

} // namespace

int chooseFromDialogueMenu(Designer& d, std::vector<std::string> items) {
    return toolkit::RunMenu(d.tk, dialogueMenu(std::move(items)));
}

void openBannerBackground(Designer& d) {
    toolkit::Toolkit& tk = d.tk;
    toolkit::Window background{
        .row = 1, .col = 1, .height = 25, .width = 80, .attr = ColorAttr(11, 1)};
    for (int line = 1; line <= 23; ++line) {
        background.lines.push_back({line, std::string(kBanner)});
    }
    toolkit::OpenWindow(tk, background);
}

void runFramesmith(Designer& d) {
    openingScreen(d);
    for (;;) {
        const int choice = mainMenu(d);
        if (choice == kCreate) {
            runCreateStyleCommand(d);
        } else if (choice == kAbout) {
            showAbout(d);
        } else if (choice == kExit) {
            break;
        }
    }
    toolkit::Toolkit& tk = d.tk;
    toolkit::CloseWindow(tk); // the banner background: the screen from before comes back
    d.thanks = std::string(kThanksLine);
    d.thanksCol = toolkit::ZoomText(tk, 1, 1, 80, 14, 1, d.thanks);
    tk.pc.locate(d.savedRow, d.savedCol);
    tk.pc.showCursor(true);
    tk.pc.presentNow();
}

} // namespace framesmith
