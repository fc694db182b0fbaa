// Whole programs on a pseudo-terminal: how long placard takes from its start to a complete
// opening screen (window animation off and on, the speaker off as by default) against dialog
// and whiptail from their start to their complete menu, and the bytes and time from a key
// press to the finished update when the main menu moves one position, against dialog's and
// whiptail's menu moving one item, under the same harness in the same run. The start-ups run
// in turns, and each ratio is the median of the ratios of the runs of one turn.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A program on the slave side of a pty of 80 x 25; every byte it sends is kept with the time
// it arrived.
class PtyProgram {
public:
    PtyProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               const std::string& dir) {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        started_ = Clock::now();
        pid_ = ::forkpty(&fd_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            if (::chdir(dir.c_str()) != 0) {
                ::_exit(127);
            }
            for (const std::string& e : env) {
                ::putenv(const_cast<char*>(e.c_str())); // the child's own copy
            }
            std::vector<char*> args;
            args.reserve(argv.size() + 1);
            for (const std::string& a : argv) {
                args.push_back(const_cast<char*>(a.c_str()));
            }
            args.push_back(nullptr);
            ::execvp(args[0], args.data());
            ::_exit(127);
        }
        reader_ = std::thread([this] { drain(); });
    }
    ~PtyProgram() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        ::close(fd_); // ends the reader
        reader_.join();
    }
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    bool running() const { return pid_ > 0; }
    Clock::time_point started() const { return started_; }

    void send(const std::string& bytes) const { (void)::write(fd_, bytes.data(), bytes.size()); }

    // Waits until nothing more comes: the pty's queue empty and no byte for `quiet`. Returns
    // the byte count then. Bounded by `limit`.
    std::size_t settle(std::chrono::milliseconds quiet = 60ms,
                       std::chrono::milliseconds limit = 5000ms) const {
        const auto end = Clock::now() + limit;
        for (;;) {
            std::this_thread::sleep_for(5ms);
            int pending = 0;
            const bool empty = ::ioctl(fd_, FIONREAD, &pending) == 0 && pending == 0;
            const std::lock_guard lock(mutex_);
            if ((empty && Clock::now() - lastByte_ >= quiet) || Clock::now() > end) {
                return bytes_.size();
            }
        }
    }

    // Bytes so far, and when the last one came.
    std::size_t count() const {
        const std::lock_guard lock(mutex_);
        return bytes_.size();
    }
    Clock::time_point lastByte() const {
        const std::lock_guard lock(mutex_);
        return lastByte_;
    }
    bool seen(const std::string& marker) const {
        const std::lock_guard lock(mutex_);
        return bytes_.find(marker) != std::string::npos;
    }
    // Waits until `marker` has arrived; false after `limit`.
    bool waitFor(const std::string& marker, std::chrono::milliseconds limit = 5000ms) const {
        const auto end = Clock::now() + limit;
        while (!seen(marker)) {
            if (Clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

private:
    void drain() {
        char buf[4096];
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, -1) <= 0 || (p.revents & POLLIN) == 0) {
                return;
            }
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0) {
                return;
            }
            const std::lock_guard lock(mutex_);
            bytes_.append(buf, static_cast<std::size_t>(n));
            lastByte_ = Clock::now();
        }
    }

    int fd_ = -1;
    pid_t pid_ = -1;
    Clock::time_point started_;
    mutable std::mutex mutex_;
    std::string bytes_;
    Clock::time_point lastByte_ = Clock::now();
    std::thread reader_;
};

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

struct Moves {
    double bytes = 0; // median per move
    double ms = 0;    // median key-to-last-byte
};

// `count` moves, alternating `forth` and `back`, each timed from the key to the last byte of
// its update.
Moves measureMoves(const PtyProgram& p, const std::string& forth, const std::string& back,
                   int count) {
    std::vector<double> bytes;
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        const std::size_t before = p.settle();
        const auto pressed = Clock::now();
        p.send(i % 2 == 0 ? forth : back);
        const std::size_t after = p.settle();
        bytes.push_back(static_cast<double>(after - before));
        times.push_back(ms(p.lastByte() - pressed));
    }
    return {median(bytes), median(times)};
}

