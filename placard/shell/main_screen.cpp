/*
 * Draws the main screen in layers: background and menu frame first, the bar texts over them, the
 * opening windows on top. A full start also resets the shared state a round begins with and waits
 * for a key, while the rebuild repaints just the two lower layers and leaves the selection alone.
 * The bar's texts and columns come from the main menu's table.
 */
#include "placard/shell/main_screen.h"

#include "placard/shell/main_menu.h"
#include "placard/shell/shell.h"
#include "toolkit/effects.h"
#include "toolkit/screen.h"
#include "toolkit/window_stack.h"

#include <string_view>

namespace placard::shell {

namespace {

using toolkit::ColorAttr;
using toolkit::Explode;
using toolkit::Frame;
using toolkit::Shadow;

constexpr std::string_view kMakerLine = " -== Orrin Labs ==-"; // bottom row of the main screen

// Background, bottom rows and the frame of the menu bar; the bar texts come separately
// because start-up sounds its sweep in between.
void drawBackground(ShellContext& ctx) {
    toolkit::Toolkit& tk = ctx.tk;
    platform::Pc& pc = tk.pc;
    // The clear fills with the current colour, so the colour comes first. It also wipes row 2,
    // which is why drawMenuBar has to run after this function.
    pc.color(15, 3);
    pc.clearScreen();
    toolkit::QFILL(tk, 24, 1, 2, 80, ' ', ColorAttr(15, 1));
    toolkit::QPRINT(tk, 25, 1, "F1 = Help", ColorAttr(14, 1));
    pc.locate(1, 1);
    pc.showCursor(false);
    toolkit::ZoomText(tk, 25, 1, 80, 14, 1, kMakerLine);
    toolkit::TitledBox(tk, 1, 1, 3, 80, 15, 1, "");
}

} // namespace

void drawMenuBar(ShellContext& ctx) {
    for (const MenuPosition& p : kMenuPositions) {
        toolkit::QPRINT(ctx.tk, 2, p.barCol, p.barText, ColorAttr(14, 1));
    }
}

void rebuildMainScreen(ShellContext& ctx) {
    const platform::Pc::Batch batch(ctx.tk.pc);
    drawBackground(ctx);
    drawMenuBar(ctx);
}

void startMainScreen(ShellContext& ctx) {
    toolkit::Toolkit& tk = ctx.tk;
    tk.editor.NormalFg = 14;
    tk.editor.NormalBg = 1;
    ctx.menuPosition = 1;
    // This function runs again after a failure, when traps of the broken-off round could still be
    // armed.
    tk.pc.disarmAllKeyTraps();
    {
        const platform::Pc::Batch batch(tk.pc);
        drawBackground(ctx);
    }
    // The first batch has ended here, so the empty frame is on the screen while the sweep sounds;
    // the bar and both windows then appear together.
    toolkit::SweepSound(tk);
    {
        const platform::Pc::Batch batch(tk.pc);
        drawMenuBar(ctx);
        toolkit::OpenWindow(tk, {.row = 8,
                                 .col = 10,
                                 .height = 10,
                                 .width = 60,
                                 .attr = ColorAttr(15, 1),
                                 .frame = Frame::DoubleSides,
                                 .shadow = Shadow::Right,
                                 .explode = Explode::On,
                                 .lines = {{1, "-== Orrin Labs ==-"}}});
        toolkit::OpenWindow(tk, {.row = 11,
                                 .col = 18,
                                 .width = 45,
                                 .attr = ColorAttr(14, 5),
                                 .frame = Frame::DoubleLines,
                                 .shadow = Shadow::Right,
                                 .explode = Explode::On,
                                 .lines = {{1, "Placard! v2.2"}}});
    }
    toolkit::WaitAnyKey(tk);
    (void)toolkit::GetKey(tk); // a second key already typed goes with the first
    // The inner window closes first, then the outer one, and both vanish in a single picture.
    const platform::Pc::Batch batch(tk.pc);
    toolkit::CloseWindow(tk);
    toolkit::CloseWindow(tk);
}

} // namespace placard::shell
