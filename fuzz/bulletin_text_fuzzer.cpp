// The bulletin text, as any editor may have left it, through a whole generation. The first
// byte picks the style (0 the external five-frame style, 1..14 the built-in ones), the second
// the mode and the page-pause interval; the rest is the text file. The fast paths are held to
// the plain ones: the lines handed out where they stand in the read buffer (with a buffer's end
// put anywhere in the text) are the lines the plain reader copies, the checker that passes over
// plain lines itself warns as it does when given each line the plain reader copies, and the
// framed lines of the display file are the plain fitText and textLine of each line read the
// plain way (lines of codes alone passed over with the plain ones included). The codes of each line
// found by blocks are those found byte by byte, the text made visible a run at a time is that made
// visible byte by byte, and a warning the checker calls printable is.
#include "fuzz/fuzz_support.h"
#include "placard/callers/display_codes.h"
#include "placard/callers/text_checker.h"
#include "placard/engine/banner_footer.h"
#include "placard/engine/builtin_styles.h"
#include "placard/engine/external_style.h"
#include "placard/engine/generation_driver.h"
#include "placard/engine/text_wrap.h"
#include "placard/engine/title_frame.h"
#include "platform/cp437.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/input_file.h"
#include "platform/visible_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace {

std::string q(const std::string& record) {
    return "\"" + record + "\"\r\n";
}

// Five frames of plain characters, each record as wide as the format lays down.
std::string fiveFrames() {
    std::string f = "5\r\n";
    for (int k = 1; k <= 5; ++k) {
        const auto run = static_cast<std::size_t>(79 - 2 * k);
        const std::string top = "@1F@+" + std::string(run, '-') + "+";
        const std::string side = "@1F@|";
        f += q(top) + q(side) + q(side) + q(top);
        if (k == 1) {
            f += q("@0E@");
        }
    }
    return f;
}

struct Context {
    fuzzing::ScratchDir dir;
    platform::DosFs fs{dir.path()};
    placard::GeneratorSettings settings = placard::defaultSettings();
    placard::EngineState state;
    placard::LoadedStyle external;

    Context() {
        settings.outputPath = "OUT.BBS";
        settings.endPause = "Y";
        state.bannerLine =
            placard::prepareBannerLine(settings.bannerText, placard::BannerDecoration::BuiltIn);
        state.footerLine = placard::prepareFooterLine(settings.footerText);
        dir.write("FIVE.STY", fiveFrames());
        external =
            placard::readLoadedStyle(fs, "FIVE", placard::readFrameCount(fs, "FIVE"), settings);
        placard::centreBbsName(settings.bbsName);
    }
};

// The read buffer of platform::InputFile.
constexpr std::size_t kReadBuffer = 64 * 1024;

// How a text's lines are read: one copied at a time, one handed out where it stands, or the
// whole lines of the buffer in one run and the rest handed out one at a time, as the driver does.
enum class Reader { Plain, View, Run };

// Lines as each reader gives them, with their full lengths.
std::string linesBy(Reader reader, const std::filesystem::path& file, std::size_t keep) {
    platform::InputFile in(file);
    std::string all;
    std::string line;
    std::string_view v;
    std::string spare;
    const auto add = [&](std::string_view l, std::uint64_t length) {
        all += std::to_string(length) + ":" + std::string(l) + "\n";
    };
    for (;;) {
        if (reader == Reader::Run) {
            std::vector<std::string_view> run;
            const long n =
                in.takeBufferedLines(keep, [&](std::string_view l) { run.push_back(l); });
            if (n != static_cast<long>(run.size())) {
                std::abort();
            }
            // A line's length before its cut is kept for the last of a run only; the others
            // run up to the line end before the next line of the buffer.
            for (std::size_t i = 0; i < run.size(); ++i) {
                const std::string_view l = run[i];
                const std::uint64_t length =
                    i + 1 == run.size()
                        ? in.lastLineLength()
                        : std::string_view(l.data(),
                                           static_cast<std::size_t>(run[i + 1].data() - l.data()))
                              .find_first_of("\r\n");
                add(l, length);
            }
        }
        if (!(reader == Reader::Plain ? in.nextLine(line, keep)
                                      : in.nextLineView(v, spare, keep))) {
            break;
        }
        add(reader == Reader::Plain ? std::string_view(line) : v, in.lastLineLength());
    }
    return all + (in.atEnd() ? "end" : "more");
}

