// The terminal backend on a pseudo-terminal: what reaches the terminal for a screen (only the
// changed cells, glyphs and colours as sequences of the terminal type) and which key comes out
// of the bytes a terminal sends.
#include "platform/terminal/terminal_backend.h"
#include "tests/support/comma_locale.h"
#include "toolkit/toolkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using platform::Cell;
using platform::CellGrid;
using platform::CursorState;
using platform::kExtendedKey;
using platform::kNoKey;
using platform::terminal::ColourDepth;
using platform::terminal::TerminalBackend;
using platform::terminal::TerminalOptions;

// A backend on the inner side of a pseudo-terminal of 80 x 25; the outer side is the test's.
class PtyTerminal {
public:
    explicit PtyTerminal(const std::string& term, bool mono = false, bool tonesAsBell = false,
                         bool brightBackgrounds = false) {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
            throw std::runtime_error("openpty failed");
        }
        in_ = ::fdopen(slave_, "r");
        out_ = ::fdopen(::dup(slave_), "w");
        TerminalOptions o;
        o.input = in_;
        o.output = out_;
        o.termType = term;
        o.handleSignals = false;
        o.forceMonochrome = mono;
        o.tonesAsBell = tonesAsBell;
        o.brightBackgrounds = brightBackgrounds;
        // The glyphs follow the locale: UTF-8 unless a test names another.
        const bool localeNamed = std::getenv("LC_ALL") != nullptr;
        if (!localeNamed) {
            (void)::setenv("LC_ALL", "C.UTF-8", 1);
        }
        try {
            backend_ = std::make_unique<TerminalBackend>(o);
            if (!localeNamed) {
                (void)::unsetenv("LC_ALL");
            }
        } catch (...) {
            if (!localeNamed) {
                (void)::unsetenv("LC_ALL");
            }
            (void)std::fclose(in_);
            (void)std::fclose(out_);
            closeOuterSide();
            throw;
        }
        // Nothing large is sent before the first present, so the reader may start now.
        reader_ = std::thread([this] { drain(); });
    }
    ~PtyTerminal() {
        backend_.reset();
        (void)std::fclose(in_);
        (void)std::fclose(out_);
        closeOuterSide();
    }
    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;

    TerminalBackend& backend() { return *backend_; }

    // Everything the backend sent since the last call, once the output has settled.
    std::string sent() {
        // The backend has flushed before it returns; the kernel hands the bytes over to the
        // outer side a moment later. So all is here once, three looks in a row, the outer side
        // holds nothing unread, the reader is between reads and nothing new has come.
        int quiet = 0;
        std::size_t seen = received();
        while (quiet < 3) {
            std::this_thread::sleep_for(10ms);
            int pending = 0;
            const bool idle =
                ::ioctl(master_, FIONREAD, &pending) == 0 && pending == 0 && !inFlight_;
            const std::size_t now = received();
            quiet = idle && now == seen ? quiet + 1 : 0;
            seen = now;
        }
        const std::lock_guard lock(mutex_);
        std::string s = bytes_.substr(taken_);
        taken_ = bytes_.size();
        return s;
    }

    // Bytes as the terminal sends them when a key is pressed.
    void type(const std::string& bytes) const {
        (void)::write(master_, bytes.data(), bytes.size());
    }

    // As a terminal window closing: the reader lets go first, for a read still in progress
    // would keep the outer side open.
    void closeOuterSide() {
        stop_ = true;
        if (reader_.joinable()) {
            reader_.join();
        }
        if (master_ >= 0) {
            ::close(master_);
            master_ = -1;
        }
    }

