#include "placard/shell/error_handler.h"

#include "placard/shell/shell.h"
#include "toolkit/effects.h"
#include "toolkit/screen.h"
#include "toolkit/window_stack.h"

namespace placard::shell {

using toolkit::Explode;
using toolkit::Frame;
using toolkit::Shadow;

void reportError(ShellContext& ctx, const Failure& failure) {
    toolkit::Toolkit& tk = ctx.tk;
    // The failed operation's windows are given up here, not at the restart: the error window
    // then always finds room, and what it covers is redrawn by the restart anyway.
    tk.windows.discardAll();
    if (failure.missingFile) {
        createDefaultFile(ctx.settings, ctx.fs, *failure.missingFile);
        return;
    }
    {
        const platform::Pc::Batch batch(tk.pc);
        toolkit::OpenWindow(tk, 10, 20, 7, 40, toolkit::ColorAttr(15, 4), Frame::Single,
                            Shadow::Left, Explode::On);
        toolkit::WindowCenter(tk, 1, "ERROR  --  ERROR  --  ERROR");
        toolkit::WindowCenter(tk, 3, platform::errorMessage(failure.code));
        toolkit::WindowCenter(tk, 5, "Press ESCAPE to recover...");
    }
    toolkit::WaitEsc(tk);
    toolkit::CloseWindow(tk);
}

} // namespace placard::shell
