// framesmith on the terminal: the style designer in the current directory. When the designer
// ends, the terminal's own screen comes back and the thank-you line is printed over its top row.
#include "framesmith/designer.h"
#include "platform/dos_error.h"
#include "platform/environment_setting.h"
#include "platform/terminal/terminal_backend.h"
#include "platform/terminal/terminal_mapping.h"
#include "platform/visible_text.h"
#include "toolkit/screen.h"

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// The thank-you line again on row 1, now over the terminal's own screen: from the column the
// designer wrote it at, in yellow on blue as the terminal shows that attribute; then the cursor
// goes back to where the shell had it when framesmith started.
std::string thanksOnTheShellScreen(const framesmith::Designer& d,
                                   const platform::terminal::TerminalBackend& backend) {
    const platform::terminal::ColourDepth depth = backend.colourDepth();
    if (d.thanks.empty()) {
        return {};
    }
    const auto yellowOnBlue = static_cast<std::uint8_t>(toolkit::ColorAttr(14, 1));
    return "\033[1;" + std::to_string(d.thanksCol) + "H" +
           platform::terminal::sgrSequence(platform::terminal::cellStyle(yellowOnBlue, depth),
                                           depth) +
           platform::terminal::terminalText(d.thanks, backend.utf8()) + "\033[0m\0338";
}

constexpr const char* kUsage =
    "framesmith: designs the frame styles (NAME.STY) that placard reads.\n"
    "Usage: framesmith [--help | --version]\n"
    "\n"
    "Without an option, starts the full-screen designer in the current directory, on a\n"
    "terminal of at least 80 x 25. Enter leaves the opening screen; Create Style asks for the\n"
    "number of frames, the style name and each frame's eight characters, then colours them;\n"
    "Save It writes NAME.STY. F1 shows the help and F2 the character chart wherever the\n"
    "program waits; Esc goes back.\n"
    "\n"
    "Options:\n"
    "  -h,--help    Print this help and exit\n"
    "  --version    Print the program's name and version and exit\n"
    "\n"
    "Environment:\n"
    "  FRAMESMITH_SPEAKER  bell: the speaker's tones ring the terminal bell\n"
    "\n"
    "Exit status: 0 after Exit, 1 on a failure, 2 on a usage error or without a terminal.\n"
    "See framesmith(1).\n";

// --help and --version answer at once; anything else is a usage error. Returns the exit status,
// or -1 when the designer is to run.
int optionsAnswered(int argc, char** argv) {
    if (argc < 2) {
        return -1;
    }
    const std::string_view arg = argv[1];
    int status = 0;
    if (argc == 2 && (arg == "--help" || arg == "-h")) {
        (void)std::fputs(kUsage, stdout);
    } else if (argc == 2 && arg == "--version") {
        (void)std::fputs("framesmith " FRAMESMITH_VERSION "\n", stdout);
    } else {
        const std::string shown = platform::visibleText(argc == 2 ? arg : argv[2]);
        (void)std::fprintf(stderr,
                           "framesmith: takes no arguments besides --help or --version, not "
                           "'%s'\nRun 'framesmith --help' for usage.\n",
                           shown.c_str());
        return 2;
    }
    // Standard output may take nothing (a full disk, a closed pipe): that is a failure.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        const platform::DosError full(platform::code::DiskFull, "standard output");
        (void)std::fprintf(stderr, "framesmith: %s [error %d]\n", full.what(), full.code());
        status = 1;
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    if (const int answered = optionsAnswered(argc, argv); answered >= 0) {
        return answered;
    }
    if (::isatty(STDIN_FILENO) != 1 || ::isatty(STDOUT_FILENO) != 1) {
        (void)std::fprintf(stderr, "framesmith: needs a terminal to run on (80 x 25 or larger)\n");
        return 2;
    }
    std::string thanks;
    // The cursor as the shell left it; the terminal's own screen keeps it for the end.
    (void)std::fputs("\0337", stdout);
    (void)std::fflush(stdout);
    try {
        // FRAMESMITH_SPEAKER is the environment's name for it; SUITE_SPEAKER its old one.
        platform::terminal::TerminalOptions options;
        options.tonesAsBell =
            platform::environmentSettingIs({"FRAMESMITH_SPEAKER", "SUITE_SPEAKER"}, "bell");
        platform::terminal::TerminalBackend backend(options);
        framesmith::Designer designer(backend, platform::DosFs::fromEnvironment());
        framesmith::runFramesmith(designer);
        thanks = thanksOnTheShellScreen(designer, backend);
    } catch (const platform::InputClosed&) {
        return 1;
    } catch (const std::exception& e) {
        (void)std::fprintf(stderr, "framesmith: %s\n", e.what());
        return 1;
    }
    (void)std::fputs(thanks.c_str(), stdout);
    (void)std::fflush(stdout);
    return 0;
}