private:
    std::size_t received() {
        const std::lock_guard lock(mutex_);
        return bytes_.size();
    }

    void drain() {
        std::array<char, 4096> buf{};
        const int fd = master_;
        while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) {
                continue;
            }
            inFlight_ = true; // before the read: until then the bytes still count as unread
            const ssize_t n = ::read(fd, buf.data(), buf.size());
            if (n <= 0) {
                inFlight_ = false;
                return;
            }
            {
                const std::lock_guard lock(mutex_);
                bytes_.append(buf.data(), static_cast<std::size_t>(n));
            }
            inFlight_ = false;
        }
    }

    int master_ = -1;
    int slave_ = -1;
    std::FILE* in_ = nullptr;
    std::FILE* out_ = nullptr;
    std::thread reader_;
    std::mutex mutex_;
    std::string bytes_;
    std::size_t taken_ = 0;
    std::atomic<bool> inFlight_{false};
    std::atomic<bool> stop_{false};
    std::unique_ptr<TerminalBackend> backend_;
};

CellGrid filled(std::uint8_t ch, std::uint8_t attr) {
    CellGrid g;
    g.fill(Cell{ch, attr});
    return g;
}

Cell& at(CellGrid& g, int row, int col) {
    const int offset = (row - 1) * 80 + (col - 1);
    return g[static_cast<std::size_t>(offset)];
}

CursorState hidden() {
    CursorState c;
    c.visible = false;
    return c;
}

std::string visible(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        if (c == '\033') {
            out += "\\e";
        } else if (static_cast<unsigned char>(c) < 32) {
            out += "^" + std::string(1, static_cast<char>(c + 64));
        } else {
            out += c;
        }
    }
    return out;
}

TEST(PtyBackend, OnlyChangedCellsTravel) {
    PtyTerminal t("xterm-256color");
    CellGrid grid = filled(176, 0x17);
    t.backend().present(grid, hidden());
    const std::string first = t.sent();
    EXPECT_NE(first.find("░"), std::string::npos);

    t.backend().present(grid, hidden());
    EXPECT_EQ(visible(t.sent()), "") << "an unchanged screen sends nothing";

    at(grid, 10, 40) = Cell{'X', 0x1E};
    t.backend().present(grid, hidden());
    const std::string one = t.sent();
    EXPECT_NE(one.find('X'), std::string::npos) << visible(one);
    EXPECT_EQ(one.find("░"), std::string::npos) << "no other cell: " << visible(one);
    EXPECT_LT(one.size(), 40U) << visible(one);
}

TEST(PtyBackend, BlanksBesideTextCostNoColourChange) {
    // " Config " on the menu bar: blanks in white on blue, the word in yellow on blue. A
    // blank's foreground does not show, so the eight cells go out under one colour.
    PtyTerminal t("xterm-256color");
    CellGrid grid = filled(' ', 0x17);
    t.backend().present(grid, hidden());
    (void)t.sent();
    const std::string word = " Config ";
    for (std::size_t i = 0; i < word.size(); ++i) {
        const auto ch = static_cast<std::uint8_t>(word[i]);
        at(grid, 2, 2 + static_cast<int>(i)) =
            Cell{ch, ch == ' ' ? std::uint8_t{0x1F} : std::uint8_t{0x1E}};
    }
    t.backend().present(grid, hidden());
    const std::string bytes = t.sent();
    EXPECT_NE(bytes.find("\033[93m\033[44m Config "), std::string::npos) << visible(bytes);
    EXPECT_EQ(bytes.find("\033[97m"), std::string::npos) << visible(bytes);

    // A blank whose look is its own (reverse on a terminal without colours) keeps it.
    PtyTerminal mono("vt100");
    grid = filled(' ', 0x07);
    mono.backend().present(grid, hidden());
    (void)mono.sent();
    at(grid, 5, 5) = Cell{' ', 0x70};
    at(grid, 5, 6) = Cell{'X', 0x07};
    mono.backend().present(grid, hidden());
    const std::string reversed = mono.sent();
    EXPECT_NE(reversed.find("7m"), std::string::npos) << visible(reversed);
}

