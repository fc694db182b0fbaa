// placard gallery: the first lines of a text framed in every built-in style and every style file
// at hand, as callers see each, on one page to choose a style by looking. Each style is
// generated into a private folder and drawn from there, one at a time; the display file and
// the settings are only read.
#include "placard/cli/command_line.h"
#include "placard/cli/output_destination.h"

#include "common/style_file/style_name.h"
#include "placard/callers/byte_sink.h"
#include "placard/callers/display_reader.h"
#include "placard/callers/style_gallery.h"
#include "placard/callers/text_decoder.h"
#include "placard/engine/external_style.h"
#include "placard/engine/generation_run.h"
#include "placard/settings/settings_files.h"
#include "platform/dos_dir.h"
#include "platform/dos_error.h"
#include "platform/input_file.h"
#include "platform/output_file.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <unistd.h>
#include <variant>

namespace placard::cli {

namespace {

namespace fs = std::filesystem;

constexpr long kScreenLines = 25; // a caller's screen
// Of a text line the widest style shows 79 columns, in UTF-8 up to 4 bytes each (and a
// byte-order mark); the rest is never read. With --wrap a line is taken whole, up to 64 KiB.
constexpr std::size_t kLineKeep = 4 * 79 + 3;
constexpr std::size_t kWrapKeep = 64 * 1024;

struct GalleryOptions {
    std::string text;
    std::string output;
    long lines = kScreenLines;
    std::string textEncoding = "auto";
    bool wrap = false;
};

// A folder of this run's own, removed with all it holds however the run ends.
class PrivateFolder {
public:
    PrivateFolder() {
        std::error_code ec;
        fs::path base = fs::temp_directory_path(ec);
        if (ec) {
            base = "/tmp";
        }
        std::string name = (base / "placard-gallery-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr) {
            platform::throwErrno(errno, true, base.string());
        }
        path_ = name;
    }
    ~PrivateFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The form the --output name asks for, by its extension in any letter case: .png the picture,
// .html (or the 8.3 .htm) or none the page. Any other is refused rather than given a page
// under a picture's name.
bool wantsPng(const std::string& output) {
    const std::size_t base = output.find_last_of("/\\");
    const std::size_t dot = output.rfind('.');
    if (dot == std::string::npos || (base != std::string::npos && dot < base)) {
        return false;
    }
    std::string ext = output.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".png") {
        return true;
    }
    if (ext == ".html" || ext == ".htm") {
        return false;
    }
    throw UsageError("--output " + output +
                     ": the gallery is an HTML page (NAME.html) or a PNG picture (NAME.png), not " +
                     output.substr(dot));
}

std::string upper(std::string_view s) {
    std::string u(s);
    std::transform(u.begin(), u.end(), u.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return u;
}

std::string reasonOf(const platform::DosError& e) {
    return std::string(e.what()) + " [error " + std::to_string(e.code()) + "]";
}

// The gallery writes only its own output: never the display file or a settings file.
void refuseOwnFiles(const CliContext& ctx, const GeneratorSettings& s, const std::string& out) {
    if (out.empty()) {
        return;
    }
    const auto resolved = [&](std::string_view path) -> std::optional<fs::path> {
        try {
            return fs::weakly_canonical(ctx.fs.resolveForCreate(path));
        } catch (const platform::DosError&) {
            return std::nullopt;
        } catch (const fs::filesystem_error&) {
            return std::nullopt;
        }
    };
    const std::optional<fs::path> target = resolved(out);
    if (!target) {
        return; // the output itself reports its path
    }
    if (target == resolved(s.outputPath)) {
        throw UsageError("--output " + out + " is the display file; the gallery does not write it");
    }
    for (const SettingsFile f : kAllSettingsFiles) {
        if (target == resolved(fileName(f))) {
            throw UsageError("--output " + out + " is the settings file " + fileName(f));
        }
    }
}

// The first `lines` lines of the text, copied into the private folder, so that every style
// frames the same lines as a generation of a text of only those lines.
fs::path firstLines(CliContext& ctx, const GalleryOptions& o, const fs::path& folder) {
    platform::InputFile in(ctx.fs, o.text);
    fs::path copy = folder / "TEXT.TXT";
    const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        platform::throwErrno(errno, true, copy.string());
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    callers::FdSink out(fd, copy.string());
    std::string line;
    for (long n = 0; n < o.lines && in.nextLine(line, o.wrap ? kWrapKeep : kLineKeep); ++n) {
        line += "\r\n";
        out.write(line);
    }
    out.flush();
    return copy;
}

// What the gallery shows, in order: the built-in styles, the style list's names, then the
// style files of the current directory not on the list.
struct Entry {
    std::string label;
    std::optional<GenerationStyle> style;
    std::string reason; // when there is no style to draw
};

Entry externalEntry(const std::string& name) {
    Entry e{"--external " + name, std::nullopt, {}};
    if (const auto problem = stylefile::styleNameProblem(name)) {
        e.reason = "not a style name: " + *problem;
    } else {
        e.style = ExternalStyleName{name};
    }
    return e;
}

std::vector<Entry> galleryEntries(const CliContext& ctx) {
    std::vector<Entry> entries;
    for (int i = 1; i <= kBuiltInStyles; ++i) {
        const auto style = static_cast<BuiltInStyle>(i);
        entries.push_back(
            {"--style " + std::to_string(i) + " (" + builtInStyleKeyword(style) + ")", style, {}});
    }
    std::set<std::string> seen;
    GeneratorSettings list;
    try {
        readStyleList(list, ctx.fs, false);
        for (const std::string& slot : list.styleFiles) {
            if (slot.empty() || slot == kEmptySlot || !seen.insert(upper(slot)).second) {
                continue;
            }
            entries.push_back(externalEntry(slot));
        }
    } catch (const SettingsFileMissing&) {
        // No list: the folder's style files alone.
    } catch (const platform::DosError& e) {
        entries.push_back({fileName(SettingsFile::StyleList), std::nullopt, reasonOf(e)});
    }
    platform::DirSearch search;
    int rc =
        search.findFirst(ctx.fs, std::string("*") + std::string(stylefile::kStyleFileSuffix), 0);
    for (; rc == platform::dircode::Ok; rc = search.findNext()) {
        const std::string& file = search.entry().name;
        const std::string name = file.substr(0, file.find('.'));
        if (seen.insert(upper(name)).second) {
            entries.push_back(externalEntry(name));
        }
    }
    return entries;
}

// Reads an external style as the generation will, so that a style file that cannot be read
// shows its reason and a failure of the generation itself still ends the run.
std::optional<std::string> unreadable(const CliContext& ctx, const std::string& name) {
    try {
        GeneratorSettings scratch;
        const int frames = readFrameCount(ctx.fs, name);
        (void)readLoadedStyle(ctx.fs, name, frames, scratch);
    } catch (const platform::DosError& e) {
        return reasonOf(e);
    }
    return std::nullopt;
}

int runGallery(CliContext& ctx, const GalleryOptions& o) {
    const bool png = wantsPng(o.output);
    GeneratorSettings settings;
    loadSettingsWithoutWriting(settings, ctx.fs);
    refuseOwnFiles(ctx, settings, o.output);
    const PrivateFolder folder;
    const fs::path text = firstLines(ctx, o, folder.path());
    const std::string display = (folder.path() / "GALLERY.BBS").string();

    OutputDestination out(ctx, o.output);
    if (png && out.terminal()) {
        throw UsageError("--output " + o.output +
                         " is a terminal, which would show the picture as "
                         "binary bytes; give a file NAME.png");
    }
    std::vector<callers::Unmapped> ignored;
    const std::string title = "placard gallery: " + callers::utf8ToCp437(o.text, ignored, false);
    const std::unique_ptr<callers::GalleryPage> page =
        png ? callers::pngGallery(out.sink(), folder.path())
            : callers::htmlGallery(title, out.sink());

    GenerationHooks hooks;
    hooks.chooseMode = [] {
        return std::optional<GenerationMode>(GenerationMode::ReplaceBulletin);
    };
    hooks.chooseTitleFrame = [] { return 1; };
    // Every style frames the same lines: what the text's reading has to say is said once, by
    // the first; the others read it alike, silently.
    const TextEncoding encoding = textEncodingOf(o.textEncoding);
    callers::Utf8TextDecoder firstDecoder(std::cerr, o.text, encoding);
    std::ostringstream unheard;
    TextHandling handling;
    handling.wrap = o.wrap;
    bool first = true;
    for (const Entry& e : galleryEntries(ctx)) {
        std::optional<std::string> reason;
        if (!e.style) {
            reason = e.reason;
        } else if (const auto* external = std::get_if<ExternalStyleName>(&*e.style)) {
            reason = unreadable(ctx, external->name);
        }
        if (reason) {
            page->failure(e.label, *reason);
            continue;
        }
        // Every style from the settings as loaded, as a run of `generate` starts.
        GeneratorSettings s = settings;
        s.outputPath = display;
        EngineState state;
        const BannerDecoration decoration = std::holds_alternative<BuiltInStyle>(*e.style)
                                                ? BannerDecoration::BuiltIn
                                                : BannerDecoration::External;
        state.bannerLine = prepareBannerLine(s.bannerText, decoration);
        state.footerLine = prepareFooterLine(s.footerText);
        callers::Utf8TextDecoder laterDecoder(unheard, o.text, encoding);
        TextDecoder* decoder = encoding == TextEncoding::Cp437 ? nullptr
                               : first                         ? &firstDecoder
                                                               : &laterDecoder;
        runGeneration(s, state, ctx.fs, *e.style, text.string(), decoder, hooks, handling);
        first = false;
        unheard.str({});
        callers::FileSource source(ctx.fs, display);
        page->picture(e.label, source);
    }
    page->finish();
    out.complete();
    return kExitOk;
}

} // namespace

void addGalleryCommand(CLI::App& app, CliContext& ctx, Action& action) {
    auto opts = std::make_shared<GalleryOptions>();
    CLI::App* cmd = app.add_subcommand(
        "gallery", "Show the first lines of a text in every built-in style and every style file "
                   "of the current directory and of PCSTYLE.CFG, on one page");
    cmd->add_option("--text", opts->text, "the bulletin text file")->required();
    cmd->add_option("--output", opts->output,
                    "NAME.png for one picture, NAME.html (or a name without an extension) for "
                    "an HTML page (default: the HTML page on standard output)");
    cmd->add_option("--lines", opts->lines,
                    "how many lines of the text to frame (default: 25, a caller's screen)")
        ->check(CLI::PositiveNumber);
    addTextEncodingOption(*cmd, opts->textEncoding,
                          "how the text was saved: auto (default), cp437 or utf-8, as for "
                          "generate");
    cmd->add_flag("--wrap", opts->wrap,
                  "frame the text as generate --wrap does: long lines are broken, not cut");
    cmd->callback(
        [opts, &ctx, &action] { action = [opts, &ctx] { return runGallery(ctx, *opts); }; });
}

} // namespace placard::cli
