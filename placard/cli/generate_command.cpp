// placard generate: one bulletin from a script, as the Generate command makes it.
#include "placard/cli/command_line.h"

#include "placard/callers/text_decoder.h"
#include "placard/engine/banner_footer.h"
#include "placard/engine/builtin_styles.h"
#include "placard/engine/external_style.h"
#include "placard/engine/generation_driver.h"
#include "placard/engine/title_frame.h"
#include "placard/settings/settings_files.h"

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

// Settings as start-up loads them, this run's display path, and the banner and footer read
// afresh and decorated, so decorations never accumulate.
void prepareRun(CliContext& ctx, const GenerateOptions& o, BannerDecoration decoration) {
    GeneratorSettings& s = ctx.settings;
    loadSettings(s, ctx.fs);
    if (!o.output.empty()) {
        s.outputPath = o.output;
    }
    readBannerFooter(s, ctx.fs);
    ctx.engine.bannerLine = prepareBannerLine(s.bannerText, decoration);
    ctx.engine.footerLine = prepareFooterLine(s.footerText);
}

GenerationRequest requestFor(const GenerateOptions& o, TextDecoder* decoder) {
    GenerationRequest request;
    request.textPath = o.text;
    request.decoder = decoder;
    request.mode = o.add ? GenerationMode::AddToBulletin : GenerationMode::ReplaceBulletin;
    return request;
}

// An external style run, in the order of the Generate command: the frame count first (a missing
// style file stops everything), then the records before the text and display files are opened.
int runExternal(CliContext& ctx, const GenerateOptions& o) {
    if (o.external.find_first_of("\\/:") != std::string::npos) {
        throw UsageError("--external takes a style name (NAME for NAME.STY in the current "
                         "directory), not a path");
    }
    prepareRun(ctx, o, BannerDecoration::External);
    GeneratorSettings& s = ctx.settings;
    const int frames = readFrameCount(ctx.fs, o.external);
    const std::unique_ptr<TextDecoder> decoder = textDecoder(o);
    GenerationRequest request = requestFor(o, decoder.get());
    if (!o.add) {
        centreBbsName(s.bbsName);
    }
    const LoadedStyle style = readLoadedStyle(ctx.fs, o.external, frames, s);
    if (!o.add) {
        request.titleFrame = titleFrameLines(o.titleFrame, s.bbsName);
    }
    renderExternalStyle(s, ctx.engine, ctx.fs, style, request);
    return kExitOk;
}

int runGenerate(CliContext& ctx, const GenerateOptions& o) {
    if (!o.external.empty()) {
        return runExternal(ctx, o);
    }
    const BuiltInStyle style = builtInStyleOrUsage(o.style);
    prepareRun(ctx, o, BannerDecoration::BuiltIn);
    GeneratorSettings& s = ctx.settings;
    const std::unique_ptr<TextDecoder> decoder = textDecoder(o);
    GenerationRequest request = requestFor(o, decoder.get());
    if (!o.add) {
        centreBbsName(s.bbsName);
        request.titleFrame = titleFrameLines(o.titleFrame, s.bbsName);
    }
    const std::unique_ptr<FrameStyleWriter> writer = makeBuiltInStyle(style, s, ctx.engine);
    generateBulletin(s, ctx.engine, ctx.fs, *writer, request);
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
                    "the display file for this run (default: the configured path)");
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
