// placard show: a display file as a caller sees it.
#include "placard/cli/command_line.h"

#include "placard/callers/byte_sink.h"
#include "placard/callers/dialects/dialect.h"
#include "placard/callers/display_reader.h"
#include "placard/callers/show_screen.h"
#include "platform/terminal/terminal_backend.h"
#include "platform/visible_text.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <unistd.h>

namespace placard::cli {

namespace {

struct ShowOptions {
    std::string file;
    std::string from = "auto";
    std::string flavour = "mystic";
    bool ice = false;
};

// Messages go to standard error, so redirected standard output holds the display text alone.
void say(const std::string& words) {
    std::cerr << "placard: " << platform::visibleText(words) << "\n";
}

int runShow(CliContext& ctx, ShowOptions o) {
    namespace dialects = callers::dialects;
    // `display` below is a reference obtained from `input`, so `input` must live until the showing
    // or rendering ends. A flavour word that pipeFlavourNamed does not know becomes Mystic here.
    dialects::InputFile input(
        ctx.fs, o.file,
        {.from = o.from,
         .flavour = dialects::pipeFlavourNamed(o.flavour).value_or(dialects::PipeFlavour::Mystic),
         .say = say});
    callers::ByteSource& display = input.display();
    // Either the option or the input can switch bright backgrounds on; neither can switch them off
    // for the other. Both branches below use the merged value.
    o.ice = o.ice || input.ice();
    // Both ends must be terminals: with only one redirected, as in `placard show FILE > out.txt`,
    // the text rendering below runs instead.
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
    // Success is returned only after the flush, so an exception from it cannot be followed by
    // kExitOk.
    out.flush();
    return kExitOk;
}

} // namespace

void addShowCommand(CLI::App& app, CliContext& ctx, Action& action) {
    // Parsing writes into these fields after this function has returned, so the callback's shared
    // pointer keeps them alive.
    auto opts = std::make_shared<ShowOptions>();
    CLI::App* cmd = app.add_subcommand(
        "show", "Show a display file as a caller sees it (on a terminal: waits at every pause "
                "and at the end, q or Esc leaves; otherwise: UTF-8 text with ANSI colours)");
    cmd->add_option("FILE", opts->file, "the file (a display file, or art of another dialect)")
        ->required();
    addFromOption(*cmd, opts->from);
    addFlavourOption(*cmd, opts->flavour,
                     "pipe codes as this package reads them: mystic (default), renegade, enigma, "
                     "xrm, wwiv");
    cmd->add_flag("--ice", opts->ice, "the blink bit as a bright background instead of blinking");
    // Parsing only stores the action; the show runs when the caller invokes it. `ctx` and `action`
    // are held by reference and must outlive the parser's use of them.
    cmd->callback([opts, &ctx, &action] { action = [opts, &ctx] { return runShow(ctx, *opts); }; });
}

} // namespace placard::cli
