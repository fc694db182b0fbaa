// framesmith on the terminal: the style designer in the current directory. When the designer
// ends, the terminal's own screen comes back and the thank-you line is printed over its top row.
#include "framesmith/designer.h"
#include "platform/cp437.h"
#include "platform/terminal/terminal_backend.h"

#include <cstdio>
#include <exception>
#include <string>
#include <unistd.h>

namespace {

// The thank-you line as the designer left it on row 1: the cells in yellow on blue.
std::string thanksOnTheShellScreen(const platform::Pc& pc) {
    int first = 0;
    int last = 0;
    for (int col = 1; col <= platform::kScreenCols; ++col) {
        if (pc.at(1, col).attr == toolkit::ColorAttr(14, 1)) {
            first = first == 0 ? col : first;
            last = col;
        }
    }
    if (first == 0) {
        return {};
    }
    std::string text;
    for (int col = first; col <= last; ++col) {
        text += static_cast<char>(pc.at(1, col).ch);
    }
    // Save the cursor, yellow on blue at row 1, then the cursor back where the shell had it.
    return "\0337\033[1;" + std::to_string(first) + "H\033[1;33;44m" +
           platform::cp437ToUtf8(text) + "\033[0m\0338";
}

} // namespace

int main() {
    if (::isatty(STDIN_FILENO) != 1 || ::isatty(STDOUT_FILENO) != 1) {
        (void)std::fprintf(stderr, "framesmith: needs a terminal to run on (80 x 25 or larger)\n");
        return 2;
    }
    std::string thanks;
    try {
        platform::terminal::TerminalBackend backend;
        framesmith::Designer designer(backend, platform::DosFs::fromEnvironment());
        framesmith::RunFramesmith(designer);
        thanks = thanksOnTheShellScreen(designer.tk.pc);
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
