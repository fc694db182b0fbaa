// placard check: what callers will not see in a bulletin text as the SysOp meant it.
#include "placard/cli/command_line.h"

#include "placard/callers/byte_sink.h"
#include "placard/callers/dialects/pcboard.h"
#include "placard/callers/dialects/pipe.h"
#include "placard/callers/display_reader.h"
#include "placard/callers/hidden_elements.h"
#include "placard/callers/output_buffer.h"
#include "placard/callers/text_checker.h"
#include "placard/callers/text_decoder.h"
#include "placard/engine/builtin_styles.h"
#include "placard/engine/external_style.h"
#include "platform/dos_error.h"
#include "platform/input_file.h"
#include "platform/visible_text.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace placard::cli {

namespace {

struct CheckCommandOptions {
    std::string text;
    std::string style;
    std::string external;
    std::string textEncoding = "auto";
    bool wrap = false;
    std::string to;                 // the form whose codes the text must not hold as text
    std::string flavour = "mystic"; // pipe: which package's codes
};

// `n` in decimal at `p`; the end of it. A column is mostly of one to three digits, which are
// written without a general conversion's length count.
char* columnNumber(char* p, std::size_t n) {
    if (n >= 1000) {
        return std::to_chars(p, p + 20, n).ptr;
    }
    if (n >= 100) {
        *p++ = static_cast<char>('0' + n / 100);
        n %= 100;
        *p++ = static_cast<char>('0' + n / 10);
    } else if (n >= 10) {
        *p++ = static_cast<char>('0' + n / 10);
    }
    *p++ = static_cast<char>('0' + n % 10);
    return p;
}

// Each warning as a line of its own, "TEXT:LINE: message", written straight into the room of
// the output's pieces.
class Report final : public callers::WarningSink {
public:
    Report(callers::ByteSink& out, std::string_view textName)
        : out_(out), name_(platform::visibleText(textName) + ":") {}
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;
    // What was gathered goes out even when the check stops at an error.
    ~Report() {
        try {
            send();
        } catch (...) { // NOLINT(bugprone-empty-catch): a destructor cannot report it
        }
    }

