// framesmith run headless: a key script in, the screen and the style files of a private folder
// out. Windows open at once, so every test sees final pictures.
#pragma once

#include "framesmith/designer.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "tests/support/headless_session.h"
#include "tests/support/test_support.h"
#include "toolkit/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace framesmith_test {

using testing_support::centred;
using testing_support::TempDir;
using toolkit::ColorAttr;

// Keys that take the opening screen and choose "Create Style" with n frames.
inline std::string createStyle(int n) {
    std::string s = "{Enter}{Enter}";
    for (int i = 1; i < n; ++i) {
        s += "{Down}";
    }
    return s + "{Enter}";
}

// Eight character numbers for one frame, then "N" on "Make Changes?".
inline std::string frameKeys(std::initializer_list<int> numbers) {
    std::string s;
    for (const int n : numbers) {
        s += std::to_string(n) + "{Enter}";
    }
    return s + "{Enter}";
}

// Picks in the open frame menu's item `item` a foreground (colour row, bold) and a background
// (colour row, blink), by their positions in the picker menus.
inline std::string colourItem(int item, int fgRow, bool bold, int bgRow, bool blink) {
    const auto down = [](int n) { return n > 1 ? "{Down*" + std::to_string(n - 1) + "}" : ""; };
    std::string s = down(item) + "{Enter}" + down(fgRow) + "{Enter}";
    if (fgRow != 8) { // BLACK has no shades
        s += std::string(bold ? "{Down}" : "") + "{Enter}";
    }
    return s + down(bgRow) + "{Enter}" + (blink ? "{Down}" : "") + "{Enter}";
}

class Session : public testing_support::HeadlessSession {
protected:
    Session() { d.tk.pc.animateWindows = false; }

    // Runs framesmith on the script; true when it ended through Exit, false when the keys ran out
    // while it waited.
    bool run(std::string_view script) {
        if (started_) {
            // A new run of the program on a blank screen; colours and name carry over.
            d.tk.windows.discardAll();
            d.tk.pc.color(7, 0);
            d.tk.pc.clearScreen();
        }
        started_ = true;
        backend.type(script);
        try {
            framesmith::runFramesmith(d);
            return true;
        } catch (const platform::InputClosed&) {
            return false;
        }
    }

    std::uint8_t attr(int row, int col) const { return backend.at(row, col).attr; }

    bool started_ = false;
    // framesmith's tests call the screen its backend.
    platform::HeadlessBackend& backend = screen;
    framesmith::Designer d{backend, platform::DosFs(dir.path())};
};

} // namespace framesmith_test