TEST(PtyBackend, GlyphsAndColoursAsTheTerminalTypeWantsThem) {
    struct Case {
        const char* term;
        Cell cell;
        const char* glyph;
        std::vector<std::string> sequences; // each must be among the bytes
    };
    const std::array<Case, 5> cases = {{
        // Bright white on blue: colour 15 on 4 (red and blue swap places) ...
        {"xterm-256color", {201, 0x1F}, "╔", {"\033[97m", "\033[44m"}},
        // ... and bold white where only eight colours exist.
        {"screen", {201, 0x1F}, "╔", {"\033[37m", "\033[44m", "\033[1m"}},
        {"xterm-256color", {17, 0x4E}, "◄", {"\033[93m", "\033[41m"}},
        {"xterm-256color", {177, 0x82}, "▒", {"\033[32m", "\033[40m", "\033[5m"}},
        {"vt100", {178, 0x70}, "▓", {"\033[7m"}}, // no colours: reverse
    }};
    for (const Case& c : cases) {
        PtyTerminal t(c.term);
        CellGrid grid = filled(' ', 0x07);
        at(grid, 5, 5) = c.cell;
        t.backend().present(grid, hidden());
        const std::string bytes = t.sent();
        EXPECT_NE(bytes.find(c.glyph), std::string::npos) << c.term << ": " << visible(bytes);
        for (const std::string& seq : c.sequences) {
            // The sequences may be merged into one, as ncurses does for some entries.
            const bool merged =
                seq.size() > 3 && bytes.find(";" + seq.substr(2)) != std::string::npos;
            EXPECT_TRUE(bytes.find(seq) != std::string::npos || merged)
                << c.term << ": " << visible(seq) << " in " << visible(bytes);
        }
    }
}

// iCE colours: the blink bit as a bright background where the terminal has sixteen
// backgrounds, and where it has eight the plain one; blinking in neither case.
TEST(PtyBackend, TheBlinkBitAsABrightBackground) {
    struct Case {
        const char* term;
        std::vector<std::string> sequences;
    };
    const std::array<Case, 2> cases = {{
        {"xterm-256color", {"\033[93m", "\033[101m"}},
        {"screen", {"\033[33m", "\033[41m", "\033[1m"}},
    }};
    for (const Case& c : cases) {
        PtyTerminal t(c.term, false, false, true);
        CellGrid grid = filled(' ', 0x07);
        at(grid, 5, 5) = Cell{'z', 0xCE};
        t.backend().present(grid, hidden());
        const std::string bytes = t.sent();
        for (const std::string& seq : c.sequences) {
            const bool merged =
                seq.size() > 3 && bytes.find(";" + seq.substr(2)) != std::string::npos;
            EXPECT_TRUE(bytes.find(seq) != std::string::npos || merged)
                << c.term << ": " << visible(seq) << " in " << visible(bytes);
        }
        EXPECT_EQ(bytes.find("\033[5m"), std::string::npos) << c.term << ": " << visible(bytes);
        EXPECT_EQ(bytes.find(";5m"), std::string::npos) << c.term << ": " << visible(bytes);
    }
}

TEST(PtyBackend, VideoModeAndColourDepthFollowTheTerminal) {
    struct Case {
        const char* term;
        bool forceMono;
        int mode;
        ColourDepth depth;
    };
    const std::array<Case, 7> cases = {{
        {"xterm-256color", false, 3, ColourDepth::Sixteen},
        {"rxvt-unicode-256color", false, 3, ColourDepth::Sixteen},
        {"screen", false, 3, ColourDepth::Eight},
        {"linux", false, 3, ColourDepth::Eight},
        {"vt100", false, 7, ColourDepth::Mono},
        {"xterm-mono", false, 7, ColourDepth::Mono},
        {"xterm-256color", true, 7, ColourDepth::Mono},
    }};
    for (const Case& c : cases) {
        PtyTerminal t(c.term, c.forceMono);
        EXPECT_EQ(t.backend().videoMode(), c.mode) << c.term << (c.forceMono ? " forced" : "");
        EXPECT_EQ(t.backend().colourDepth(), c.depth) << c.term;
    }
}

