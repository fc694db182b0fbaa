/*
 * Runs the program from the opening screen through the main menu loop to the closing line. The
 * banner background is opened first and stays beneath the menus. CloseWindow is not told which
 * window to close, so each opening needs its own close in the right order, and the banner must be
 * the one left when the loop ends.
 */
#include "framesmith/designer.h"

#include "framesmith/about_screen.h"
#include "framesmith/create_style.h"
#include "framesmith/hot_keys.h"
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
    // The cursor position is read before anything is drawn, so that RunFramesmith can put it back
    // at the end.
    d.savedRow = tk.pc.cursorRow();
    d.savedCol = tk.pc.cursorCol();
    tk.pc.showCursor(false);
    OpenBannerBackground(d);
    // Key traps stay off during the wait for Enter; ArmHotKeys sets them once both opening windows
    // are closed.
    tk.pc.disarmAllKeyTraps();
    toolkit::OpenWindow(tk, 8, 10, 10, 60, ColorAttr(14, 5), Frame::DoubleLines, Shadow::Right,
                        Explode::On);
    toolkit::WindowCenter(tk, 1, "Placard Companion!");
    toolkit::WindowCenter(tk, 7, "Please Press ENTER");
    toolkit::OpenWindow(tk, 11, 18, 3, 45, ColorAttr(14, 1), Frame::DoubleLines, Shadow::Right,
                        Explode::On);
    toolkit::WindowCenter(tk, 1, "Framesmith! v1.1");
    tk.pc.present();
    // Keys other than Enter are read and dropped.
    while (tk.pc.waitKey() != platform::kKeyEnter) {
    }
    toolkit::CloseWindow(tk);
    toolkit::CloseWindow(tk);
    ArmHotKeys(d);
}

// The values are the menu's item numbers, counted from 1, with 0 for Esc; they must follow the
// order of the items in mainMenu.
enum MainChoice { kEsc = 0, kCreate = 1, kAbout = 2, kExit = 3 };

int mainMenu(Designer& d) {
    toolkit::Toolkit& tk = d.tk;
    // Each return to the main menu empties the character numbers of all frames, used or not.
    // Colours and the style name are left alone, so the next style starts with those of the last
    // one.
    for (stylefile::FrameDef& f : d.style.frameDefs) {
        for (stylefile::ElementDef& e : f.elements) {
            e.character.clear();
        }
    }
    d.normalColours();
    toolkit::OpenWindow(tk, 8, 10, 10, 60, ColorAttr(14, 5), Frame::DoubleLines, Shadow::Right,
                        Explode::Off);
    toolkit::WindowTitle(tk, 2, "[ Main Menu ]");
    const int choice = DialogueMenu(d, {"Create Style", "About       ", "Exit        "});
    toolkit::CloseWindow(tk);
    return choice;
}

} // namespace

// Returns the chosen item's number from 1, or 0 after Esc, which callers must handle themselves:
// CreateStyle cancels on it at the frame count but asks again at the save menu.
int DialogueMenu(Designer& d, std::vector<std::string> items) {
    return toolkit::RunMenu(d.tk, {.items = std::move(items),
                                   .row = 10,
                                   .col = 26,
                                   .width = 26,
                                   .attr = ColorAttr(14, 1),
                                   .highlight = ColorAttr(0, 7),
                                   .frame = Frame::DoubleLines,
                                   .shadow = Shadow::Right,
                                   .explode = Explode::On,
                                   .title = "",
                                   .defaultItem = 1,
                                   .choice = 1});
}

// Leaves its window open, and the caller has to see that it is closed later.
void OpenBannerBackground(Designer& d) {
    toolkit::Toolkit& tk = d.tk;
    platform::Pc::Batch batch(tk.pc);
    toolkit::OpenWindow(tk, 1, 1, 25, 80, ColorAttr(11, 1), Frame::Single, Shadow::None,
                        Explode::Off);
    // The 23 lines fill a window of 25 rows less its top and bottom border.
    for (int line = 1; line <= 23; ++line) {
        toolkit::WindowCenter(tk, line, kBanner);
    }
}

void RunFramesmith(Designer& d) {
    openingScreen(d);
    for (;;) {
        // Esc matches none of the branches below, so the menu simply opens again.
        const int choice = mainMenu(d);
        if (choice == kCreate) {
            CreateStyle(d);
        } else if (choice == kAbout) {
            ShowAbout(d);
        } else if (choice == kExit) {
            break;
        }
    }
    toolkit::Toolkit& tk = d.tk;
    toolkit::CloseWindow(tk); // the banner background: the screen from before comes back
    d.thanks = std::string(kThanksLine);
    d.thanksCol = toolkit::ZoomText(tk, 1, 1, 80, 14, 1, d.thanks);
    // The cursor returns to its saved place only after the closing line has been drawn.
    tk.pc.locate(d.savedRow, d.savedCol);
    tk.pc.showCursor(true);
    tk.pc.presentNow();
}

} // namespace framesmith
