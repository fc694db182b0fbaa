/*
 * Shows the five bulletin colours as samples and lets one of them be changed and saved. An item is
 * stored twice under the same index: its text code in colourCodes and its screen numbers in
 * colourPairs, from which the samples are drawn. runColourCommand first makes sure the stored
 * colours are in memory, then takes the chosen item through the foreground and the background
 * picker, updates both arrays and saves.
 */
#include "placard/shell/colour_screens.h"

#include "placard/settings/settings_files.h"
#include "placard/shell/shell.h"
#include "platform/colour_code.h"
#include "toolkit/colour_picker.h"
#include "toolkit/menu.h"
#include "toolkit/screen.h"
#include "toolkit/window_stack.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace placard::shell {

namespace {

using toolkit::ColorAttr;
using toolkit::Explode;
using toolkit::Frame;
using toolkit::Shadow;

// The order is that of colourPairs, colourCodes and the items in chooseColourItem; reordering one
// alone would label or change the wrong colour.
constexpr std::array<std::string_view, 5> kSampleLabels = {
    "BBS Name Color", "Banner Color", "Bulletin Color", "Footer Color", "Frame  Color"};

// The foreground and background pickers with their shades, under the colour items.
constexpr toolkit::ColourPickerPlace kPickerPlace{5, 5, Shadow::Left, Explode::On};

// The window of the five samples on rows 18 to 22.
toolkit::Window colourSettingsWindow(int attr, int frame) {
    return {.row = 17,
            .col = 1,
            .height = 7,
            .width = 80,
            .attr = attr,
            .frame = frame,
            .top = "[ Current Color Settings ]"};
}

// The colour item to change, 0 for Esc.
int chooseColourItem(ShellContext& ctx) {
    return toolkit::RunMenu(ctx.tk, {.items = {"BBS Name Color         ", "Banner Color           ",
                                               "Bulletin Color         ", "Footer Color           ",
                                               "Frame Color            "},
                                     .row = 8,
                                     .col = 22,
                                     .width = 35,
                                     .attr = ColorAttr(15, 1),
                                     .highlight = ColorAttr(0, 7),
                                     .frame = Frame::DoubleLines,
                                     .shadow = Shadow::Right,
                                     .explode = Explode::On,
                                     .title = "[ Color Selection ]"});
}

} // namespace

void drawColourSamples(ShellContext& ctx) {
    platform::Pc& pc = ctx.tk.pc;
    for (std::size_t i = 0; i < kSampleLabels.size(); ++i) {
        const ColourPair& p = ctx.settings.colourPairs[i];
        // Padding to 78 characters fills the window between its borders, columns 2 to 79. For
        // "Banner Color", 32 blanks and 12 characters make 44, and resize adds 34 more.
        std::string line(32, ' ');
        line += kSampleLabels[i];
        line.resize(78, ' ');
        pc.locate(18 + static_cast<int>(i), 2);
        pc.color(p.fg, p.bg);
        pc.print(line);
    }
    // The last sample leaves its own colours selected, so both the field editor and the screen go
    // back to 14 on 1.
    ctx.tk.editor.NormalFg = 14;
    ctx.tk.editor.NormalBg = 1;
    pc.color(14, 1);
}

void openColourSettingsWindow(ShellContext& ctx) {
    const platform::Pc::Batch batch(ctx.tk.pc);
    toolkit::OpenWindow(ctx.tk, colourSettingsWindow(ColorAttr(15, 0), Frame::Double));
    drawColourSamples(ctx);
}

ForegroundChoice chooseForeground(ShellContext& ctx) {
    const int number = toolkit::PickForegroundColour(ctx.tk, kPickerPlace);
    return {platform::foregroundCodePart(number), number};
}

BackgroundChoice chooseBackground(ShellContext& ctx) {
    const toolkit::BackgroundColour bg = toolkit::PickBackgroundColour(ctx.tk, kPickerPlace);
    return {platform::backgroundCodePart(bg.number, bg.blink), bg.number, bg.blink};
}

void runColourCommand(ShellContext& ctx) {
    toolkit::Toolkit& tk = ctx.tk;
    GeneratorSettings& s = ctx.settings;
    if (!ctx.coloursRead) {
        // Start-up stopped before this file: writing memory back would replace the stored
        // colours with ones never read. A short file gives what start-up would have read.
        try {
            readColours(s, ctx.fs);
        } catch (const platform::DosError& e) {
            if (e.code() != platform::code::ReadPastEnd) {
                throw; // a missing file goes to the handler, as any re-read's does
            }
        }
        // Set after a short file too, so the next Colors command does not read it again. A
        // rethrown error skips this line, and the next command tries the read once more.
        ctx.coloursRead = true;
    }
    {
        // The same window as the main loop's, marked as the one being changed.
        const platform::Pc::Batch batch(tk.pc);
        toolkit::OpenWindow(tk, colourSettingsWindow(ColorAttr(12, 0), Frame::DoublePointer));
        drawColourSamples(ctx);
    }
    const int item = chooseColourItem(ctx);
    if (item != 0) {
        // Menu items count from 1 and the arrays from 0: Banner Color is item 2, index 1.
        const auto i = static_cast<std::size_t>(item - 1);
        const ForegroundChoice fg = chooseForeground(ctx);
        s.colourCodes[i] = fg.part;
        const BackgroundChoice bg = chooseBackground(ctx);
        // The background half goes first: "@1" and "7@" make "@17@".
        s.colourCodes[i] = bg.part + fg.part;
        // In the pair the blink goes into the foreground number and the background stays 0 to 7;
        // in the text code it is the background digit that carries it.
        s.colourPairs[i] = {
            static_cast<std::int16_t>(platform::pickedForeground(fg.number, bg.blink)),
            static_cast<std::int16_t>(bg.number)};
        drawColourSamples(ctx);
    }
    // Esc in the item menu comes here as well, so the file is rewritten even with nothing changed.
    // If the save throws, the window stays open until reportError discards the stack.
    saveColours(s, ctx.fs);
    toolkit::CloseWindow(tk);
}

} // namespace placard::shell