// The programs choose among the terminal's colours and never redefine one: the palette the
// user set stays as it was, start-up and the first screen send no reset of it (xterm's oc).
TEST(PtyBackend, TheUsersPaletteIsLeftAlone) {
    PtyTerminal t("xterm-256color");
    t.backend().present(filled(' ', 0x1F), hidden());
    const std::string bytes = t.sent();
    EXPECT_NE(bytes.find("\033[44m"), std::string::npos) << visible(bytes);
    EXPECT_EQ(bytes.find("\033]104"), std::string::npos) << visible(bytes);
}

constexpr int ext(int scan) {
    return kExtendedKey + scan;
}

TEST(PtyBackend, KeysFromTheBytesTerminalsSend) {
    struct Case {
        const char* term;
        const char* bytes;
        int want;
        const char* what;
    };
    const std::array<Case, 28> cases = {{
        {"xterm-256color", "\033[1~", ext(71), "Home as tmux sends it"},
        {"xterm-256color", "\033[4~", ext(79), "End as tmux sends it"},
        {"xterm-256color", "\033OH", ext(71), "Home in application mode"},
        {"xterm-256color", "\033[H", ext(71), "Home in normal mode"},
        {"xterm-256color", "\033[1;5F", ext(117), "Ctrl+End"},
        {"screen", "\033[1;5F", ext(117), "Ctrl+End, entry without kEND5"},
        {"screen", "\033[4~", ext(79), "End"},
        {"vt220", "\033[1~", ext(71), "Home, entry calling it Find"},
        {"vt220", "\033[4~", ext(79), "End, entry calling it Select"},
        {"xterm-256color", "\033OP", ext(59), "F1"},
        {"xterm-256color", "\033[21~", ext(68), "F10"},
        {"xterm-256color", "\033Ox", '8', "keypad 8"},
        {"xterm-256color", "\177", 8, "Backspace"},
        {"xterm-256color", "\r", 13, "Enter"},
        {"xterm-256color", "\303\251", 130, "é"},
        {"xterm-256color", "\033", 27, "Esc on its own"},
        {"xterm-256color", "\023", 19, "Ctrl+S, a key rather than a halt of the output"},
        {"xterm-256color", "\021", 17, "Ctrl+Q"},
        {"xterm-256color", "\026", 22, "Ctrl+V"},
        {"xterm-256color", "\017", 15, "Ctrl+O"},
        {"xterm-256color", "\033x", ext(45), "Alt+X"},
        {"xterm-256color", "\0331", ext(120), "Alt+1"},
        {"screen", "\033[1;2Aq", 'q', "Shift+Up, unknown to the entry, swallowed whole"},
        {"screen", "\033[27;5;13~q", 'q', "a sequence with parameters, swallowed"},
        {"vt100", "\033Ozq", 'q', "SS3 sequence unknown to the entry, swallowed"},
        {"vt100", "\033Ox", '8', "keypad 8, which the entry calls F10"},
        {"vt100", "\033Oq", '1', "keypad 1, which the entry calls the upper-left corner"},
        {"xterm-256color", "\033Ow", '7', "keypad 7"},
    }};
    for (const Case& c : cases) {
        PtyTerminal t(c.term);
        t.type(c.bytes);
        EXPECT_EQ(t.backend().readKey(5000), c.want) << c.term << ": " << c.what;
        EXPECT_EQ(t.backend().readKey(0), kNoKey) << c.term << ": " << c.what << " left more";
    }
}