std::string tempDir() {
    std::string tmpl = "/tmp/bench_programs_XXXXXX";
    if (::mkdtemp(tmpl.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(2);
    }
    return tmpl;
}

// Start to the complete opening screen: the last byte of the output that brings the second
// opening window's text, once the program waits for a key.
double startUp(const std::string& placard, const std::string& term, bool animation,
               const std::string& dir) {
    const PtyProgram p({placard},
                       {"TERM=" + term, "PLACARD_SPEAKER=off",
                        std::string("PLACARD_ANIMATION=") + (animation ? "on" : "off")},
                       dir);
    if (!p.waitFor("v2.2")) {
        (void)std::fprintf(stderr, "placard showed no opening screen\n");
        std::exit(1);
    }
    p.settle();
    return ms(p.lastByte() - p.started());
}

// The same for a menu of the six commands, by dialog or whiptail (which take the same
// arguments).
std::vector<std::string> menuOf(const std::string& program) {
    return {program,  "--menu", "Main menu", "15", "50",       "6", "1",        "Config", "2",
            "Colors", "3",      "Banner",    "4",  "Bulletin", "5", "Generate", "6",      "Quit"};
}

double menuStartUp(const std::string& program, const std::string& term, const std::string& dir) {
    const PtyProgram p(menuOf(program), {"TERM=" + term}, dir);
    if (!p.waitFor("Quit")) {
        (void)std::fprintf(stderr, "%s showed no menu\n", program.c_str());
        std::exit(1);
    }
    p.settle();
    return ms(p.lastByte() - p.started());
}

bool installed(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    // bench_programs PLACARD [TERM]
    if (argc < 2) {
        (void)std::fprintf(stderr, "usage: bench_programs PLACARD [TERM]\n");
        return 2;
    }
    char* resolved = ::realpath(argv[1], nullptr); // the programs run in a folder of their own
    if (resolved == nullptr) {
        std::perror(argv[1]);
        return 2;
    }
    const std::string placard = resolved;
    std::free(resolved);
    const std::string term = argc > 2 ? argv[2] : "xterm-256color";
    const std::string dir = tempDir();
    // Right, Left, Down, Up as the terminal sends them in keypad mode.
    const std::string right = "\x1bOC", left = "\x1bOD", down = "\x1bOB", up = "\x1bOA";
    // Start-ups take a few milliseconds on a machine that is doing other things too: enough
    // runs, each program in turn, for a median that holds still.
    constexpr int kRuns = 21;
    constexpr int kMoves = 41;

    const bool withWhiptail = installed("whiptail");
    std::vector<double> off;
    std::vector<double> on;
    std::vector<double> dialog;
    std::vector<double> whiptail;
    std::vector<double> offByDialog;
    std::vector<double> onByDialog;
    std::vector<double> offByWhiptail;
    for (int i = 0; i < kRuns; ++i) {
        off.push_back(startUp(placard, term, false, dir));
        on.push_back(startUp(placard, term, true, dir));
        dialog.push_back(menuStartUp("dialog", term, dir));
        offByDialog.push_back(off.back() / dialog.back());
        onByDialog.push_back(on.back() / dialog.back());
        if (withWhiptail) {
            whiptail.push_back(menuStartUp("whiptail", term, dir));
            offByWhiptail.push_back(off.back() / whiptail.back());
        }
    }

    Moves ours;
    {
        const PtyProgram p({placard}, {"TERM=" + term, "PLACARD_ANIMATION=off"}, dir);
        p.waitFor("v2.2");
        p.settle();
        p.send("x");
        p.waitFor("CONFIG");
        ours = measureMoves(p, right, left, kMoves);
    }
    const auto menuMoves = [&](const std::string& program) {
        const PtyProgram p(menuOf(program), {"TERM=" + term}, dir);
        p.waitFor("Generate");
        return measureMoves(p, down, up, kMoves);
    };
    const Moves theirs = menuMoves("dialog");
    const Moves whiptailMoves = withWhiptail ? menuMoves("whiptail") : Moves{};
    (void)std::system(("rm -rf '" + dir + "'").c_str());

    const auto verdict = [](bool met) { return met ? "met" : "NOT met"; };
    std::printf("Whole programs on a pty (TERM=%s, 80 x 25), medians of %d runs\n", term.c_str(),
                kRuns);
    std::printf("  placard start to opening screen, animation off  %8.2f ms\n", median(off));
    std::printf("  placard start to opening screen, animation on   %8.2f ms\n", median(on));
    std::printf("  dialog --menu start to its menu                 %8.2f ms\n", median(dialog));
    if (withWhiptail) {
        std::printf("  whiptail --menu start to its menu               %8.2f ms\n",
                    median(whiptail));
    }
    const double startRatio = median(offByDialog);
    // The animation's timing is the opening windows' own growing effect: only the start-up
    // without it has a goal.
    std::printf("  start-up placard / dialog: %.2f (goal: at most 1, %s); animated %.2f\n",
                startRatio, verdict(startRatio <= 1.0), median(onByDialog));
    if (withWhiptail) {
        const double ratio = median(offByWhiptail);
        std::printf("  start-up placard / whiptail: %.2f (goal: at most 1, %s)\n", ratio,
                    verdict(ratio <= 1.0));
    } else {
        std::printf("  whiptail is not installed (scripts/install-deps.sh installs it)\n");
    }
    std::printf("  main-menu move, placard     %6.0f bytes  %6.2f ms key to screen\n", ours.bytes,
                ours.ms);
    std::printf("  menu move, dialog --menu    %6.0f bytes  %6.2f ms key to screen\n", theirs.bytes,
                theirs.ms);
    if (withWhiptail) {
        std::printf("  menu move, whiptail --menu  %6.0f bytes  %6.2f ms key to screen\n",
                    whiptailMoves.bytes, whiptailMoves.ms);
    }
    const double byteRatio = theirs.bytes > 0 ? ours.bytes / theirs.bytes : 0.0;
    const double timeRatio = theirs.ms > 0 ? ours.ms / theirs.ms : 0.0;
    std::printf("  placard / dialog: bytes %.2f, time %.2f (goal: both at most 1, %s)\n", byteRatio,
                timeRatio, verdict(byteRatio <= 1.0 && timeRatio <= 1.0));
    return 0;
}
