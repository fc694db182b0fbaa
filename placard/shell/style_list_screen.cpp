/*
 * Edits the external style names in one window: the whole list is printed first, then each slot is
 * asked in place over its printed line. Answers go straight into the shared settings, and the
 * closing question decides just whether the file is written, so after an N the edits are still in
 * memory.
 */
#include "placard/shell/style_list_screen.h"

#include "placard/settings/settings_files.h"
#include "placard/shell/shell.h"
#include "toolkit/edit_field.h"
#include "toolkit/screen.h"
#include "toolkit/window_stack.h"

namespace placard::shell {

std::string styleSlotLabel(int slot) {
    std::string label = "Style " + std::to_string(slot) + " Filename";
    // "Style 1 Filename" has 16 characters and gains one dot; "Style 20 Filename" has 17 and gains
    // none. The colon makes both 18, so the names line up.
    label.resize(17, '.');
    return label + ":";
}

void runStyleListScreen(ShellContext& ctx) {
    toolkit::Toolkit& tk = ctx.tk;
    GeneratorSettings& s = ctx.settings;
    readStyleList(s, ctx.fs, true);
    {
        const platform::Pc::Batch batch(tk.pc);
        toolkit::OpenWindow(
            tk, {.row = 1, .col = 1, .height = 23, .width = 80, .attr = toolkit::ColorAttr(15, 1)});
        tk.pc.color(tk.editor.NormalFg, tk.editor.NormalBg);
        for (int k = 1; k <= kStyleSlots; ++k) {
            // Slot 1 stands on row 2 and slot 20 on row 21, which leaves row 22 for the question.
            tk.pc.locate(k + 1, 2);
            tk.pc.print(styleSlotLabel(k));
            tk.pc.print(s.styleFiles[static_cast<std::size_t>(k - 1)]);
        }
    }
    for (int k = 1; k <= kStyleSlots; ++k) {
        std::string& slot = s.styleFiles[static_cast<std::size_t>(k - 1)];
        // Esc leaves the answer empty, which empties the slot.
        slot = toolkit::AskField(tk, {.row = k + 1,
                                      .col = 2,
                                      .maxLen = 8,
                                      .bg = 4,
                                      .prompt = styleSlotLabel(k),
                                      .answer = slot});
    }
    // Done before the question, so the marker replaces empty slots in memory even when nothing is
    // saved.
    for (std::string& slot : s.styleFiles) {
        if (slot.empty()) {
            slot = kEmptySlot;
        }
    }
    const bool save =
        toolkit::AskYesNo(
            tk, {.row = 22, .col = 2, .fg = 15, .prompt = "Save 'em? (Y/N)..:", .answer = "Y"}) ==
        toolkit::YesNo::Yes;
    if (save) {
        saveStyleList(s, ctx.fs);
    }
    toolkit::CloseWindow(tk);
}

} // namespace placard::shell
