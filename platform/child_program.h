// Running another program while a full-screen program waits: the user's command interpreter
// (the DOS shell) or a command line (the external editor). The terminal side hands the terminal
// over and takes it back; the recording side notes what would have run, for tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

class ChildProgram {
public:
    virtual ~ChildProgram() = default;

    // The user's command interpreter ($SHELL, else /bin/sh), interactive, with no command;
    // returns when the user leaves it. What the screen shows when it starts stays in view.
    // Returns its exit status (128 + signal when a signal ended it, -1 when it could not start).
    virtual int runShell() = 0;

    // `command` through /bin/sh -c, waited for; the terminal is the command's meanwhile.
    virtual int runCommand(const std::string& command) = 0;
};

// How a terminal is lent to a child program. keepPicture: the picture stays on the screen
// while the child runs (the DOS shell's header); otherwise the terminal is handed back as the
// shell had it before the program started (a full-screen editor draws its own).
class TerminalLender {
public:
    virtual ~TerminalLender() = default;
    virtual void lendTerminal(bool keepPicture) = 0;
    // Program mode again, and the whole screen sent anew: the child may have written anything.
    virtual void takeTerminalBack() = 0;
};

// Starts host programs on the terminal of `lender`. While a child runs, Ctrl+C and Ctrl+\ reach
// the child only, as they would in the shell. A child that cannot start is said so on the lent
// terminal, with the reason, and the program goes on once the user has pressed Enter.
class HostChildProgram final : public ChildProgram {
public:
    explicit HostChildProgram(TerminalLender& lender) : lender_(lender) {}
    int runShell() override;
    int runCommand(const std::string& command) override;

private:
    TerminalLender& lender_;
};

// Runs argv[0] (looked up on PATH) with the arguments and waits for it; SIGINT and SIGQUIT are
// ignored by the caller meanwhile and default in the child. Status as ChildProgram's; when it
// could not start, why, in `failure` (when given): "/bin/zsh cannot start: No such file or
// directory".
int runAndWait(const std::vector<std::string>& argv, std::string* failure = nullptr);

// The interpreter runShell starts: $SHELL when it is set and not empty, else /bin/sh.
std::string userShell();

// Records the runs instead of making them.
class RecordingChildProgram final : public ChildProgram {
public:
    struct Run {
        bool shell = false;  // the interactive interpreter
        std::string command; // the command line (empty for the shell)
        friend bool operator==(const Run&, const Run&) = default;
    };

    int runShell() override;
    int runCommand(const std::string& command) override;

    const std::vector<Run>& runs() const { return runs_; }
    // The status each run returns.
    int status = 0;
    // Runs during each run, as the child program would (a test may change files meanwhile).
    std::function<void(const Run&)> onRun;

private:
    std::vector<Run> runs_;
};

} // namespace platform