// A byte that cannot start or continue a character (a Latin-1 letter, an 8-bit Meta key, line
// noise) is no key, alone or after Esc; the keys after it arrive as sent, in a wait without end
// as in a timed one.
TEST(PtyBackend, BytesThatAreNoCharacterAreIgnored) {
    struct Case {
        const char* bytes;
        int want;
        const char* what;
    };
    const std::array<Case, 9> cases = {{
        {"\351x", 'x', "0xE9 alone"},
        {"\200x", 'x', "0x80, a continuation without a start"},
        {"\377x", 'x', "0xFF, never in UTF-8"},
        {"\303x", 'x', "0xC3, a start without its continuation"},
        {"\033\351x", 'x', "0xE9 after Esc"},
        {"\033\377x", 'x', "0xFF after Esc"},
        {"\351\033[C", ext(77), "0xE9, then Right"},
        {"\033\351\033[A", ext(72), "Esc 0xE9, then Up"},
        {"\351\303\251", 130, "0xE9, then a real e acute"},
    }};
    for (const Case& c : cases) {
        for (const int timeout : {-1, 5000}) {
            PtyTerminal t("xterm-256color");
            t.type(c.bytes);
            EXPECT_EQ(t.backend().readKey(timeout), c.want) << c.what << ", wait " << timeout;
            EXPECT_EQ(t.backend().readKey(0), kNoKey) << c.what << " left more";
        }
    }
}

// Read calls this process has made so far (the kernel's count).
long readCalls() {
    std::FILE* f = std::fopen("/proc/self/io", "r");
    if (f == nullptr) {
        return -1;
    }
    long calls = -1;
    std::array<char, 128> line{};
    while (std::fgets(line.data(), static_cast<int>(line.size()), f) != nullptr) {
        (void)std::sscanf(line.data(), "syscr: %ld", &calls);
    }
    (void)std::fclose(f);
    return calls;
}

// A paste of a megabyte, onto a menu's wait and into a field's: the field keeps what it takes,
// the rest is passed over a buffer at a time (a read a byte, as key by key, would be a million
// reads), and the keys after the paste come as typed, a sequence among them.
TEST(PtyBackend, ALongPasteIsPassedOverInBulk) {
    if (readCalls() < 0) {
        GTEST_SKIP() << "no count of read calls here";
    }
    std::string text;
    while (text.size() < std::size_t{1} << 20) {
        text += "echo pasted line \303\251 and more\n";
    }
    for (const bool field : {false, true}) {
        PtyTerminal t("xterm-256color");
        platform::Pc pc(t.backend());
        const std::string bytes = "\033[200~" + text + "\033[201~q\033[C";
        std::thread writer([&] {
            for (std::size_t done = 0; done < bytes.size();) {
                // Pieces of an odd size, so that some read ends inside the end mark.
                const std::size_t piece = std::min<std::size_t>(4093, bytes.size() - done);
                t.type(bytes.substr(done, piece));
                done += piece;
            }
        });
        const long before = readCalls();
        std::vector<int> pasted;
        if (field) {
            EXPECT_EQ(pc.waitKeyOrPaste(pasted), platform::kPasteBegin);
            EXPECT_EQ(pasted.size(), platform::Pc::kMaxPaste);
            EXPECT_EQ(pasted.front(), 'e');
        }
        EXPECT_EQ(pc.waitKey(), 'q') << (field ? "field" : "menu");
        EXPECT_EQ(pc.waitKey(), ext(77)) << (field ? "field" : "menu");
        const long reads = readCalls() - before;
        writer.join();
        EXPECT_LT(reads, static_cast<long>(bytes.size() / 8)) << (field ? "field" : "menu");
    }
}

