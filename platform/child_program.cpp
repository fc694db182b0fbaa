#include "platform/child_program.h"

#include "platform/path_walk.h"
#include "platform/visible_text.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ; // NOLINT(readability-redundant-declaration): POSIX declares it nowhere

namespace platform {

namespace {

// Ignores a signal in this process until the end of the scope.
class IgnoredSignal {
public:
    explicit IgnoredSignal(int sig) : sig_(sig) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        (void)sigaction(sig_, &ignore, &previous_);
    }
    ~IgnoredSignal() { (void)sigaction(sig_, &previous_, nullptr); }
    IgnoredSignal(const IgnoredSignal&) = delete;
    IgnoredSignal& operator=(const IgnoredSignal&) = delete;

private:
    int sig_;
    struct sigaction previous_ {};
};

} // namespace

std::string userShell() {
    const char* shell = std::getenv("SHELL");
    if (shell != nullptr && *shell != '\0') {
        return shell;
    }
    return "/bin/sh";
}

int runAndWait(const std::vector<std::string>& argv, std::string* failure) {
    if (argv.empty()) {
        return -1;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str())); // posix_spawn takes char* const[]
    }
    args.push_back(nullptr);

    // The child starts with the default actions and an empty mask, whatever this process
    // has installed or ignores for itself.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU}) {
        sigaddset(&defaults, sig);
    }
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    const IgnoredSignal interrupt(SIGINT);
    const IgnoredSignal quit(SIGQUIT);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (started != 0) {
        if (failure != nullptr) {
            *failure = visibleText(argv[0]) + " cannot start: " + std::strerror(started);
        }
        return -1;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return -1;
}

namespace {

void writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

// Where the child would have written, while the terminal is still the shell's: the reason,
// then a wait for Enter (the line as the shell's line discipline reads it), so that the
// program's screen does not come back over it unread.
void sayWhyNot(const std::string& failure) {
    writeAll(STDERR_FILENO, failure + "\nPress Enter to go back.\n");
    char c = 0;
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0 || c == '\n' || c == '\r') {
            return; // a closed terminal has nothing more to say either
        }
    }
}

// The program a run starts, as root: found on PATH (a relative folder of it only where it may
// be searched) and refused (75) unless nobody else can change it or a folder on its way.
std::string checkedProgram(const std::string& program) {
    if (!ownerRuleApplies()) {
        return program;
    }
    if (program.find('/') != std::string::npos) {
        checkProgram(program);
        return program;
    }
    const char* path = std::getenv("PATH");
    const std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t colon = std::min(dirs.find(':', start), dirs.size());
        const std::filesystem::path dir = dirs.substr(start, colon - start);
        start = colon + 1;
        if (dir.empty() || (dir.is_relative() && !folderMaySearch(dir))) {
            continue;
        }
        const std::filesystem::path candidate = dir / program;
        if (::access(candidate.c_str(), X_OK) == 0) {
            checkProgram(candidate);
            return candidate.string();
        }
    }
    return program; // not there: the start says so
}

// The terminal is lent for the child's run and given back on every way out.
int runOnLentTerminal(TerminalLender& lender, bool keepPicture, std::vector<std::string> argv) {
    argv[0] = checkedProgram(argv[0]);
    lender.lendTerminal(keepPicture);
    int status = -1;
    try {
        std::string failure;
        status = runAndWait(argv, &failure);
        if (!failure.empty()) {
            sayWhyNot(failure);
        }
    } catch (...) {
        lender.takeTerminalBack();
        throw;
    }
    lender.takeTerminalBack();
    return status;
}

} // namespace

int HostChildProgram::runShell() {
    return runOnLentTerminal(lender_, true, {userShell()});
}

int HostChildProgram::runCommand(const std::string& command) {
    return runOnLentTerminal(lender_, false, {"/bin/sh", "-c", command});
}

int RecordingChildProgram::runShell() {
    runs_.push_back({true, {}});
    if (onRun) {
        onRun(runs_.back());
    }
    return status;
}

int RecordingChildProgram::runCommand(const std::string& command) {
    runs_.push_back({false, command});
    if (onRun) {
        onRun(runs_.back());
    }
    return status;
}

} // namespace platform
