// placard export: a display file in the forms other BBS packages, ANSI viewers and browsers
// read.
#include "placard/cli/command_line.h"
#include "placard/cli/output_destination.h"

#include "placard/callers/byte_sink.h"
#include "placard/callers/dialects/ansi_bbs.h"
#include "placard/callers/dialects/ctrl_a.h"
#include "placard/callers/dialects/dialect.h"
#include "placard/callers/dialects/display_file.h"
#include "placard/callers/dialects/pcboard.h"
#include "placard/callers/display_reader.h"
#include "placard/callers/exporters.h"
#include "placard/callers/png_export.h"
#include "placard/callers/text_decoder.h"
#include "placard/settings/settings_files.h"
#include "platform/output_file.h"
#include "platform/visible_text.h"

#include <CLI/CLI.hpp>
#include <array>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unistd.h>

namespace placard::cli {

namespace {

// Converts one input file into the form chosen with --to and writes it to a stream or to files.
// Registration hands one shared options object to a parser callback, which normalises the values
// and stores the real work as the action that runs after parsing. The work opens the input as
// display bytes, merges the iCE setting, fetches default names where a format uses them, and then
// feeds the bytes to one exporter. PNG leaves that path early because it may write several files,
// while the other forms share one destination that is completed at the end. Warnings go to
// standard error, apart from the exported bytes.
struct ExportOptions {
    std::string format;
    std::string from = "auto";
    std::string flavour = "mystic";
    std::string file;
    std::string output;
    bool ice = false;
    std::string title;
    std::string author;
    bool titleGiven = false;
    bool authorGiven = false;
};

// Strips spaces only, so tabs stay. For "  AB " the first kept index is 2 and the last is 3,
// giving a length of 3 - 2 + 1 = 2. Blank input returns early, because there is no first index to
// count from.
std::string trimmed(std::string_view s) {
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string_view::npos) {
        return {};
    }
    return std::string(s.substr(a, s.find_last_not_of(' ') - a + 1));
}

// Today as CCYYMMDD, or the day of SOURCE_DATE_EPOCH for reproducible files.
std::string sauceDate() {
    std::time_t now = std::time(nullptr);
    bool utc = false;
    // An empty variable counts as unset; without that test strtoll would yield 0 with the end at
    // the terminator, and the date would become 1 January 1970.
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0') {
        char* end = nullptr;
        const long long v = std::strtoll(epoch, &end, 10);
        // The whole value must be a number: "12x" stops at the x, and a negative value is refused
        // too. Either one leaves the current time in place without a message.
        if (end != nullptr && *end == '\0' && v >= 0) {
            now = static_cast<std::time_t>(v);
            utc = true;
        }
    }
    std::tm tm{};
    // The fixed date is read in UTC so that the same value gives the same day in every time zone:
    // 86399 is 19700101 and 86400 is 19700102. Today's date follows the local clock instead.
    if (utc) {
        gmtime_r(&now, &tm);
    } else {
        localtime_r(&now, &tm);
    }
    char buf[16];
    (void)std::strftime(buf, sizeof buf, "%Y%m%d", &tm);
    return buf;
}

// The BBS name and the SysOp from PLACARD.CFG when the current directory has one; a converter
// writes nothing but its output, so a missing file is not created.
void loadNames(CliContext& ctx, ExportOptions& o) {
    // With both names given the settings file is not read at all, so its state cannot affect the
    // run.
    if (o.titleGiven && o.authorGiven) {
        return;
    }
    if (readMainConfigIfPresent(ctx.settings, ctx.fs)) {
        if (!o.titleGiven) {
            o.title = trimmed(ctx.settings.bbsName);
        }
        if (!o.authorGiven) {
            o.author = trimmed(ctx.settings.sysopName);
        }
    }
}