// On 80 x 24 a terminal of the xterm family is asked for 80 x 25 before the user is asked to
// enlarge it, and given its size back on the way out; the others are not asked. The test plays
// the terminal: it takes the request, or it is asked to be enlarged and leaves with q.
TEST(PtyBackend, ATerminalOfTheXtermFamilyIsAskedForTheRowItLacks) {
    struct Case {
        const char* term;
        bool asked;
    };
    const std::string request = "\033[8;25;80t";
    const std::string back = "\033[8;24;80t";
    for (const Case& c :
         {Case{"xterm-256color", true}, Case{"xterm-mono", true}, Case{"tmux-256color", false},
          Case{"screen", false}, Case{"linux", false}, Case{"vt100", false}}) {
        SCOPED_TRACE(c.term);
        winsize size{};
        size.ws_row = 24;
        size.ws_col = 80;
        int master = -1;
        int slave = -1;
        ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &size), 0);
        std::FILE* in = ::fdopen(slave, "r");
        std::FILE* out = ::fdopen(::dup(slave), "w");
        std::mutex mutex;
        std::string sent;
        std::atomic<bool> stop{false};
        std::thread terminal([&] {
            bool resized = false;
            bool left = false;
            std::array<char, 4096> buf{};
            while (!stop) {
                pollfd p{master, POLLIN, 0};
                if (::poll(&p, 1, 20) <= 0) {
                    continue;
                }
                const ssize_t n = ::read(master, buf.data(), buf.size());
                if (n <= 0) {
                    return;
                }
                const std::lock_guard lock(mutex);
                sent.append(buf.data(), static_cast<std::size_t>(n));
                if (!resized && sent.find(request) != std::string::npos) {
                    winsize larger = size;
                    larger.ws_row = 25;
                    (void)::ioctl(master, TIOCSWINSZ, &larger);
                    (void)::kill(::getpid(), SIGWINCH); // as the kernel tells the foreground
                    resized = true;
                }
                if (!left && sent.find("please enlarge it") != std::string::npos) {
                    (void)::write(master, "q", 1);
                    left = true;
                }
            }
        });
        TerminalOptions o;
        o.input = in;
        o.output = out;
        o.termType = c.term;
        o.handleSignals = false;
        bool ran = false;
        try {
            const TerminalBackend backend(o);
            ran = true;
        } catch (const platform::terminal::LeftWhileTooSmall&) {
        }
        std::this_thread::sleep_for(100ms);
        stop = true;
        terminal.join();
        EXPECT_EQ(ran, c.asked) << visible(sent);
        const std::size_t asked = sent.find(request);
        EXPECT_EQ(asked != std::string::npos, c.asked) << visible(sent);
        EXPECT_EQ(sent.find("please enlarge it") == std::string::npos, c.asked) << visible(sent);
        if (c.asked) {
            EXPECT_NE(sent.find(back, asked), std::string::npos) << "its size back\n"
                                                                 << visible(sent);
        } else {
            EXPECT_EQ(sent.find(back), std::string::npos) << visible(sent);
        }
        (void)std::fclose(in);
        (void)std::fclose(out);
        ::close(master);
    }
}

TEST(PtyBackend, QuietKeyboardGivesNoKeyAndAClosedTerminalEndsInput) {
    PtyTerminal t("xterm-256color");
    EXPECT_EQ(t.backend().readKey(50), kNoKey);
    t.closeOuterSide();
    EXPECT_THROW((void)t.backend().readKey(-1), platform::InputClosed);
    EXPECT_THROW((void)t.backend().readKey(1000), platform::InputClosed);
}

TEST(PtyBackend, TheRefusalBeepIsTheBellAndOtherTonesAreSilent) {
    {
        PtyTerminal t("xterm-256color");
        t.backend().present(filled(' ', 0x07), hidden());
        (void)t.sent();
        t.backend().tone(540, 0.5);
        t.backend().tone(380, 0.5);
        EXPECT_EQ(visible(t.sent()), "");
        t.backend().bell();
        EXPECT_EQ(visible(t.sent()), "^G");
    }
    {
        PtyTerminal t("xterm-256color", false, true);
        t.backend().present(filled(' ', 0x07), hidden());
        (void)t.sent();
        t.backend().tone(50, 2);
        EXPECT_EQ(visible(t.sent()), "^G") << "with tones as the bell";
    }
}

