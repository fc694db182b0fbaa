// A small program of windows, a menu and an entry field on the real terminal: the toolkit and
// the terminal backend together, as the programs use them. It shows the video mode on the
// bottom row, greets the name typed into the field, and can show every key's PC code.
#include "platform/terminal/terminal_backend.h"
#include "toolkit/edit_field.h"
#include "toolkit/effects.h"
#include "toolkit/menu.h"
#include "toolkit/screen.h"
#include "toolkit/toolkit.h"
#include "toolkit/window_stack.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

using toolkit::ColorAttr;
using toolkit::Explode;
using toolkit::Frame;
using toolkit::Shadow;

// The menu's items by their numbers, in the order it lists them.
constexpr int kItemName = 1;
constexpr int kItemKeys = 2;
constexpr int kItemCommand = 3;
constexpr int kItemQuit = 4;

// Fills the whole screen first, since the rest is drawn over it. The welcome window stays open at
// the bottom of the stack until run closes it.
void drawBackground(toolkit::Toolkit& tk) {
    platform::Pc::Batch batch(tk.pc);
    toolkit::QFILL(tk, 1, 1, 25, 80, 176, ColorAttr(7, 1));
    toolkit::TitledBox(tk, 1, 1, 3, 80, 15, 1, "Toolkit demo");
    const std::string mode = "Video mode " + std::to_string(tk.pc.videoMode());
    toolkit::QPRINT(tk, 25, 1, mode, ColorAttr(0, 7));
    // 30 + 16 + 112 = 158, which is the blink bit 128, background 16 and foreground 14.
    toolkit::QPRINT(tk, 25, 60, "Esc quits", ColorAttr(30, 1)); // blinking yellow on blue
    toolkit::OpenWindow(tk, 5, 6, 7, 40, ColorAttr(15, 1), Frame::DoublePointer, Shadow::Right,
                        Explode::On);
    toolkit::WindowTitle(tk, 2, " Welcome ");
    toolkit::WindowCenter(tk, 2, "Windows, a menu and a field");
    toolkit::WindowCenter(tk, 4, "Choose from the menu");
}

// The items must stay in the order of the kItem constants, because the result is the position in
// this list. RunMenu has closed its window by the time it returns, so the chosen action opens its
// own directly above the welcome window.
int chooseFromMenu(toolkit::Toolkit& tk) {
    return toolkit::RunMenu(tk, {.items = {"Enter a name", "Show keys", "Run a command", "Quit"},
                                 .row = 5,
                                 .col = 52,
                                 .width = 20,
                                 .attr = ColorAttr(0, 7),
                                 .highlight = ColorAttr(15, 4),
                                 .frame = Frame::Double,
                                 .shadow = Shadow::Right,
                                 .explode = Explode::On,
                                 .title = " Menu ",
                                 .defaultItem = 1,
                                 .choice = 1});
}

void askName(toolkit::Toolkit& tk) {
    toolkit::OpenWindow(tk, 14, 6, 6, 60, ColorAttr(14, 1), Frame::Single, Shadow::Right,
                        Explode::Off);
    toolkit::WindowTitle(tk, 1, " Name ");
    // AskField runs while this string is being built, so the name is complete before the greeting
    // is drawn. With maxLen 30 it takes at most 7 + 30 + 1 = 38 characters, within the 58 columns
    // inside the frame.
    const std::string greeting = "Hello, " +
                                 toolkit::AskField(tk, {.row = 16,
                                                        .col = 9,
                                                        .maxLen = 30,
                                                        .fg = 15,
                                                        .bg = 4,
                                                        .prompt = "Your name: ",
                                                        .upper = false}) +
                                 "!";
    toolkit::WindowCenter(tk, 4, greeting);
    tk.pc.present();
    toolkit::WaitAnyKey(tk);
    toolkit::CloseWindow(tk);
}

std::string keyCode(int key) {
    // Extended keys arrive as kExtendedKey plus their second code, so kExtendedKey + 72 becomes
    // "0,72", while a plain 13 stays "13".
    if (key >= platform::kExtendedKey) {
        return "0," + std::to_string(key - platform::kExtendedKey);
    }
    return std::to_string(key);
}

// Each key's code as the PC program receives it, until Esc.
void showKeys(toolkit::Toolkit& tk) {
    toolkit::OpenWindow(tk, 14, 6, 5, 60, ColorAttr(15, 2), Frame::DoubleSides, Shadow::Right,
                        Explode::Off);
    toolkit::WindowTitle(tk, 1, " Keys (Esc ends) ");
    toolkit::WindowCenter(tk, 2, "Press a key");
    tk.pc.present();
    for (;;) {
        const int key = tk.pc.waitKey();
        // Tested before drawing, so Esc ends the loop without its own code being shown.
        if (key == platform::kKeyEsc) {
            break;
        }
        // WindowCenter writes only the cells of its text, so a short code would leave the ends of
        // a longer text beside it. The fill covers columns 7 to 64, the inside of the 60-column
        // window, and spares the frame.
        toolkit::QFILL(tk, 16, 7, 1, 58, ' ', ColorAttr(15, 2));
        toolkit::WindowCenter(tk, 2, "Key " + keyCode(key));
        tk.pc.present();
    }
    toolkit::CloseWindow(tk);
}

// A child program on the terminal, as the editor and the command interpreter run.
void runCommand(platform::terminal::TerminalBackend& backend) {
    // The backend lets go of the terminal before the child uses it and takes it back afterwards;
    // the child's exit status is ignored.
    backend.suspend();
    (void)std::system("printf 'Outside the program; Enter returns. '; read answer");
    backend.resume();
}

void run(platform::terminal::TerminalBackend& backend) {
    toolkit::Toolkit tk(backend, toolkit::kPlacardProfile);
    tk.pc.showCursor(false);
    drawBackground(tk);
    tk.pc.present();
    for (;;) {
        const int choice = chooseFromMenu(tk);
        if (choice == kItemName) {
            askName(tk);
        } else if (choice == kItemKeys) {
            showKeys(tk);
        } else if (choice == kItemCommand) {
            runCommand(backend);
        } else {
            // Reached by Quit and also by Esc, for which the menu returns 0.
            break;
        }
    }
    // Each action has closed its own window by now, so the top one is the welcome window from
    // drawBackground.
    toolkit::CloseWindow(tk);
    tk.pc.present();
}

} // namespace

int main() {
    try {
        // Lives inside the try block, so its destructor has already run when a handler below
        // prints to the terminal.
        platform::terminal::TerminalBackend backend;
        run(backend);
    } catch (const platform::InputClosed&) {
        // Closed input ends the program with status 1 and no message, unlike the errors below.
        return 1;
    } catch (const std::exception& e) {
        (void)std::fprintf(stderr, "toolkit_demo: %s\n", e.what());
        return 1;
    }
    return 0;
}
