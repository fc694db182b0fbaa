/*
 * Shows all the style slots at once, then walks through them with one edit field each and asks at
 * the end whether to write the list. The answers go straight into ctx.settings, so an answer other
 * than Y skips the file but leaves the edits in memory until the list is read again.
 */
#include "placard/shell/style_list_screen.h"

#include "placard/settings/settings_files.h"
#include "placard/shell/shell.h"
#include "toolkit/edit_field.h"
#include "toolkit/screen.h"
#include "toolkit/window_stack.h"

namespace placard::shell {

using toolkit::ColorAttr;
using toolkit::Explode;
using toolkit::Frame;
using toolkit::Shadow;

std::string styleSlotLabel(int slot) {
    std::string label = "Style " + std::to_string(slot) + " Filename";
    // Pads or cuts to 17: "Style 1 Filename" has 16 characters and gains one dot, "Style 20
    // Filename" has 17 and gains none.
    label.resize(17, '.');
    return label + ":";
}

void runStyleListScreen(ShellContext& ctx) {
    toolkit::Toolkit& tk = ctx.tk;
    GeneratorSettings& s = ctx.settings;
    readStyleList(s, ctx.fs, true);
    {
        const platform::Pc::Batch batch(tk.pc);
        toolkit::OpenWindow(tk, 1, 1, 23, 80, ColorAttr(15, 1), Frame::Single, Shadow::None,
                            Explode::Off);
        tk.pc.color(tk.editor.NormalFg, tk.editor.NormalBg);
        for (int k = 1; k <= kStyleSlots; ++k) {
            tk.pc.locate(k + 1, 2);
            tk.pc.print(styleSlotLabel(k));
            tk.pc.print(s.styleFiles[static_cast<std::size_t>(k - 1)]);
        }
    }
    // Slot k sits on row k + 1 and at index k - 1, as drawn above: slot 20 is row 21, index 19.
    for (int k = 1; k <= kStyleSlots; ++k) {
        std::string& slot = s.styleFiles[static_cast<std::size_t>(k - 1)];
        // Esc leaves the answer empty, which empties the slot.
        slot = toolkit::AskField(tk, k + 1, 2, 8, 14, 4, styleSlotLabel(k), slot, 1, 1);
    }
    for (std::string& slot : s.styleFiles) {
        if (slot.empty()) {
            slot = kEmptySlot;
        }
    }
    const bool save =
        toolkit::AskField(tk, 22, 2, 1, 15, 1, "Save 'em? (Y/N)..:", "Y", 1, 1) == "Y";
    if (save) {
        saveStyleList(s, ctx.fs);
    }
    toolkit::CloseWindow(tk);
}

} // namespace placard::shell
