// framesmith on the terminal: the style designer in the current directory. When the designer
// ends, the terminal's own screen comes back and the thank-you line is printed over its top row.
#include "framesmith/designer.h"
#include "platform/dos_error.h"
#include "platform/environment_setting.h"
#include "platform/run_as_user.h"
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
    "Usage: framesmith [--user NAME] [--wait SECONDS] | --help | --version\n"
    "\n"
    "Without an option, starts the full-screen designer in the current directory, on a\n"
    "terminal of at least 80 x 25. Enter leaves the opening screen; Create Style asks for the\n"
    "number of frames, the style name and each frame's eight characters, then colours them;\n"
    "Save It writes NAME.STY. F1 shows the help and F2 the character chart wherever the\n"
    "program waits; Esc goes back.\n"
    "\n"
    "Options:\n"
    "  -h,--help         Print this help and exit\n"
    "  --version         Print the program's name and version and exit\n"
    "  --user NAME       root only: become user NAME (its groups too) before any file is\n"
    "                    touched, as runuser -u NAME does\n"
    "  --wait SECONDS    how long Save It waits for another run that writes in the folder\n"
    "                    (default 30; 0 waits as long as it takes)\n"
    "\n"
    "Running as root, framesmith writes a style file only in a folder of root's alone or of\n"
    "another user's, and refuses what it cannot trust with the reason: run it as the BBS user\n"
    "(runuser -u bbs -- framesmith) or give --user bbs.\n"
    "\n"
    "Environment:\n"
    "  FRAMESMITH_SPEAKER  bell: the speaker's tones ring the terminal bell\n"
    "\n"
    "Exit status: 0 after Exit, 1 on a failure, 2 on a usage error or without a terminal.\n"
    "See framesmith(1).\n";

struct Options {
    std::string user;
    int waitSeconds = platform::LockWait{}.seconds;
};

int usageError(const std::string& why) {
    (void)std::fprintf(stderr, "framesmith: %s\nRun 'framesmith --help' for usage.\n",
                       platform::visibleText(why).c_str());
    return 2;
}

// A number of seconds, 0 or more.
bool secondsFrom(std::string_view text, int& seconds) {
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    seconds = std::stoi(std::string(text));
    return true;
}

// --help and --version answer at once; --user and --wait are kept in `o`; anything else is a
// usage error. Returns the exit status, or -1 when the designer is to run.
int optionsAnswered(int argc, char** argv, Options& o) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        (void)std::fputs(kUsage, stdout);
    } else if (argc == 2 && std::string_view(argv[1]) == "--version") {
        (void)std::fputs("framesmith " FRAMESMITH_VERSION "\n", stdout);
    } else {
        const std::string_view first = argc > 1 ? argv[1] : "";
        if (first == "--help" || first == "-h" || first == "--version") {
            return usageError("takes no arguments besides --help or --version, not '" +
                              std::string(argv[2]) + "'");
        }
        for (int i = 1; i < argc; ++i) {
            std::string_view arg = argv[i];
            std::string_view value;
            bool hasValue = false;
            if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != arg.npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                hasValue = true;
            }
            if (arg != "--user" && arg != "--wait") {
                return usageError("takes no arguments besides --user, --wait, --help or "
                                  "--version, not '" +
                                  std::string(argv[i]) + "'");
            }
            if (!hasValue) {
                if (i + 1 >= argc) {
                    return usageError(std::string(arg) + " needs a value");
                }
                value = argv[++i];
            }
            if (arg == "--user") {
                o.user = std::string(value);
            } else if (!secondsFrom(value, o.waitSeconds)) {
                return usageError("--wait takes a number of seconds, 0 or more, not '" +
                                  std::string(value) + "'");
            }
        }
        return -1;
    }
    // Standard output may take nothing (a full disk, a closed pipe): that is a failure.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        const platform::DosError full(platform::code::DiskFull, "standard output");
        (void)std::fprintf(stderr, "framesmith: %s [error %d]\n", full.what(), full.code());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (const int answered = optionsAnswered(argc, argv, o); answered >= 0) {
        return answered;
    }
    if (!o.user.empty()) {
        try {
            if (const std::string problem = platform::becomeUser(o.user); !problem.empty()) {
                return usageError(problem);
            }
        } catch (const std::exception& e) {
            (void)std::fprintf(stderr, "framesmith: %s\n", platform::visibleText(e.what()).c_str());
            return 1;
        }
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
        platform::DosFs fs = platform::DosFs::fromEnvironment();
        fs.setLockWait({o.waitSeconds, {}}); // the screen says it only if the wait runs out
        framesmith::Designer designer(backend, std::move(fs));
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
