#include "placard/shell/shell.h"

#include "placard/settings/settings_files.h"
#include "placard/shell/error_handler.h"
#include "placard/shell/main_menu.h"
#include "placard/shell/main_screen.h"
#include "toolkit/screen.h"

#include <optional>

namespace placard::shell {

int runPlacard(ShellContext& ctx) {
    toolkit::InitVideo(ctx.tk);
    // Start-up's loading recreates missing files itself and goes on; a short file stops it.
    std::optional<Failure> failure = catchFailure([&ctx] {
        loadSettings(ctx.settings, ctx.fs);
        ctx.coloursRead = true;
    });
    // The restart point: each failure ends one round and the next begins with it handled.
    for (;;) {
        failure = catchFailure([&ctx, &failure] {
            if (failure) {
                reportError(ctx, *failure);
            }
            startMainScreen(ctx);
            runMainLoop(ctx);
        });
        if (!failure) {
            return 0;
        }
    }
}

} // namespace placard::shell