// A page too tall for one picture, with the ways that do not need one.
[[noreturn]] void refuseTallPage(const ExportOptions& o, const callers::PictureTooTall& e) {
    // This is neither a usage error nor a DOS error, so the command line's handler prints the text
    // alone and exits with status 1.
    throw std::runtime_error(
        "page " + std::to_string(e.page()) + " of " + o.file + " is " + std::to_string(e.rows()) +
        " rows long, and a PNG picture holds at most " + std::to_string(callers::kPngMaxTextRows) +
        " rows of text (libpng's limit of " + std::to_string(callers::kPngMaxPixelRows) +
        " pixel rows); export --to html shows a page of any length, or make the pages shorter " +
        "(fewer lines, or @CLS@ to start a new page: a picture per page)");
}

// Works in one of two ways: an output that opens as a stream takes exactly one picture, and
// otherwise the output name is a pattern from which each page's file name is made.
void exportPictures(CliContext& ctx, const ExportOptions& o, callers::ByteSource& display) {
    if (!callers::pngAvailable()) {
        throw UsageError("png export is not available in this build (no libansilove)");
    }
    // Opened before anything is drawn, so that a terminal is refused at once.
    if (const std::unique_ptr<OutputStream> stream = openOutputStream(ctx, o.output)) {
        if (stream->terminal()) {
            throw UsageError("export --to png writes a picture, which would show on the terminal "
                             "as binary bytes; use -o FILE.png");
        }
        // One picture can go to a stream; the pages after the first are only counted.
        std::string only;
        std::size_t pages = 0;
        try {
            // Every page is walked but only the first is drawn, so the total is known for the
            // message below without the cost of drawing the rest. The picture is held in memory
            // until then, and a display file of several pages puts no picture on the stream.
            callers::dialects::ansPages(display, [&](std::string& page) {
                if (++pages == 1) {
                    only = callers::drawPngPage(page, o.ice, 1);
                }
            });
        } catch (const callers::PictureTooTall& e) {
            refuseTallPage(o, e);
        }
        if (pages != 1) {
            throw UsageError("the display file has " + std::to_string(pages) +
                             " pages; give -o NAME.png to write NAME-1.png, NAME-2.png, ...");
        }
        stream->sink().write(only);
        stream->sink().flush();
        return;
    }
    std::size_t page = 0;
    try {
        callers::renderPngPages(display, o.ice, [&](const std::string& png) {
            // The counter is raised before use, so NAME.png gives NAME-1.png for the first page.
            // The message follows the write, so a write that throws is not announced.
            const std::string name = callers::pngPageName(o.output, ++page);
            platform::writeWholeFile(ctx.fs, name, png);
            std::cerr << "placard: wrote " << platform::visibleText(name) << "\n";
        });
    } catch (const callers::PictureTooTall& e) {
        refuseTallPage(o, e);
    }
}

// Goes to standard error because standard output may be carrying the export. The words can hold
// file names and raw bytes of the input, so control characters are made visible first.
void say(const std::string& words) {
    std::cerr << "placard: " << platform::visibleText(words) << "\n";
}