    void warning(long line, callers::WarningKind /*kind*/, std::string_view message,
                 bool printable) override {
        if (!buffer_) {
            buffer_.emplace(out_); // a text without warnings needs none
        }
        if (line != line_) {
            line_ = line;
            lineEnd_ = std::to_chars(std::begin(lineDigits_), std::end(lineDigits_), line).ptr;
        }
        const std::string_view digits(std::begin(lineDigits_),
                                      static_cast<std::size_t>(lineEnd_ - std::begin(lineDigits_)));
        const std::size_t most = name_.size() + digits.size() + 3 +
                                 (printable ? 1 : platform::kMostVisibleBytes) * message.size();
        if (most > callers::OutputBuffer::kMostRoom) {
            buffer_->append(name_ + std::string(digits) + ": " + platform::visibleText(message) +
                            "\n");
            return;
        }
        char* p = buffer_->room(most);
        p = std::copy(name_.begin(), name_.end(), p);
        p = std::copy(digits.begin(), digits.end(), p);
        *p++ = ':';
        *p++ = ' ';
        p = printable ? std::copy(message.begin(), message.end(), p)
                      : platform::writeVisibleText(message, p);
        *p++ = '\n';
        buffer_->commit(p);
    }
    // Written in one go behind the line's own "TEXT:LINE: column " (made once for its
    // warnings), with no message put together first.
    void placeWarning(long line, callers::WarningKind kind, std::size_t zeroBased,
                      std::string_view quoted, std::string_view words) override {
        if (line != prefixLine_) {
            prefixLine_ = line;
            char* const at = prefix_.data() + name_.size();
            char* const e = std::to_chars(at, at + 20, line).ptr;
            constexpr std::string_view kColumn = ": column ";
            prefixSize_ = static_cast<std::size_t>(std::copy(kColumn.begin(), kColumn.end(), e) -
                                                   prefix_.data());
        }
        const std::size_t most = prefixSize_ + 24 + quoted.size() + words.size();
        if (most > callers::OutputBuffer::kMostRoom) {
            WarningSink::placeWarning(line, kind, zeroBased, quoted, words);
            return;
        }
        if (!buffer_) {
            buffer_.emplace(out_);
        }
        char* p = buffer_->room(most);
        std::memcpy(p, prefix_.data(), prefixSize_);
        p += prefixSize_;
        p = columnNumber(p, zeroBased + 1);
        *p++ = ':';
        *p++ = ' ';
        if (!quoted.empty()) {
            *p++ = '"';
            for (const char c : quoted) { // a code's few bytes
                *p++ = c;
            }
        }
        std::memcpy(p, words.data(), words.size());
        p += words.size();
        *p++ = '\n';
        buffer_->commit(p);
    }
    // Sends what is gathered.
    void send() {
        if (buffer_) {
            buffer_->send();
        }
    }
    bool warned() const { return buffer_.has_value(); }

private:
    callers::ByteSink& out_;
    std::optional<callers::OutputBuffer> buffer_;
    std::string name_; // the text's name as it may be shown, and the colon after it
    long line_ = 0;    // the line whose number is in lineDigits_
    char lineDigits_[24] = {};
    char* lineEnd_ = lineDigits_;
    // "TEXT:LINE: column " of the line last warned about in place: the name stays, the rest
    // is written over for each line.
    long prefixLine_ = 0;
    std::string prefix_ = name_ + std::string(32, ' ');
    std::size_t prefixSize_ = 0;
};

// The style's elements callers cannot see, a line for each frame and colour: they are drawn in
// their own background colour (an element without a colour takes the one before it).
std::vector<std::string> hiddenElementWarnings(CliContext& ctx, const std::string& name,
                                               int frames) {
    GeneratorSettings scratch; // the text colour it sets is of no use here
    const std::string file = platform::visibleText(name) + ".STY: ";
    std::vector<std::string> lines;
    LoadedStyle style;
    try {
        style = readLoadedStyle(ctx.fs, name, frames, scratch);
    } catch (const platform::DosError& e) {
        // generate would stop here: say so, and check the text for the width all the same
        lines.push_back(file + "its frames cannot be read, so generate fails: " +
                        platform::visibleText(e.what()) + " [error " + std::to_string(e.code()) +
                        "]\n");
        return lines;
    }
    const std::vector<callers::HiddenElement> hidden = callers::hiddenElements(style);
    for (std::size_t i = 0; i < hidden.size();) {
        const callers::HiddenElement& first = hidden[i];
        if (first.frame == 0) {
            lines.push_back(file + "the text is drawn " + callers::colourWords(first.attr) +
                            ", its own background colour, so callers do not see it; give the "
                            "style a text colour in framesmith\n");
            ++i;
            continue;
        }
        std::string names;
        std::size_t n = 0;
        for (; i < hidden.size() && hidden[i].frame == first.frame && hidden[i].attr == first.attr;
             ++i, ++n) {
            names += (n > 0 ? ", " : "") + hidden[i].element;
        }
        lines.push_back(file + "frame " + std::to_string(first.frame) + ": " + names +
                        (n == 1 ? " is" : " are") + " drawn " + callers::colourWords(first.attr) +
                        ", the colour of " + (n == 1 ? "its" : "their") +
                        " own background, so callers do not see " + (n == 1 ? "it" : "them") +
                        "; colour " + (n == 1 ? "it" : "them") + " in framesmith\n");
    }
    return lines;
}

// Text that the --to form reads as a code and has no way to write as text: the form's writer
// finds it, reading the text as the display file's text it becomes.
void codesOfTheForm(CliContext& ctx, const CheckCommandOptions& o, Report& report) {
    namespace dialects = callers::dialects;
    struct Nowhere final : callers::ByteSink {
        void write(std::string_view) override {}
    } nowhere;
    const auto warn = [&](const dialects::CodeInText& c) {
        report.warning(static_cast<long>(c.line), callers::WarningKind::OtherColour,
                       "column " + std::to_string(c.column) + ": \"" + c.bytes +
                           (c.dropped ? "\" is left out: the " + o.to + " form has no code for it"
                                      : "\" is a code in the " + o.to +
                                            " form, which has no way to write it as text"),
                       false);
    };
    callers::FileSource text(ctx.fs, o.text);
    if (o.to == "pcboard") {
        dialects::exportPcboard(
            text,
            {.warn =
                 [&](unsigned long line, unsigned long column, std::string code) {
                     warn({line, column, std::move(code)});
                 },
             .colourWarn =
                 [&](const dialects::ColourWithoutCode& c) {
                     report.warning(static_cast<long>(c.line), callers::WarningKind::OtherColour,
                                    "column " + std::to_string(c.column) + ": " +
                                        dialects::colourWithoutCodeWords(c),
                                    false);
                 }},
            nowhere);
    } else {
        dialects::exportPipe(text,
                             {.flavour = dialects::pipeFlavourNamed(o.flavour).value_or(
                                  dialects::PipeFlavour::Mystic),
                              .warn = warn},
                             nowhere);
    }
}

int runCheck(CliContext& ctx, const CheckCommandOptions& o) {
    std::vector<std::string> styleWarnings;
    callers::CheckOptions c;
    const TextEncoding encoding = textEncodingOf(o.textEncoding);
    c.decodeUtf8 = encoding == TextEncoding::Utf8;
    c.decideEncoding = encoding == TextEncoding::Auto;
    c.wrap = o.wrap;
    if (!o.style.empty()) {
        const BuiltInStyle style = builtInStyleOrUsage(o.style);
        c.width = builtInTextWidth(style);
        c.widthOwner = "the style " + builtInStyleName(style);
    } else if (!o.external.empty()) {
        const int frames = readFrameCount(ctx.fs, externalStyleOrUsage(o.external));
        c.width = externalTextWidth(frames);
        c.widthOwner = "the style " + o.external;
        styleWarnings = hiddenElementWarnings(ctx, o.external, frames);
    } else {
        c.width = 79; // the widest styles'; the message says so
    }

    callers::FdSink out(STDOUT_FILENO, "standard output");
    for (const std::string& line : styleWarnings) {
        out.write(line);
    }
    Report report(out, o.text);
    callers::TextChecker checker(c);
    platform::InputFile in(ctx.fs, o.text);
    // Only what the checks need is read of a line: a line of gigabytes costs no memory.
    while (checker.nextLine(in, report)) {
    }
    if (const std::optional<callers::CheckWarning> whole = checker.finish()) {
        report.warning(whole->line, whole->kind, whole->message, false);
    }
    if (!o.to.empty()) {
        codesOfTheForm(ctx, o, report);
    }
    report.send();
    if (const long from = checker.readUtf8From(); from > 0) {
        std::cerr << "placard: " << callers::readAsUtf8Note(o.text, from) << "\n";
    }
    const bool warned = report.warned() || !styleWarnings.empty();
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
                          "how the text was saved: auto (default), cp437 or utf-8, as for "
                          "generate");
    cmd->add_flag("--wrap", opts->wrap,
                  "check the text as generate --wrap frames it: long lines are broken, not cut");
    cmd->add_option("--to", opts->to,
                    "also warn of text that this export form reads as a code and has no way to "
                    "write as text: pcboard, pipe")
        ->check(CLI::IsMember({"pcboard", "pipe"}));
    addFlavourOption(*cmd, opts->flavour,
                     "with --to pipe: mystic (default), renegade, enigma, xrm, wwiv");
    cmd->callback(
        [opts, &ctx, &action] { action = [opts, &ctx] { return runCheck(ctx, *opts); }; });
}

} // namespace placard::cli
