/*
 * Gives the terminal back to the shell on exit() and on the handled signals, and tells ncurses of
 * a changed window size. The functions in restore fill one static block: prepare() records the
 * descriptors and line discipline, setBytes() the bytes to send, and arm() decides whether a way
 * out acts on them. The signal and exit handlers both go through restoreTerminalNow(), which
 * disarms the block as it starts. remember() has to run before install(), as remove() puts back
 * only what was remembered.
 */
#include "platform/terminal/terminal_signals.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#define NCURSES_NOMACROS
#include <curses.h>

namespace platform::terminal {

namespace {

struct RestoreBlock {
    volatile std::sig_atomic_t active = 0;
    int inFd = -1;
    int outFd = -1;
    bool haveTermios = false;
    termios shellModes{};
    std::array<char, 512> bytes{};
    std::size_t length = 0;
};

RestoreBlock& restoreBlock() {
    static RestoreBlock block;
    return block;
}

void restoreTerminalNow() {
    RestoreBlock& b = restoreBlock();
    if (b.active == 0) {
        return;
    }
    // Disarmed before the first write, so that the exit handler or a second signal finds nothing
    // left to do.
    b.active = 0;
    std::size_t done = 0;
    while (done < b.length) {
        // write() may take a part: if 100 of 300 bytes go, the next round starts at offset 100
        // with 200 left.
        const ssize_t n = ::write(b.outFd, b.bytes.data() + done, b.length - done);
        if (n <= 0) {
            break; // a closed terminal takes nothing more
        }
        done += static_cast<std::size_t>(n);
    }
    if (b.haveTermios) {
        ::tcsetattr(b.inFd, TCSANOW, &b.shellModes);
    }
}

extern "C" void restoreAndReraise(int sig) {
    restoreTerminalNow();
    // SA_RESETHAND put the default action back; SA_NODEFER lets it act at once.
    (void)::raise(sig);
}

extern "C" void restoreAtExit() {
    restoreTerminalNow();
}

constexpr std::array kHandledSignals = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                        SIGABRT, SIGBUS,  SIGFPE, SIGILL};

} // namespace

namespace restore {

void prepare(int inFd, int outFd) {
    RestoreBlock& b = restoreBlock();
    b.inFd = inFd;
    b.outFd = outFd;
    b.haveTermios = ::tcgetattr(b.inFd, &b.shellModes) == 0;
}

void setBytes(const std::string& bytes) {
    RestoreBlock& b = restoreBlock();
    b.length = std::min(bytes.size(), b.bytes.size());
    std::memcpy(b.bytes.data(), bytes.data(), b.length);
}

void arm(bool on) {
    restoreBlock().active = on ? 1 : 0;
}

void atExit() {
    static const bool registered = std::atexit(restoreAtExit) == 0;
    (void)registered;
}

} // namespace restore

static_assert(kHandledSignals.size() == SignalHandlers::kCount);

void SignalHandlers::remember() {
    for (std::size_t i = 0; i < kHandledSignals.size(); ++i) {
        sigaction(kHandledSignals[i], nullptr, &previous_[i]);
    }
    remembered_ = true;
}

void SignalHandlers::install() {
    for (const int sig : kHandledSignals) {
        struct sigaction sa {};
        sa.sa_handler = restoreAndReraise;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigaction(sig, &sa, nullptr);
    }
}

void SignalHandlers::remove() {
    // Before remember() the entries of previous_ are zeroed, and setting them would replace the
    // handlers in force.
    if (!remembered_) {
        return;
    }
    for (std::size_t i = 0; i < kHandledSignals.size(); ++i) {
        sigaction(kHandledSignals[i], &previous_[i], nullptr);
    }
    remembered_ = false;
}

void followTerminalSize(int outFd) {
    winsize size{};
    if (::ioctl(outFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
        is_term_resized(size.ws_row, size.ws_col)) {
        (void)resize_term(size.ws_row, size.ws_col);
    }
}

} // namespace platform::terminal
