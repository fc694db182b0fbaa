// placard check: what callers will not see in a bulletin text as the SysOp meant it.
#include "placard/cli/command_line.h"

#include "placard/callers/text_checker.h"
#include "placard/engine/builtin_styles.h"
#include "placard/engine/external_style.h"
#include "platform/input_file.h"
#include "platform/visible_text.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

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

    std::vector<std::string> lines;
    platform::InputFile in(ctx.fs, o.text);
    std::string line;
    while (in.nextLine(line)) {
        lines.push_back(line);
    }
    const std::vector<callers::CheckWarning> warnings = callers::checkText(lines, c);
    for (const callers::CheckWarning& w : warnings) {
        std::cout << platform::visibleText(o.text) << ":" << w.line << ": "
                  << platform::visibleText(w.message) << "\n";
    }
    if (warnings.empty()) {
        std::cout << platform::visibleText(o.text) << ": nothing to warn about\n";
    }
    std::cout.flush();
    return warnings.empty() ? kExitOk : kExitFailure;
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
