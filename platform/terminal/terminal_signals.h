// Signals and resizes: the terminal handed back on every way out of the process (exit(),
// Ctrl+C, SIGTERM, a closed terminal, a crash), from bytes prepared in advance; and the size
// the terminal has after a child program, which may have been resized without a signal here.
#pragma once

#include <array>
#include <csignal>
#include <string>

namespace platform::terminal {

// The process's one block for handing the terminal back: a signal handler cannot be given a
// context, so it holds only bytes prepared in advance and is used with async-signal-safe calls
// alone.
namespace restore {
// The terminal's descriptors, and its line discipline as the shell has it now.
void prepare(int inFd, int outFd);
// The bytes that give the shell its terminal back (cut to what the block holds).
void setBytes(const std::string& bytes);
// Whether a way out hands the terminal back: not while a child program has it.
void arm(bool on);
// At exit() too, once the process has asked for it.
void atExit();
} // namespace restore

// The signals after which the terminal comes back (SIGINT, SIGTERM, SIGHUP, SIGQUIT and the
// crash signals), each raised again afterwards with its default action.
class SignalHandlers {
public:
    static constexpr std::size_t kCount = 9;
    // Taken before ncurses puts in handlers of its own, so that the program's own come back.
    void remember();
    void install();
    void remove();

private:
    std::array<struct sigaction, kCount> previous_{};
    bool remembered_ = false;
};

// ncurses told of the terminal's size as it is now. A resize while a child ran in a process
// group of its own (a shell with job control) sent this program no signal.
void followTerminalSize(int outFd);

} // namespace platform::terminal