// Text that the target reads as a code and has no way to write as text, and colours it has no
// code for: the first few of each by line and column, then how many more (check --to lists
// them all), so that a file full of them does not bury the terminal.
class CodeWarnings {
public:
    explicit CodeWarnings(const ExportOptions& o) : o_(o) {}
    // The counters must stay in one object, since a copy would count on its own and finish() would
    // report too few. That is why the exporters get small lambdas that refer to this object. It
    // also keeps a reference to the options, which have to outlive it.
    CodeWarnings(const CodeWarnings&) = delete;
    CodeWarnings& operator=(const CodeWarnings&) = delete;
    void operator()(const callers::dialects::CodeInText& c) {
        // Counting goes on past the limit: with 25 codes, ten are printed here and finish()
        // reports 15 more.
        if (++count_ <= kListed) {
            say(o_.file + ": line " + std::to_string(c.line) + ", column " +
                std::to_string(c.column) + ": \"" + c.bytes +
                (c.dropped ? "\" is left out: the " + o_.format + " form has no code for it"
                           : "\" of the text is a code in the " + o_.format +
                                 " form, which has no way to write it as text"));
        }
    }
    void operator()(const callers::dialects::ColourWithoutCode& c) {
        if (++colours_ <= kListed) {
            say(o_.file + ": line " + std::to_string(c.line) + ", column " +
                std::to_string(c.column) + ": " + callers::dialects::colourWithoutCodeWords(c));
        }
    }
    // Called explicitly rather than from a destructor, so an export that ends in an exception
    // prints no summary.
    void finish() const {
        if (count_ > kListed) {
            say(o_.file + ": " + std::to_string(count_ - kListed) +
                " more such codes of the text; check --text with --to lists every one");
        }
        if (colours_ > kListed) {
            say(o_.file + ": " + std::to_string(colours_ - kListed) +
                " more such colours; check --text with --to lists every one");
        }
    }

private:
    // The limit holds for each kind separately, so a file with many of both prints up to 20 single
    // warnings and two summaries.
    static constexpr unsigned long kListed = 10;
    const ExportOptions& o_;
    unsigned long count_ = 0;
    unsigned long colours_ = 0;
};

int runExport(CliContext& ctx, ExportOptions& o) {
    namespace dialects = callers::dialects;
    // The option's check already limits the name to the known flavours; the fallback matches the
    // option's default.
    const dialects::PipeFlavour flavour =
        dialects::pipeFlavourNamed(o.flavour).value_or(dialects::PipeFlavour::Mystic);
    dialects::InputFile input(ctx.fs, o.file, {.from = o.from, .flavour = flavour, .say = say});
    callers::ByteSource& display = input.display();
    // Either the flag or the input itself can turn iCE colours on, and neither can turn them off
    // for the other. This has to come before the PNG branch and the exporters, which read the
    // merged value.
    o.ice = o.ice || input.ice();
    if (o.format == "png") {
        exportPictures(ctx, o, display);
        return kExitOk;
    }
    // Only these forms use the names, so the others never read PLACARD.CFG here.
    if (o.format == "ans" || o.format == "utf8ans" || o.format == "html") {
        loadNames(ctx, o);
    }
    OutputDestination out(ctx, o.output);
    CodeWarnings warnCode(o);
    if (o.format == "ans" || o.format == "utf8ans") {
        dialects::AnsOptions a;
        a.ice = o.ice;
        a.title = o.title;
        a.author = o.author;
        a.date = sauceDate();
        if (o.format == "ans") {
            dialects::exportAns(display, a, out.sink());
        } else {
            dialects::exportUtf8Ans(display, a, out.sink());
        }
    } else if (o.format == "display") {
        // Input that is already a display file goes through the exporter, which can warn about
        // codes in its text.
        if (input.dialect() == dialects::Dialect::Display) {
            dialects::exportDisplay(display, out.sink(),
                                    [&](const dialects::CodeInText& c) { warnCode(c); });
        } else {
            // Input of another dialect already arrives from the reader as display bytes, so it is
            // copied unchanged in blocks of 65536 bytes until a read returns 0.
            std::array<char, 1 << 16> buf{};
            for (std::size_t n; (n = display.read(buf.data(), buf.size())) > 0;) {
                out.sink().write(std::string_view(buf.data(), n));
            }
        }
    } else if (o.format == "pcboard") {
        dialects::exportPcboard(
            display,
            {.ice = o.ice,
             .warn =
                 [&](unsigned long line, unsigned long column, std::string code) {
                     // This exporter reports its three values separately; they are packed into the
                     // struct so that they share the count and the limit of the other warnings.
                     warnCode({line, column, std::move(code)});
                 },
             .colourWarn = [&](const dialects::ColourWithoutCode& c) { warnCode(c); }},
            out.sink());
    } else if (o.format == "pipe") {
        dialects::exportPipe(
            display,
            {.flavour = flavour, .warn = [&](const dialects::CodeInText& c) { warnCode(c); }},
            out.sink());
    } else if (o.format == "ctrl-a") {
        dialects::CtrlAOptions c;
        c.ice = o.ice;
        dialects::exportCtrlA(display, c, out.sink());
    } else if (o.format == "utf8") {
        callers::exportUtf8(display, out.sink());
    } else { // html
        callers::HtmlOptions h;
        h.ice = o.ice;
        std::vector<callers::Unmapped> ignored;
        // An empty title, whether unset or given as "", falls back to the input's file name,
        // converted to CP437 as the given title was.
        h.title = o.title.empty() ? callers::utf8ToCp437(o.file, ignored, false) : o.title;
        callers::exportHtml(display, h, out.sink());
    }
    // Reached only when the exporter has returned without throwing. The warning summary comes
    // after it, so a failure to complete the output is reported without one.
    out.complete();
    warnCode.finish();
    return kExitOk;
}

} // namespace

