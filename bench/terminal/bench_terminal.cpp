// Bytes the terminal backend sends for the screen changes the programs make most: a menu bar
// moving one item, a window opening and closing, and a full repaint. The backend talks to a
// pseudo-terminal whose other end counts what arrives.
#include "platform/terminal/terminal_backend.h"
#include "toolkit/screen.h"
#include "toolkit/toolkit.h"
#include "toolkit/window_stack.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using toolkit::ColorAttr;
using toolkit::Explode;
using toolkit::Frame;
using toolkit::Shadow;

// Counts every byte that reaches the terminal side of the pseudo-terminal.
class ByteCounter {
public:
    explicit ByteCounter(int masterFd) : fd_(masterFd), reader_([this] { drain(); }) {}
    ~ByteCounter() { reader_.join(); }
    ByteCounter(const ByteCounter&) = delete;
    ByteCounter& operator=(const ByteCounter&) = delete;

    // The count once everything sent has arrived. The backend flushes before present()
    // returns and the kernel hands the bytes over a moment later, so: three looks in a row
    // with nothing unread on this side, the reader between reads and no new bytes.
    std::size_t settled() const {
        int quiet = 0;
        std::size_t seen = count_.load();
        while (quiet < 3) {
            std::this_thread::sleep_for(10ms);
            int pending = 0;
            const bool idle = ::ioctl(fd_, FIONREAD, &pending) == 0 && pending == 0 && !inFlight_;
            const std::size_t now = count_.load();
            quiet = idle && now == seen ? quiet + 1 : 0;
            seen = now;
        }
        return seen;
    }

    // The bytes from offset `from` to `to`, escapes made visible.
    std::string shown(std::size_t from, std::size_t to) const {
        const std::lock_guard lock(mutex_);
        std::string out;
        for (std::size_t i = from; i < to && i < bytes_.size(); ++i) {
            const auto c = static_cast<unsigned char>(bytes_[i]);
            if (c == 0x1B) {
                out += "\\e";
            } else if (c < 32) {
                out += "^" + std::string(1, static_cast<char>(c + 64));
            } else {
                out += static_cast<char>(c);
            }
        }
        return out;
    }

private:
    void drain() {
        char buf[4096];
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, -1) <= 0) {
                continue;
            }
            if ((p.revents & POLLIN) == 0) {
                return; // the other side closed
            }
            inFlight_ = true; // before the read: until then the bytes count as unread
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0) {
                inFlight_ = false;
                return;
            }
            {
                const std::lock_guard lock(mutex_);
                bytes_.append(buf, static_cast<std::size_t>(n));
            }
            count_ += static_cast<std::size_t>(n);
            inFlight_ = false;
        }
    }

    mutable std::mutex mutex_;
    std::string bytes_;
    int fd_;
    std::atomic<std::size_t> count_{0};
    std::atomic<bool> inFlight_{false};
    std::thread reader_;
};

// The generator's opening picture: the shaded background, the menu-bar box with its title and
// a window on it.
void drawMainScreen(toolkit::Toolkit& tk) {
    toolkit::QFILL(tk, 1, 1, 25, 80, 176, ColorAttr(7, 1));
    toolkit::QFILL(tk, 1, 1, 3, 80, ' ', ColorAttr(15, 1));
    toolkit::QFILL(tk, 1, 1, 1, 80, 205, ColorAttr(15, 1));
    toolkit::QFILL(tk, 3, 1, 1, 80, 205, ColorAttr(15, 1));
    toolkit::QPRINT(tk, 2, 3, "Config   Colors   Banner   Bulletin   Generate   Quit",
                    ColorAttr(14, 1));
    toolkit::QPRINTC(tk, 1, 1, 80, "[ Placard! v2.2 ]", ColorAttr(15, 1));
    toolkit::OpenWindow(tk, 6, 20, 8, 42, ColorAttr(15, 4), Frame::Double, Shadow::Right,
                        Explode::Off);
    toolkit::WindowCenter(tk, 2, "Bulletin generator for the BBS");
    toolkit::WindowCenter(tk, 4, "Press any key");
}

struct Figures {
    std::size_t repaint = 0;
    std::size_t open = 0;
    std::size_t close = 0;
    std::size_t openExploding = 0;
    std::size_t menuMove = 0;
    std::string menuMoveBytes;
};