// A locale whose character set is not UTF-8 gets no UTF-8: the line and block glyphs come
// from the terminal's alternate character set where its acsc has them, the rest as stand-ins.
TEST(PtyBackend, WithoutUtf8InTheLocaleTheGlyphsComeFromTheTerminal) {
    struct Case {
        const char* term;
        Cell cell;
        const char* shiftIn; // terminfo smacs: "" for a glyph from ASCII
        char want;
    };
    // vt100 and screen keep the set in G1 (enacs) and shift out to it.
    const std::array<Case, 7> cases = {{
        {"vt100", {201, 0x07}, "\016", 'l'},            // ╔ as the set's upper left corner
        {"xterm-256color", {205, 0x1F}, "\033(0", 'q'}, // ═ as its horizontal line
        {"screen", {186, 0x07}, "\016", 'x'},           // ║
        {"vt100", {176, 0x07}, "\016", 'a'},            // ░ as the checker board
        {"xterm-256color", {219, 0x07}, "", '#'},       // █: xterm's acsc has no solid block
        {"vt100", {130, 0x07}, "", 'e'},                // é where ASCII has no accents
        {"vt100", {17, 0x07}, "", '<'},                 // ◄
    }};
    // The character after the last shift to the set and any change of colour.
    const auto glyphAfter = [](const std::string& bytes, const std::string& shift) {
        std::size_t i = bytes.rfind(shift);
        if (i == std::string::npos) {
            return '\0';
        }
        i += shift.size();
        while (i < bytes.size() && bytes.compare(i, 2, "\033[") == 0) {
            i = bytes.find('m', i) + 1;
        }
        return i < bytes.size() ? bytes[i] : '\0';
    };
    (void)::setenv("LC_ALL", "C", 1);
    for (const Case& c : cases) {
        PtyTerminal t(c.term);
        CellGrid grid = filled(' ', 0x07);
        at(grid, 5, 5) = c.cell;
        t.backend().present(grid, hidden());
        const std::string bytes = t.sent();
        if (*c.shiftIn != '\0') {
            EXPECT_EQ(glyphAfter(bytes, c.shiftIn), c.want)
                << c.term << " byte " << int{c.cell.ch} << ": " << visible(bytes);
        } else {
            EXPECT_EQ(bytes.find('\016'), std::string::npos) << c.term << ": " << visible(bytes);
            EXPECT_EQ(bytes.find("\033(0"), std::string::npos) << c.term << ": " << visible(bytes);
            EXPECT_NE(bytes.find(c.want), std::string::npos)
                << c.term << " byte " << int{c.cell.ch} << ": " << visible(bytes);
        }
        for (const char b : bytes) {
            ASSERT_LT(static_cast<unsigned char>(b), 0x80)
                << c.term << " byte " << int{c.cell.ch} << ": " << visible(bytes);
        }
        EXPECT_FALSE(t.backend().utf8());
    }
    (void)::unsetenv("LC_ALL");
    PtyTerminal utf8("vt100");
    EXPECT_TRUE(utf8.backend().utf8());
}

// Numbers read the same whatever the user's locale: the backend takes only the character type
// from the environment, which the glyphs need.
TEST(PtyBackend, TakesOnlyTheCharacterTypeFromTheLocale) {
    const std::string comma = testing_support::commaLocale();
    if (comma.empty()) {
        GTEST_SKIP() << "no locale with a decimal comma can be made here";
    }
    (void)::setenv("LC_ALL", comma.c_str(), 1);
    {
        PtyTerminal t("xterm-256color");
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
        EXPECT_EQ(std::string(std::setlocale(LC_CTYPE, nullptr)), comma);
    }
    testing_support::leaveCommaLocale();
}

// One refusal, one signal, with or without the speaker rung as the bell.
TEST(PtyBackend, TheRefusalBeepRingsOnce) {
    for (const bool tonesAsBell : {false, true}) {
        PtyTerminal t("xterm-256color", false, tonesAsBell);
        toolkit::Toolkit tk(t.backend(), toolkit::kPlacardProfile);
        tk.pc.present();
        (void)t.sent();
        toolkit::ErrorBeep(tk);
        EXPECT_EQ(visible(t.sent()), "^G") << (tonesAsBell ? "tones as the bell" : "quiet tones");
    }
}

} // namespace
