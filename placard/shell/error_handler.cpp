#include "placard/shell/error_handler.h"

#include "placard/shell/shell.h"
#include "toolkit/notice.h"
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
    toolkit::ShowNotice(tk, {.row = 10,
                             .col = 20,
                             .height = 7,
                             .width = 40,
                             .attr = toolkit::ColorAttr(15, 4),
                             .frame = Frame::Single,
                             .shadow = Shadow::Left,
                             .explode = Explode::On,
                             .lines = {{1, "ERROR  --  ERROR  --  ERROR"},
                                       {3, platform::errorMessage(failure.code)},
                                       {5, "Press ESCAPE to recover..."}}});
}

} // namespace placard::shell