// Keeps the warnings, holding the checker to its word that a message it calls printable
// needs no making visible.
class CheckedList final : public placard::callers::WarningSink {
public:
    explicit CheckedList(std::vector<placard::callers::CheckWarning>& out) : list_(out) {}
    void warning(long line, placard::callers::WarningKind kind, std::string_view message,
                 bool printable) override {
        if (printable && platform::visibleText(message) != message) {
            std::abort();
        }
        list_.warning(line, kind, message, printable);
    }

private:
    placard::callers::WarningList list_;
};

// The codes of a line found byte by byte, as "column:code" pieces.
std::string codesOneByOne(std::string_view line) {
    std::string all;
    for (std::size_t i = 0; i < line.size();) {
        const auto code = placard::callers::codeAt(line.substr(i));
        if (!code) {
            ++i;
            continue;
        }
        all += std::to_string(i) + ":" + std::string(code->text) + ";";
        i += code->text.size();
    }
    return all;
}

// The same, as forEachCode finds them thirty-two bytes at a time.
std::string codesByBlocks(std::string_view line) {
    std::string all;
    placard::callers::forEachCode(line, [&](const placard::callers::Token& t) {
        all += std::to_string(t.text.data() - line.data()) + ":" + std::string(t.text) + ";";
    });
    return all;
}

// A shown name or line made visible a run at a time, against one byte at a time.
std::string visibleOneByOne(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        char32_t cp = 0;
        const std::size_t n = c < 0x80 ? 1 : platform::utf8CharAt(text, i, cp);
        if (c < 0x20 || c == 0x7F) {
            out += '^';
            out += static_cast<char>(c == 0x7F ? '?' : c + 0x40);
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (n == 0) {
            out += "\\x" + std::string(1, "0123456789ABCDEF"[c >> 4]) + "0123456789ABCDEF"[c & 15];
        } else if (cp < 0xA0) {
            char u[8];
            (void)std::snprintf(u, sizeof u, "\\u%04X", static_cast<unsigned>(cp));
            out += u;
        } else {
            out.append(text.substr(i, n));
        }
        i += n == 0 ? 1 : n;
    }
    return out;
}

void checkScans(std::string_view text) {
    if (platform::visibleText(text) != visibleOneByOne(text)) {
        std::abort();
    }
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t nl = std::min(text.find('\n', from), text.size());
        const std::string_view line = text.substr(from, nl - from);
        if (codesByBlocks(line) != codesOneByOne(line)) {
            std::abort();
        }
        from = nl + 1;
    }
}

// The checker's warnings, with it reading the file itself or given each line read the plain
// way.
std::string warningsBy(bool itself, const std::filesystem::path& file, std::size_t width) {
    placard::callers::CheckOptions o;
    o.width = width;
    o.widthOwner = "the style";
    placard::callers::TextChecker checker(o);
    platform::InputFile in(file);
    std::vector<placard::callers::CheckWarning> warnings;
    CheckedList checked(warnings);
    if (itself) {
        while (checker.nextLine(in, checked)) {
        }
    } else {
        std::string line;
        while (in.nextLine(line, checker.bytesToRead())) {
            checker.line(line, warnings, static_cast<std::size_t>(in.lastLineLength()));
        }
    }
    if (const auto whole = checker.finish()) {
        warnings.push_back(*whole);
    }
    std::string all;
    for (const placard::callers::CheckWarning& w : warnings) {
        all += std::to_string(w.line) + ":" + w.message + "\n";
    }
    return all;
}

void checkReaders(Context& ctx, std::string_view text, std::size_t seam) {
    // A first line that puts the buffer's end `into` bytes into the text.
    const std::size_t into = seam % std::min(text.size() + 1, kReadBuffer - 2);
    std::string file(kReadBuffer - 2 - into, 'x');
    file += "\r\n";
    file += text;
    ctx.dir.write("SEAM.TXT", file);
    const std::filesystem::path path = ctx.dir.path() / "SEAM.TXT";
    for (const std::size_t keep : {std::size_t{0}, std::size_t{77}, std::string::npos}) {
        const std::string plain = linesBy(Reader::Plain, path, keep);
        if (linesBy(Reader::View, path, keep) != plain ||
            linesBy(Reader::Run, path, keep) != plain) {
            std::abort();
        }
    }
    // Widths about a code's length too, so that lines of codes alone both fit and are cut.
    for (const std::size_t width : {std::size_t{79}, std::size_t{8}, std::size_t{5}}) {
        if (warningsBy(true, path, width) != warningsBy(false, path, width)) {
            std::abort();
        }
    }
}