void addExportCommand(CLI::App& app, CliContext& ctx, Action& action) {
    // Shared ownership keeps the options alive after this function returns: the parser writes into
    // them later, and the stored action reads them later still.
    auto opts = std::make_shared<ExportOptions>();
    CLI::App* cmd = app.add_subcommand(
        "export", "Convert a display file for other BBS packages, ANSI viewers and browsers");
    cmd->add_option(
           "--to", opts->format,
           "ans (CP437 with ANSI colours and SAUCE), pcboard (@X codes), pipe (|00 codes), "
           "ctrl-a (Ctrl-A codes), display (this system's @XY@ display file), html (one page), "
           "png (a picture per screen), utf8 (plain text), utf8ans (ANSI with UTF-8 glyphs)")
        ->required()
        ->check(CLI::IsMember(
            {"ans", "pcboard", "pipe", "ctrl-a", "display", "html", "png", "utf8", "utf8ans"},
            CLI::ignore_case));
    addFromOption(*cmd, opts->from);
    addFlavourOption(*cmd, opts->flavour,
                     "pipe codes as this package reads them: mystic (default), renegade, enigma, "
                     "xrm, wwiv");
    cmd->add_option("FILE", opts->file, "the file (a display file, or art of another dialect)")
        ->required();
    cmd->add_option("-o,--output", opts->output,
                    "where to write (default: standard output; /dev/stdout, /dev/fd/N, a pipe or "
                    "a device are written as they are); png: NAME.png gives NAME-1.png, "
                    "NAME-2.png, ... one per screen, and one picture only goes to a pipe, never "
                    "to a terminal")
        ->check(nonEmptyPath());
    cmd->add_flag("--ice", opts->ice,
                  "the blink bit as a bright background (iCE colours; ctrl-a: Ctrl-A E) instead of "
                  "blinking");
    auto* title = cmd->add_option("--title", opts->title,
                                  "ans, html: the title (default: the BBS name of PLACARD.CFG)");
    auto* author = cmd->add_option("--author", opts->author,
                                   "ans: the author in SAUCE (default: the SysOp of PLACARD.CFG)");
    // Runs during parsing, so it only prepares values and stores the action. Opening files here
    // would come before --user has taken effect. The context and the action are held by reference
    // and must outlive the parse.
    cmd->callback([opts, title, author, &ctx, &action] {
        for (char& ch : opts->format) {
            // The check accepts any letter case, but runExport compares exact lower-case names.
            // The cast matters because tolower is undefined for negative char values.
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
        // The count tells an option given as "" from one left out, so --title "" keeps the BBS
        // name from being filled in.
        opts->titleGiven = title->count() > 0;
        opts->authorGiven = author->count() > 0;
        // Typed on today's terminals in UTF-8; SAUCE and the page take CP437 like the settings.
        std::vector<callers::Unmapped> ignored;
        opts->title = callers::utf8ToCp437(opts->title, ignored, false);
        opts->author = callers::utf8ToCp437(opts->author, ignored, false);
        action = [opts, &ctx] { return runExport(ctx, *opts); };
    });
}

} // namespace placard::cli
