// placard show: a display file as a caller sees it.
#include "placard/cli/command_line.h"

#include "placard/callers/byte_sink.h"
#include "placard/callers/display_reader.h"
#include "placard/callers/show_screen.h"
#include "platform/terminal/terminal_backend.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <unistd.h>

namespace placard::cli {

namespace {

struct ShowOptions {
    std::string file;
    bool ice = false;
};

int runShow(CliContext& ctx, const ShowOptions& o) {
    callers::FileSource display(ctx.fs, o.file);
    if (::isatty(STDOUT_FILENO) == 1 && ::isatty(STDIN_FILENO) == 1) {
        platform::terminal::TerminalOptions options;
        options.brightBackgrounds = o.ice;
        options.shortScreenInParts = true;
        try {
            platform::terminal::TerminalBackend terminal(options);
            callers::showOnScreen(display, terminal);
        } catch (const platform::terminal::LeftWhileTooSmall&) { // NOLINT(bugprone-empty-catch)
            // the user chose not to enlarge the terminal: the show is over
        }
        return kExitOk;
    }
    callers::FdSink out(STDOUT_FILENO, "standard output");
    callers::renderAsText(display, o.ice, out);
    out.flush();
    return kExitOk;
}

} // namespace

void addShowCommand(CLI::App& app, CliContext& ctx, Action& action) {
    auto opts = std::make_shared<ShowOptions>();
    CLI::App* cmd = app.add_subcommand(
        "show", "Show a display file as a caller sees it (on a terminal: waits at every pause "
                "and at the end, q or Esc leaves; otherwise: UTF-8 text with ANSI colours)");
    cmd->add_option("FILE", opts->file, "the display file")->required();
    cmd->add_flag("--ice", opts->ice, "the blink bit as a bright background instead of blinking");
    cmd->callback([opts, &ctx, &action] { action = [opts, &ctx] { return runShow(ctx, *opts); }; });
}

} // namespace placard::cli
