// framesmith on the terminal: the style designer in the current directory. When the designer
// ends, the terminal's own screen comes back and the thank-you line is printed over its top row.
#include "framesmith/designer.h"
#include "platform/terminal/terminal_backend.h"
#include "platform/terminal/terminal_mapping.h"
#include "toolkit/screen.h"

#include <cstdio>
#include <exception>
#include <string>
#include <unistd.h>

namespace {

// The thank-you line as the designer printed it on row 1, over the terminal's own screen, in
// yellow on blue as the program's own screen showed that colour; then the cursor goes back to
// where the shell had it when framesmith started.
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

} // namespace

int main() {
    if (::isatty(STDIN_FILENO) != 1 || ::isatty(STDOUT_FILENO) != 1) {
        (void)std::fprintf(stderr, "framesmith: needs a terminal to run on (80 x 25 or larger)\n");
        return 2;
    }
    std::string thanks;
    // The cursor as the shell left it; the terminal's own screen keeps it for the end.
    (void)std::fputs("\0337", stdout);
    (void)std::fflush(stdout);
    try {
        platform::terminal::TerminalBackend backend;
        framesmith::Designer designer(backend, platform::DosFs::fromEnvironment());
        framesmith::RunFramesmith(designer);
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
