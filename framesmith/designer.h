// framesmith's state for one run: the toolkit in its designer profile, the folder the style files
// go to, and the style being designed with everything that carries over from one style to the
// next (colours, screen colours, the style name). One per program, passed by reference.
#pragma once

#include "common/style_file/frame_style.h"
#include "platform/dos_path.h"
#include "toolkit/toolkit.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Backend;
}

namespace framesmith {

// How the blackboard draws one element: foreground 0..31 (16..31 blinking), background 0..7.
struct ScreenColour {
    int fg = 0;
    int bg = 0;
};

// The last pick of the two colour pickers: "X@" and "@Y" make the code "@YX@".
struct ColourPick {
    std::string fgPart = "0@";
    int fgNumber = 0;
    std::string bgPart = "@0";
    int bgNumber = 0;
};

struct Designer {
    Designer(platform::Backend& backend, platform::DosFs folder)
        : tk(backend, toolkit::kFramesmithProfile), fs(std::move(folder)) {}
    Designer(const Designer&) = delete;
    Designer& operator=(const Designer&) = delete;

    toolkit::Toolkit tk;
    platform::DosFs fs;

    // All five frames exist whatever the count; the colour codes live in the style itself.
    stylefile::FrameStyle style;
    std::string styleName;
    std::array<std::array<ScreenColour, stylefile::kElements>, stylefile::kMaxFrames> screen{};
    ScreenColour textScreen;
    ColourPick pick;

    int savedRow = 1;
    int savedCol = 1;
    // Where the thank-you line went on row 1 at exit, as printed (evened with a blank).
    int thanksCol = 0;
    std::string thanks;

    ScreenColour& screenOf(int k, stylefile::FrameElement e) {
        return screen[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(e)];
    }
    // The plain output colours every field and drawing goes back to.
    void normalColours() { tk.pc.color(tk.editor.NormalFg, tk.editor.NormalBg); }
};

// The banner background as at start-up: a full-screen window with the banner on every line.
void openBannerBackground(Designer& d);

// A menu of `items` in the dialogue's place, the main menu's and the create-style dialogue's;
// the chosen item, 0 after Esc.
int chooseFromDialogueMenu(Designer& d, std::vector<std::string> items);

// The whole program: opening screen, main menu loop, exit. Returns when Exit is chosen, with
// the thank-you line on row 1 and the cursor back where it stood.
void runFramesmith(Designer& d);

inline constexpr std::string_view kThanksLine = "Thanks for using this -== Orrin Labs ==- Product!";

} // namespace framesmith
