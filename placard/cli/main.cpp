// The composition root: the command line for scripts, or with no command the full-screen
// program on the terminal.
#include "placard/cli/command_line.h"
#include "placard/shell/shell.h"
#include "platform/child_program.h"
#include "platform/dos_error.h"
#include "platform/environment_setting.h"
#include "platform/terminal/terminal_backend.h"
#include "platform/visible_text.h"

#include <exception>
#include <iostream>
#include <unistd.h>

namespace {

// The end of the key input ends the program; a DOS error the handler could not take (the
// current directory gone before start-up) and a program fault end it with their message,
// after the backend has handed the terminal back.
int runFullScreen(int waitSeconds) {
    if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
        std::cerr << "placard: the full-screen program needs a terminal on standard input and "
                     "output; for scripts use a command (see 'placard --help')\n";
        return placard::cli::kExitUsage;
    }
    try {
        platform::DosFs fs = platform::DosFs::fromEnvironment();
        fs.setLockWait({waitSeconds, {}}); // the screen says it only if the wait runs out
        // The environment's names for placard's settings; SUITE_* are their old names.
        platform::terminal::TerminalOptions options;
        options.tonesAsBell =
            platform::environmentSettingIs({"PLACARD_SPEAKER", "SUITE_SPEAKER"}, "bell");
        platform::terminal::TerminalBackend backend(options);
        platform::HostChildProgram children(backend);
        placard::shell::ShellContext ctx(backend, children, std::move(fs));
        ctx.tk.pc.animateWindows =
            !platform::environmentSettingIs({"PLACARD_ANIMATION", "SUITE_ANIMATION"}, "off");
        return placard::shell::runPlacard(ctx);
    } catch (const platform::InputClosed&) {
        return placard::cli::kExitFailure;
    } catch (const platform::DosError& e) {
        std::cerr << "placard: " << platform::visibleText(e.what()) << " [error " << e.code()
                  << "]\n";
        return placard::cli::kExitFailure;
    } catch (const std::exception& e) {
        std::cerr << "placard: program fault, stopped: " << platform::visibleText(e.what()) << "\n";
        return placard::cli::kExitFailure;
    }
}

} // namespace

int main(int argc, char** argv) {
    return placard::cli::runCommandLine(argc, argv, runFullScreen);
}