void openBulletinWindow(toolkit::Toolkit& tk, int explode) {
    const platform::Pc::Batch batch(tk.pc); // one picture, as the programs show a window
    toolkit::OpenWindow(tk, 10, 10, 10, 60, ColorAttr(14, 1), Frame::Double, Shadow::Right,
                        explode);
    toolkit::WindowTitle(tk, 2, " Bulletin ");
    toolkit::WindowCenter(tk, 3, "Text file directory:");
}

Figures measure(platform::terminal::TerminalBackend& backend, const ByteCounter& counter) {
    toolkit::Toolkit tk(backend, toolkit::kPlacardProfile);
    tk.pc.showCursor(false);
    drawMainScreen(tk);
    tk.pc.present();
    Figures f;
    std::size_t before = counter.settled();
    const auto step = [&](std::size_t& figure) {
        const std::size_t after = counter.settled();
        figure = after - before;
        before = after;
    };

    backend.repaintAll();
    step(f.repaint);

    openBulletinWindow(tk, 0);
    tk.pc.present();
    step(f.open);

    toolkit::CloseWindow(tk);
    tk.pc.present();
    step(f.close);

    openBulletinWindow(tk, 1); // every step of the growing frame is shown
    tk.pc.present();
    step(f.openExploding);
    toolkit::CloseWindow(tk);
    tk.pc.present();
    before = counter.settled();

    // A pull-down of six items, the bar on the first; then the bar moves down one item,
    // exactly as the menu does it: the old line back to the menu colour, the new one lit.
    const int row = 4;
    const int col = 30;
    const int width = 22;
    const int attr = ColorAttr(0, 7);
    const int bar = ColorAttr(15, 4);
    toolkit::OpenWindow(tk, row, col, 8, width, attr, Frame::Single, Shadow::Right, Explode::Off);
    const char* items[] = {"Name", "SysOp", "Display file", "Pause", "Editor", "Styles"};
    for (int i = 0; i < 6; ++i) {
        toolkit::QPRINTC(tk, row + 1 + i, col, col + width, items[i], attr);
    }
    toolkit::QATTR(tk, row + 1, col + 1, 1, width - 2, bar);
    tk.pc.present();
    before = counter.settled();
    {
        // The menu shows one picture per key.
        const platform::Pc::Batch batch(tk.pc);
        toolkit::QATTR(tk, row + 1, col + 1, 1, width - 2, attr);
        toolkit::QATTR(tk, row + 2, col + 1, 1, width - 2, bar);
    }
    tk.pc.present();
    const std::size_t moveStart = before;
    step(f.menuMove);
    f.menuMoveBytes = counter.shown(moveStart, before);
    toolkit::CloseWindow(tk);
    tk.pc.present();
    counter.settled();
    return f;
}

} // namespace

int main(int argc, char** argv) {
    // bench_terminal [TERM] [--show]: --show prints the bytes of the menu move.
    std::string term = "xterm-256color";
    bool show = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--show") {
            show = true;
        } else {
            term = argv[i];
        }
    }
    int master = -1;
    int slave = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        std::perror("openpty");
        return 2;
    }
    Figures f;
    {
        ByteCounter counter(master);
        {
            std::FILE* in = ::fdopen(slave, "r");
            std::FILE* out = ::fdopen(::dup(slave), "w");
            platform::terminal::TerminalOptions options;
            options.input = in;
            options.output = out;
            options.termType = term;
            options.handleSignals = false;
            {
                platform::terminal::TerminalBackend backend(options);
                f = measure(backend, counter);
            }
            (void)std::fclose(in);
            (void)std::fclose(out);
        }
        ::close(master); // ends the reader
    }
    const double ratio =
        f.repaint > 0 ? 100.0 * static_cast<double>(f.menuMove) / static_cast<double>(f.repaint)
                      : 100.0;
    std::printf("Bytes sent by the terminal backend (TERM=%s, 80 x 25)\n", term.c_str());
    std::printf("  full repaint            %7zu\n", f.repaint);
    std::printf("  window open             %7zu\n", f.open);
    std::printf("  window close            %7zu\n", f.close);
    std::printf("  window open, exploding  %7zu\n", f.openExploding);
    std::printf("  menu move               %7zu\n", f.menuMove);
    std::printf("  menu move / full repaint: %.2f %% (at most 2 %%)\n", ratio);
    if (show) {
        std::printf("  menu move bytes: %s\n", f.menuMoveBytes.c_str());
    }
    if (ratio > 2.0) {
        std::printf("FAIL: a menu move sends too much\n");
        return 1;
    }
    std::printf("OK\n");
    return 0;
}
