// placard generate: one bulletin from a script, as the Generate command makes it.
#include "placard/cli/command_line.h"

#include "placard/callers/text_decoder.h"
#include "placard/engine/banner_footer.h"
#include "placard/engine/generation_run.h"
#include "placard/settings/settings_files.h"
#include "platform/dos_error.h"
#include "platform/output_file.h"
#include "platform/visible_text.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

namespace placard::cli {

namespace {

struct GenerateOptions {
    std::string text;
    std::string style;
    std::string external;
    bool add = false;
    int titleFrame = 1;
    std::string output;
    std::string textEncoding = "cp437";
};

// A UTF-8 text is converted to CP437 line by line; the default copies the bytes unchanged.
std::unique_ptr<TextDecoder> textDecoder(const GenerateOptions& o) {
    if (isUtf8Encoding(o.textEncoding)) {
        return std::make_unique<callers::Utf8TextDecoder>(std::cerr, o.text);
    }
    return nullptr;
}

// How many other names (hard links) the display file has; 0 for a new file.
unsigned long otherNamesOf(const platform::DosFs& fs, const std::string& path) {
    try {
        return platform::otherNamesOf(fs.resolveForCreate(path));
    } catch (const platform::DosError&) {
        return 0; // the run itself reports the path
    }
}

// Settings as start-up loads them and this run's display path; the run itself reads the banner
// and footer afresh and decorates them.
GenerationHooks hooksFor(const GenerateOptions& o) {
    GenerationHooks hooks;
    const GenerationMode mode =
        o.add ? GenerationMode::AddToBulletin : GenerationMode::ReplaceBulletin;
    hooks.chooseMode = [mode] { return std::optional<GenerationMode>(mode); };
    hooks.chooseTitleFrame = [kind = o.titleFrame] { return kind; };
    return hooks;
}

int runGenerate(CliContext& ctx, const GenerateOptions& o) {
    GenerationStyle style;
    BannerDecoration decoration = BannerDecoration::BuiltIn;
    if (!o.external.empty()) {
        style = ExternalStyleName{externalStyleOrUsage(o.external)};
        decoration = BannerDecoration::External;
    } else {
        style = builtInStyleOrUsage(o.style);
    }
    GeneratorSettings& s = ctx.settings;
    loadSettings(s, ctx.fs);
    if (!o.output.empty()) {
        s.outputPath = o.output;
    }
    // loadSettings has just read the banner and footer: they are decorated as read, without a
    // second read of their file.
    ctx.engine.bannerLine = prepareBannerLine(s.bannerText, decoration);
    ctx.engine.footerLine = prepareFooterLine(s.footerText);
    const std::unique_ptr<TextDecoder> decoder = textDecoder(o);
    const unsigned long others = otherNamesOf(ctx.fs, s.outputPath);
    if (runGeneration(s, ctx.engine, ctx.fs, style, o.text, decoder.get(), hooksFor(o)) &&
        others > 0) {
        std::cerr << "placard: " << platform::visibleText(s.outputPath) << " has " << others
                  << (others == 1 ? " other name" : " other names")
                  << " (hard links), which keep the old bulletin: the new one is a new file "
                     "under this name only\n";
    }
    return kExitOk;
}

} // namespace

void addGenerateCommand(CLI::App& app, CliContext& ctx, Action& action) {
    auto opts = std::make_shared<GenerateOptions>();
    CLI::App* cmd = app.add_subcommand(
        "generate", "Write the display file from a bulletin text in a built-in or external style");
    cmd->add_option("--text", opts->text, "the bulletin text file")->required();
    addStyleOptions(
        *cmd, opts->style, opts->external,
        "built-in style: 1..14 or its name (block, comp-paper, shadow, double, single, "
        "thick, thick-thin, dual-frame, herald, roman, catstyle, triple, jagged, arrow)",
        "external style: NAME.STY in the current directory");
    cmd->add_flag("--add", opts->add,
                  "add a block to the end of the bulletin (default: replace it)");
    cmd->add_option("--title-frame", opts->titleFrame,
                    "title frame 1..7 (7: none); ignored with --add")
        ->check(CLI::Range(1, 7));
    cmd->add_option("--output", opts->output,
                    "the display file for this run (default: the configured path)")
        ->check(nonEmptyPath());
    addTextEncodingOption(*cmd, opts->textEncoding,
                          "how the text was saved: cp437 (default, copied unchanged) or utf-8 "
                          "(converted to CP437; characters without a CP437 form become \"?\")");
    cmd->callback([opts, &ctx, &action] {
        if (opts->style.empty() && opts->external.empty()) {
            throw CLI::RequiredError("--style or --external");
        }
        action = [opts, &ctx] { return runGenerate(ctx, *opts); };
    });
}

} // namespace placard::cli
