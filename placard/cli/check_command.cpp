// placard check: what callers will not see in a bulletin text as the SysOp meant it.
#include "placard/cli/command_line.h"

#include "placard/callers/byte_sink.h"
#include "placard/callers/text_checker.h"
#include "placard/engine/builtin_styles.h"
#include "placard/engine/external_style.h"
#include "platform/input_file.h"
#include "platform/visible_text.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <iterator>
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

// Each warning as a line of its own, "TEXT:LINE: message", through the buffered output.
class Report final : public callers::WarningSink {
public:
    Report(callers::FdSink& out, std::string_view textName)
        : out_(out), name_(platform::visibleText(textName) + ":") {}

    void warning(long line, std::string_view message) override {
        entry_.assign(name_);
        char digits[24];
        entry_.append(std::begin(digits),
                      std::to_chars(std::begin(digits), std::end(digits), line).ptr);
        entry_.append(": ");
        platform::appendVisibleText(entry_, message);
        entry_ += '\n';
        out_.write(entry_);
        warned_ = true;
    }
    bool warned() const { return warned_; }

private:
    callers::FdSink& out_;
    std::string name_;  // the text's name as it may be shown, and the colon after it
    std::string entry_; // the line being put together, its room kept from warning to warning
    bool warned_ = false;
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
    Report report(out, o.text);
    callers::TextChecker checker(c);
    platform::InputFile in(ctx.fs, o.text);
    // Only what the checks need is read of a line: a line of gigabytes costs no memory.
    while (checker.nextLine(in, report)) {
    }
    if (const std::optional<callers::CheckWarning> whole = checker.finish()) {
        report.warning(whole->line, whole->message);
    }
    if (!report.warned()) {
        out.write(platform::visibleText(o.text) + ": nothing to warn about\n");
    }
    out.flush();
    return report.warned() ? kExitFailure : kExitOk;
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