std::string fileText(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The text lines of the display file the plain way: each line read whole, fitted, framed.
std::string plainTextLines(const Context& ctx, placard::FrameStyleWriter& style,
                           placard::GenerationMode mode) {
    platform::InputFile in(ctx.fs, "TEXT.TXT");
    const std::optional<long long> n = placard::pauseInterval(ctx.settings.linePause);
    long long pauseCounter = 1;
    std::string out;
    std::string line;
    style.beginText();
    while (in.nextLine(line)) {
        if (n && pauseCounter == *n) {
            out += "@PAUSE@\r\n";
            pauseCounter = 0;
        }
        style.textLine(out, placard::fitText(line, style.textWidth()), mode);
        out += "\r\n";
        ++pauseCounter;
    }
    return out;
}

} // namespace

// --wrap's lines of each text line: none wider than the width, and together the line's
// characters in order, as the tabs expanded make them, less the blanks of the breaks and the
// colour codes repeated at the start of a line.
void checkWrap(std::string_view text, std::size_t width) {
    std::vector<placard::WrappedLine> lines;
    const auto visible = [](std::string_view s, bool dropCodes) {
        std::string v;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (dropCodes && i + 4 <= s.size() && platform::isColourCode(s.substr(i, 4))) {
                i += 3;
            } else if (s[i] != ' ' && s[i] != '\t') {
                v += s[i];
            }
        }
        return v;
    };
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        const std::string_view line = text.substr(start, end - start);
        placard::wrapLine(line, width, lines);
        std::string joined;
        for (const placard::WrappedLine& l : lines) {
            if (l.columns > width || visible(l.text, true).size() > l.columns) {
                std::abort();
            }
            joined += visible(l.text, true);
        }
        if (joined != visible(line, true)) {
            std::abort();
        }
        start = end + 1;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Context ctx;
    if (size < 2) {
        return 0;
    }
    const int style = data[0] % (placard::kBuiltInStyles + 1);
    const bool adding = (data[1] & 0x80) != 0;
    ctx.settings.linePause = std::to_string(data[1] & 0x1F);
    ctx.dir.write("TEXT.TXT", fuzzing::asText(data + 2, size - 2));
    ctx.dir.remove("OUT.BBS");

    placard::GenerationRequest request;
    request.textPath = "TEXT.TXT";
    request.mode =
        adding ? placard::GenerationMode::AddToBulletin : placard::GenerationMode::ReplaceBulletin;
    if (!adding) {
        request.titleFrame = placard::titleFrameLines(1 + data[1] % 7, ctx.settings.bbsName);
    }
    placard::EngineState before = ctx.state;
    std::unique_ptr<placard::FrameStyleWriter> plain;
    if (style == 0) {
        placard::renderExternalStyle(ctx.settings, ctx.state, ctx.fs, ctx.external, request);
        plain = placard::makeExternalStyle(ctx.external);
    } else {
        const auto writer = placard::makeBuiltInStyle(static_cast<placard::BuiltInStyle>(style),
                                                      ctx.settings, ctx.state);
        placard::generateBulletin(ctx.settings, ctx.state, ctx.fs, *writer, request);
        plain = placard::makeBuiltInStyle(static_cast<placard::BuiltInStyle>(style), ctx.settings,
                                          before);
    }
    const std::string display = fileText(ctx.dir.path() / "OUT.BBS");
    if (display.find(plainTextLines(ctx, *plain, request.mode)) == std::string::npos) {
        std::abort();
    }
    checkReaders(ctx, fuzzing::asText(data + 2, size - 2), data[0] | (data[1] << 8));
    checkScans(fuzzing::asText(data + 2, size - 2));
    checkWrap(fuzzing::asText(data + 2, size - 2), 1 + data[0] % 79);
    return 0;
}
