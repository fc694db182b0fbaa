// placard generate: one bulletin from a script, as the Generate command makes it.
#include "placard/cli/command_line.h"

#include "placard/callers/text_checker.h"
#include "placard/callers/text_decoder.h"
#include "placard/engine/banner_footer.h"
#include "placard/engine/external_style.h"
#include "placard/engine/generation_run.h"
#include "placard/engine/text_fields.h"
#include "placard/settings/settings_files.h"
#include "platform/dos_error.h"
#include "platform/output_file.h"
#include "platform/visible_text.h"

#include <CLI/CLI.hpp>
#include <array>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>

namespace placard::cli {

namespace {

struct GenerateOptions {
    std::string text;
    std::string style;
    std::string external;
    bool add = false;
    int titleFrame = 1;
    std::string output;
    std::string textEncoding = "auto";
    bool quiet = false;
    bool wrap = false;
    std::vector<std::string> defines;
    bool fill = false;
    std::string dateFormat = "%Y-%m-%d";
    std::string timeFormat = "%H:%M";
};

// A UTF-8 text is converted to CP437 line by line; cp437 copies the bytes unchanged, and auto
// converts a text that turns out to be UTF-8.
std::unique_ptr<TextDecoder> textDecoder(const GenerateOptions& o) {
    const TextEncoding encoding = textEncodingOf(o.textEncoding);
    if (encoding == TextEncoding::Cp437) {
        return nullptr;
    }
    return std::make_unique<callers::Utf8TextDecoder>(std::cerr, o.text, encoding, !o.quiet);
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

// What check says about the text, said as the generation reads it: the first warning of each
// kind, one line each, with how many more there are. What has no CP437 form the decoder
// reports already, line by line.
class Warnings final : public TextWatch, public callers::WarningSink {
public:
    Warnings(callers::CheckOptions options, std::string textName)
        : checker_(std::move(options)), name_(std::move(textName)) {}

    void line(long number, std::string_view bytes, std::uint64_t length) override {
        checker_.passOver(number - 1 - seen_);
        seen_ = number;
        checker_.line(bytes, *this, static_cast<std::size_t>(length));
    }
    void readAsUtf8(long /*number*/) override { checker_.readAsUtf8(); }

    void warning(long line, callers::WarningKind kind, std::string_view message,
                 bool /*printable*/) override {
        Kind& k = kinds_[static_cast<std::size_t>(kind)];
        if (k.count++ == 0) {
            k.line = line;
            k.first.assign(message);
        } else if (line != k.lastLine) {
            ++k.otherLines;
        }
        k.lastLine = line;
    }

    // Every kind found, in the order of its first line.
    void report(std::ostream& out) {
        if (const std::optional<callers::CheckWarning> whole = checker_.finish()) {
            warning(whole->line, whole->kind, whole->message, false);
        }
        std::vector<const Kind*> found;
        for (std::size_t i = 0; i < kinds_.size(); ++i) {
            if (kinds_[i].count > 0 &&
                i != static_cast<std::size_t>(callers::WarningKind::Unmapped)) {
                found.push_back(&kinds_[i]);
            }
        }
        std::stable_sort(found.begin(), found.end(),
                         [](const Kind* a, const Kind* b) { return a->line < b->line; });
        for (const Kind* k : found) {
            out << "placard: " << platform::visibleText(name_) << ":" << k->line << ": "
                << platform::visibleText(k->first);
            if (k->count > 1) {
                out << " (and " << k->count - 1 << " more like it";
                if (k->otherLines > 0) {
                    out << " on " << k->otherLines
                        << (k->otherLines == 1 ? " other line" : " other lines");
                }
                out << "; placard check lists them)";
            }
            out << "\n";
        }
    }

private:
    struct Kind {
        long count = 0;
        long line = 0;
        long lastLine = 0;
        long otherLines = 0;
        std::string first;
    };

    callers::TextChecker checker_;
    std::string name_;
    long seen_ = 0;
    std::array<Kind, 8> kinds_{};
};

// The check of the style's own width, as check --style or --external gives it.
callers::CheckOptions checkOptionsFor(CliContext& ctx, const GenerationStyle& style,
                                      const GenerateOptions& o) {
    callers::CheckOptions c;
    c.decodeUtf8 = textEncodingOf(o.textEncoding) == TextEncoding::Utf8;
    c.wrap = o.wrap;
    if (const auto* external = std::get_if<ExternalStyleName>(&style)) {
        c.width = externalTextWidth(readFrameCount(ctx.fs, external->name));
        c.widthOwner = "the style " + external->name;
    } else {
        const BuiltInStyle s = std::get<BuiltInStyle>(style);
        c.width = builtInTextWidth(s);
        c.widthOwner = "the style " + builtInStyleName(s);
    }
    return c;
}

// A value given on the command line, in the locale's UTF-8 as a shell passes it, as CP437.
std::string cp437Value(const std::string& value) {
    if (!looksLikeUtf8(value)) {
        return value;
    }
    std::vector<Unmapped> unmapped;
    return utf8ToCp437(value, unmapped, false);
}

std::string trimmed(const std::string& s) {
    const std::size_t a = s.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// DATE and TIME of now, or of SOURCE_DATE_EPOCH in UTC for files made alike; BBS and SYSOP from
// PLACARD.CFG; then the names defined, which may stand for any of these.
TextFields fieldsFor(const GenerateOptions& o, const GeneratorSettings& s) {
    TextFields fields;
    std::time_t now = std::time(nullptr);
    bool utc = false;
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0') {
        char* end = nullptr;
        const long long v = std::strtoll(epoch, &end, 10);
        if (end == nullptr || *end != '\0' || v < 0) {
            throw UsageError(std::string("SOURCE_DATE_EPOCH is \"") + epoch +
                             "\", not a number of seconds since 1970");
        }
        now = static_cast<std::time_t>(v);
        utc = true;
    }
    fields.define("DATE", cp437Value(formatTime(now, utc, o.dateFormat)));
    fields.define("TIME", cp437Value(formatTime(now, utc, o.timeFormat)));
    fields.define("BBS", trimmed(s.bbsName));
    fields.define("SYSOP", trimmed(s.sysopName));
    for (const std::string& d : o.defines) {
        const std::size_t eq = d.find('=');
        const std::string name = d.substr(0, eq);
        if (eq == std::string::npos || !TextFields::isName(name)) {
            throw UsageError("--define takes NAME=VALUE, a name of letters, digits and \"_\" "
                             "(not beginning with a digit), not '" +
                             d + "'");
        }
        const std::string value = d.substr(eq + 1);
        if (value.find_first_of("\r\n\x1A") != std::string::npos) {
            throw UsageError("--define " + name + ": a value holds no line end and no Ctrl-Z");
        }
        fields.define(name, cp437Value(value));
    }
    return fields;
}

// A display folder that is not there, named as the host folder it stands for, with the way
// out: the configured path is for the BBS's folder, and --output writes elsewhere.
[[noreturn]] void missingDisplayFolder(const platform::DosFs& fs, const platform::DosError& e,
                                       bool outputGiven) {
    std::string folder;
    try {
        folder = fs.mapPath(e.detail()).parent_path().string();
    } catch (const platform::DosError&) {
        throw e;
    }
    throw platform::DosError(e.code(), e.detail(),
                             "the folder " + folder + " is not there; make it" +
                                 (outputGiven ? ", or give --output another display file"
                                              : ", or give --output FILE for another display file "
                                                "(the configured one is in PLACARD.CFG)"));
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
    std::optional<TextFields> fields;
    if (o.fill || !o.defines.empty()) {
        fields = fieldsFor(o, s);
        try {
            std::string filled;
            fields->fill(s.bannerText, filled, false, "the banner (PLACARD.CFN)");
            s.bannerText = filled;
            fields->fill(s.footerText, filled, false, "the footer (PLACARD.CFN)");
            s.footerText = filled;
        } catch (const FieldError& e) {
            throw UsageError(e.what());
        }
    }
    // loadSettings has just read the banner and footer: they are decorated as read, without a
    // second read of their file.
    ctx.engine.bannerLine = prepareBannerLine(s.bannerText, decoration);
    ctx.engine.footerLine = prepareFooterLine(s.footerText);
    const std::unique_ptr<TextDecoder> decoder = textDecoder(o);
    const unsigned long others = otherNamesOf(ctx.fs, s.outputPath);
    std::optional<Warnings> warnings;
    if (!o.quiet) {
        warnings.emplace(checkOptionsFor(ctx, style, o), o.text);
    }
    TextHandling handling;
    handling.watch = warnings ? &*warnings : nullptr;
    handling.wrap = o.wrap;
    handling.fields = fields ? &*fields : nullptr;
    bool generated = false;
    try {
        generated = runGeneration(s, ctx.engine, ctx.fs, style, o.text, decoder.get(), hooksFor(o),
                                  handling);
    } catch (const FieldError& e) {
        // Nothing is written: the display file is replaced only once complete.
        throw UsageError(platform::visibleText(o.text) + ": " + e.what());
    } catch (const platform::DosError& e) {
        if (e.code() == platform::code::PathNotFound && e.detail() == s.outputPath) {
            missingDisplayFolder(ctx.fs, e, !o.output.empty());
        }
        throw;
    }
    if (warnings) {
        warnings->report(std::cerr);
    }
    if (!generated) {
        return kExitOk;
    }
    if (ctx.engine.displayUnchanged) {
        // A BBS tells callers a bulletin is new by its file's date. --quiet keeps a daily cron
        // run that changes nothing silent.
        if (!o.quiet) {
            std::cerr << "placard: " << platform::visibleText(s.outputPath)
                      << " unchanged: the new bulletin is the old one byte for byte, so the file "
                         "is left as it was (its date too)\n";
        }
    } else if (others > 0) {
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
    cmd->add_option("--text", opts->text, "the bulletin text file (- for standard input)")
        ->required();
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
                          "how the text was saved: auto (default: UTF-8 when it is valid UTF-8 "
                          "with characters past ASCII, else CP437), cp437 (copied unchanged) or "
                          "utf-8 (converted to CP437; characters without a CP437 form become "
                          "\"?\")");
    cmd->add_flag("--quiet", opts->quiet,
                  "say nothing about the text on standard error (cut lines, tabs, codes, its "
                  "reading as UTF-8) but what is lost in its conversion");
    cmd->add_flag("--wrap", opts->wrap,
                  "break a line longer than the style's width at its last blank that fits "
                  "(colour codes take no column, tabs go to the next multiple of 8)");
    cmd->add_option("--define", opts->defines,
                    "NAME=VALUE: ${NAME} in the text, banner and footer becomes VALUE "
                    "(repeatable; turns fields on, as --fill)");
    cmd->add_flag("--fill", opts->fill,
                  "fill ${DATE}, ${TIME}, ${BBS}, ${SYSOP} and the --define names; ${NAME:W} is "
                  "filled or cut to W columns, $${ is a plain ${");
    cmd->add_option("--date-format", opts->dateFormat,
                    "strftime format of ${DATE} (default %Y-%m-%d)");
    cmd->add_option("--time-format", opts->timeFormat,
                    "strftime format of ${TIME} (default %H:%M)");
    cmd->callback([opts, &ctx, &action] {
        if (opts->style.empty() && opts->external.empty()) {
            throw CLI::RequiredError("--style or --external");
        }
        action = [opts, &ctx] { return runGenerate(ctx, *opts); };
    });
}

} // namespace placard::cli
