// placard check: what callers will not see in a bulletin text as the SysOp meant it.
#include "placard/cli/command_line.h"

#include "placard/callers/byte_sink.h"
#include "placard/callers/text_checker.h"
#include "placard/engine/builtin_styles.h"
#include "placard/engine/external_style.h"
#include "platform/input_file.h"
#include "platform/visible_text.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <unistd.h>

namespace placard::cli {

namespace {

struct CheckCommandOptions {
    std::string text;
    std::string style;
    std::string external;
    std::string textEncoding = "cp437";
};

int runCheck(CliContext& ctx, const CheckCommandOptions& o) {
    callers::CheckOptions c;
    c.decodeUtf8 = isUtf8Encoding(o.textEncoding);
    if (!o.style.empty()) {
        const BuiltInStyle style = builtInStyleOrUsage(o.style);
        c.width = builtInTextWidth(style);
        c.widthOwner = "the style " + builtInStyleName(style);
    } else if (!o.external.empty()) {
        const int frames = readFrameCount(ctx.fs, externalStyleOrUsage(o.external));
        c.width = externalTextWidth(frames);
        c.widthOwner = "the style " + o.external;
    } else {
        c.width = 79;
        c.widthOwner = "every style";
    }

    callers::FdSink out(STDOUT_FILENO, "standard output");
    const auto report = [&](const callers::CheckWarning& w) {
        out.write(platform::visibleText(o.text) + ":" + std::to_string(w.line) + ": " +
                  platform::visibleText(w.message) + "\n");
    };
    callers::TextChecker checker(c);
    platform::InputFile in(ctx.fs, o.text);
    std::vector<callers::CheckWarning> warnings;
    bool warned = false;
    // Only what the checks need is read of a line: a line of gigabytes costs no memory.
    while (checker.nextLine(in, warnings)) {
        for (const callers::CheckWarning& w : warnings) {
            report(w);
        }
        warned = warned || !warnings.empty();
        warnings.clear();
    }
    if (const std::optional<callers::CheckWarning> whole = checker.finish()) {
        report(*whole);
        warned = true;
    }
    if (!warned) {
        out.write(platform::visibleText(o.text) + ": nothing to warn about\n");
    }
    out.flush();
    return warned ? kExitFailure : kExitOk;
}

} // namespace

void addCheckCommand(CLI::App& app, CliContext& ctx, Action& action) {
    auto opts = std::make_shared<CheckCommandOptions>();
    CLI::App* cmd = app.add_subcommand(
        "check", "Warn about what callers will not see in a bulletin text as it was meant "
                 "(exit 0: nothing to warn about, 1: warnings)");
    cmd->add_option("--text", opts->text, "the bulletin text file")->required();
    addStyleOptions(*cmd, opts->style, opts->external,
                    "the built-in style whose width applies (1..14 or its name)",
                    "the external style NAME.STY whose width applies");
    addTextEncodingOption(*cmd, opts->textEncoding,
                          "how the text was saved: cp437 (default) or utf-8, as for generate");
    cmd->callback(
        [opts, &ctx, &action] { action = [opts, &ctx] { return runCheck(ctx, *opts); }; });
}

} // namespace placard::cli
