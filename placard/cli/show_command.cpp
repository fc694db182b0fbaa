// placard show: a display file as a caller sees it.
#include "placard/cli/command_line.h"

#include "placard/callers/colour_mapping.h"
#include "placard/callers/file_bytes.h"
#include "placard/callers/show_screen.h"
#include "platform/cp437.h"
#include "platform/terminal/terminal_backend.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace placard::cli {

namespace {

struct ShowOptions {
    std::string file;
    bool ice = false;
};

// The caller's screen in iCE colours: the terminal layer keeps to eight background colours, so
// bright backgrounds go out as plain SGR 100..107 on the alternate screen. Ctrl+C ends the show.
class IceTerminal final : public platform::Backend {
public:
    IceTerminal() {
        if (::tcgetattr(STDIN_FILENO, &saved_) == 0) {
            termios raw = saved_;
            raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
            raw.c_cc[VMIN] = 1;
            raw.c_cc[VTIME] = 0;
            haveModes_ = ::tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
        }
        send("\x1b[?1049h\x1b[?25l\x1b[H\x1b[2J");
    }
    ~IceTerminal() override {
        send("\x1b[0m\x1b[?25h\x1b[?1049l");
        if (haveModes_) {
            (void)::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
        }
    }
    IceTerminal(const IceTerminal&) = delete;
    IceTerminal& operator=(const IceTerminal&) = delete;

    int videoMode() const override { return 3; }
    void present(const platform::CellGrid& cells, const platform::CursorState&) override {
        std::string out = "\x1b[H";
        for (int r = 0; r < platform::kScreenRows; ++r) {
            out += "\x1b[" + std::to_string(r + 1) + ";1H";
            int attr = -1;
            for (int col = 0; col < platform::kScreenCols; ++col) {
                const platform::Cell cell =
                    cells[static_cast<std::size_t>(r) * platform::kScreenCols +
                          static_cast<std::size_t>(col)];
                if (cell.attr != attr) {
                    attr = cell.attr;
                    out += "\x1b[" + callers::terminalSgrParameters(cell.attr, true) + "m";
                }
                platform::appendUtf8(out, platform::kCp437ToUnicode[cell.ch]);
            }
        }
        out += "\x1b[0m";
        send(out);
    }
    int readKey(int timeoutMs) override {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) {
            return platform::kNoKey;
        }
        char buf[64];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf); // a key and its sequence
        if (n <= 0 || buf[0] == 3) {
            throw platform::InputClosed();
        }
        return static_cast<unsigned char>(buf[0]);
    }
    void tone(int, double) override {}
    void bell() override {}
    void pause(int) override {}
    double timeOfDay() override { return 0; }

private:
    static void send(const std::string& s) {
        std::size_t done = 0;
        while (done < s.size()) {
            const ssize_t n = ::write(STDOUT_FILENO, s.data() + done, s.size() - done);
            if (n <= 0) {
                return;
            }
            done += static_cast<std::size_t>(n);
        }
    }
    termios saved_{};
    bool haveModes_ = false;
};

int runShow(CliContext& ctx, const ShowOptions& o) {
    const std::string display = callers::readFileBytes(ctx.fs, o.file);
    if (::isatty(STDOUT_FILENO) == 1 && ::isatty(STDIN_FILENO) == 1) {
        if (o.ice) {
            IceTerminal terminal;
            callers::showOnScreen(display, terminal);
        } else {
            platform::terminal::TerminalBackend terminal;
            callers::showOnScreen(display, terminal);
        }
        return kExitOk;
    }
    const std::string text = callers::renderAsText(display, o.ice);
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
    std::cout.flush();
    return kExitOk;
}

} // namespace

void addShowCommand(CLI::App& app, CliContext& ctx, Action& action) {
    auto opts = std::make_shared<ShowOptions>();
    CLI::App* cmd = app.add_subcommand(
        "show", "Show a display file as a caller sees it (on a terminal: waits at every pause; "
                "otherwise: UTF-8 text with ANSI colours)");
    cmd->add_option("FILE", opts->file, "the display file")->required();
    cmd->add_flag("--ice", opts->ice, "the blink bit as a bright background instead of blinking");
    cmd->callback([opts, &ctx, &action] { action = [opts, &ctx] { return runShow(ctx, *opts); }; });
}

} // namespace placard::cli
