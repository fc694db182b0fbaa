/*
 * Shows a window until Esc, then closes it plus closesWith more under one batch, hence the
 * inclusive bound.
 */
#include "toolkit/notice.h"

#include "toolkit/effects.h"
#include "toolkit/toolkit.h"

namespace toolkit {

void ShowNotice(Toolkit& tk, const Window& notice, int closesWith) {
    OpenWindow(tk, notice);
    WaitEsc(tk);
    const platform::Pc::Batch batch(tk.pc);
    for (int i = 0; i <= closesWith; ++i) {
        CloseWindow(tk);
    }
}

} // namespace toolkit
