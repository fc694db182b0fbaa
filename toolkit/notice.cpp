/*
 * Draws a notice's window, titles and lines inside one batch, which ends before the wait for Esc.
 */
#include "toolkit/notice.h"

#include "toolkit/effects.h"
#include "toolkit/toolkit.h"

namespace toolkit {

void ShowNotice(Toolkit& tk, const Notice& notice) {
    {
        const platform::Pc::Batch batch(tk.pc);
        OpenWindow(tk, notice.row, notice.col, notice.height, notice.width, notice.attr,
                   notice.frame, notice.shadow, notice.explode);
        if (!notice.top.empty()) {
            WindowTitle(tk, 2, notice.top);
        }
        for (const NoticeLine& l : notice.lines) {
            WindowCenter(tk, l.line, l.text);
        }
        if (!notice.bottom.empty()) {
            WindowTitle(tk, 5, notice.bottom);
        }
    }
    WaitEsc(tk);
    const platform::Pc::Batch batch(tk.pc);
    // Runs closesWith + 1 times, the extra pass being for the notice itself: closesWith 2 closes
    // three windows.
    for (int i = 0; i <= notice.closesWith; ++i) {
        CloseWindow(tk);
    }
}

} // namespace toolkit
