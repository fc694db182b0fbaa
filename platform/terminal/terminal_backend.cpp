#include "platform/terminal/terminal_backend.h"

#include "platform/cp437.h"
#include "platform/terminal/terminal_modes.h"
#include "platform/terminal/typed_characters.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cerrno>
#include <chrono>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <langinfo.h>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <string_view>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#define NCURSES_NOMACROS
#include <curses.h>

namespace platform::terminal {

namespace {

// Everything a signal handler needs to hand the terminal back. A handler cannot be given a
// context, so this one block is the process's; it holds only bytes prepared in advance and
// is used with async-signal-safe calls alone.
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
    b.active = 0;
    std::size_t done = 0;
    while (done < b.length) {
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

// A terminfo string without its padding marks ($<5> and the like).
std::string capability(const char* name) {
    const char* s = tigetstr(name);
    if (s == nullptr || reinterpret_cast<std::intptr_t>(s) == -1) { // -1: not a string
        return {};
    }
    std::string out;
    for (const char* p = s; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end != nullptr) {
                p = end;
                continue;
            }
        }
        out.push_back(*p);
    }
    return out;
}

bool localeIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr &&
           (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// What a byte is drawn as: a character of the locale, with the alternate character set's
// attribute where it is one of that set.
struct Glyph {
    wchar_t ch = L' ';
    attr_t attrs = A_NORMAL;
};

// A character the locale can write as one cell.
bool localeShows(wchar_t w) {
    std::array<char, MB_LEN_MAX> bytes{};
    std::mbstate_t state{};
    return ::wcwidth(w) == 1 && std::wcrtomb(bytes.data(), w, &state) != static_cast<size_t>(-1);
}

// The glyphs for the terminal in hand (its acsc is known once newterm has run). In a UTF-8
// locale every byte is its Unicode glyph; a glyph the terminal would draw wider than one cell
// would shift the rest of the row, so it falls back to a plain stand-in. Elsewhere the line
// and block glyphs come from the alternate character set where the terminal has them, the
// others as the locale's own character where it has one, and the rest as ASCII stand-ins.
std::array<Glyph, 256> screenGlyphs(bool utf8) {
    std::array<Glyph, 256> g{};
    const std::string acsc = capability("acsc");
    const auto terminalHas = [&acsc](char letter) {
        for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
            if (acsc[i] == letter) {
                return true;
            }
        }
        return false;
    };
    for (std::size_t b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        const auto w = static_cast<wchar_t>(kCp437ToUnicode[b]);
        Glyph& out = g[b];
        if (utf8) {
            out.ch = ::wcwidth(w) == 1 ? w : L'?';
            continue;
        }
        const char letter = acsLetter(byte);
        if (letter != 0 && terminalHas(letter)) {
            const chtype acs = NCURSES_ACS(letter);
            out.ch = static_cast<wchar_t>(acs & A_CHARTEXT);
            out.attrs = acs & A_ATTRIBUTES;
        } else if (letter == 0 && localeShows(w)) {
            out.ch = w;
        } else {
            out.ch = static_cast<wchar_t>(asciiStandIn(byte));
        }
    }
    return g;
}

constexpr int kMinRows = kScreenRows;
constexpr int kMinCols = kScreenCols;
constexpr int kMinPartRows = 3; // a viewer's part: two rows and the line that says there is more

} // namespace

struct TerminalBackend::State {
    TerminalOptions options;
    SCREEN* screen = nullptr;
    std::FILE* in = nullptr;
    std::FILE* out = nullptr;
    ColourDepth depth = ColourDepth::Mono;
    BlinkBit blinkBit = BlinkBit::Blinks;
    bool utf8 = false; // the locale is UTF-8: glyphs sent and typed bytes read as UTF-8
    std::array<Glyph, 256> glyphs{};
    std::bitset<257> pairsMade;          // the colour pairs ncurses has been told of, by number
    std::array<CellStyle, 256> styles{}; // each attribute's look on this terminal
    // Where the picture's first cell stands on a larger terminal.
    int rowOffset = 0;
    int colOffset = 0;
    // A viewer on a terminal of fewer rows: the first rows of the parts and the one shown.
    std::vector<int> partTops{0};
    std::size_t part = 0;
    CellGrid latest{};
    CursorState latestCursor{};
    bool haveLatest = false;
    std::optional<CellGrid> shown; // what the curses screen holds
    int cursorVisibility = -1; // as curs_set was last told; -1 unknown (a child had the terminal)
    int cursorShape = -1;      // the DECSCUSR style last sent; -1 none or unknown
    std::string shapeCap;      // Ss: cursor shapes, where the terminal has them
    std::string shapeReset;    // Se: the user's own shape back
    std::string shapeToSend;   // a change of shape, sent once ncurses has sent the update
    std::string pasteOn;       // BE/BD: bracketed paste, where the terminal takes it
    std::string pasteOff;
    std::string modes;              // the terminal's modes as the program draws with them
    std::string modesKeepingCursor; // the same before the alternate screen is entered again
    std::string originOff;
    bool tonesAsBell = false;
    std::array<struct sigaction, kHandledSignals.size()> previous{};
    bool signalsRemembered = false;
    bool lentKeepingPicture = false;
    Utf8Decoder typed; // a typed character whose bytes are still coming

    // A viewer makes do with fewer rows, in parts; a program needs them all.
    bool tooSmall() const {
        return COLS < kMinCols || LINES < (options.shortScreenInParts ? kMinPartRows : kMinRows);
    }
    bool inParts() const { return LINES < kMinRows; }

    void placePicture() {
        rowOffset = pictureOffset(LINES, kScreenRows);
        colOffset = pictureOffset(COLS, kScreenCols);
    }

    // A cell as ncurses holds it: the glyph, its renditions and colour pair.
    cchar_t screenChar(Cell cell, const CellStyle& st) {
        attr_t a = A_NORMAL;
        const Glyph& glyph = glyphs[cell.ch];
        std::array<wchar_t, 2> text = {glyph.ch, L'\0'};
        if (st.invisible) {
            text[0] = L' ';
        } else {
            a |= glyph.attrs;
            if (st.bold) {
                a |= A_BOLD;
            }
            if (st.blink) {
                a |= A_BLINK;
            }
            if (st.underline) {
                a |= A_UNDERLINE;
            }
        }
        if (st.reverse) {
            a |= A_REVERSE; // a hidden text on a marked background still shows the mark
        }
        const int pair = colourPair(st.fg, st.bg, depth);
        if (pair > 0 && !pairsMade[static_cast<std::size_t>(pair)]) {
            // A pair is made when first drawn with: making one looks through the whole screen
            // for cells of it, and a screen uses a handful of the pairs.
            init_pair(static_cast<short>(pair), static_cast<short>(st.fg),
                      static_cast<short>(st.bg));
            pairsMade.set(static_cast<std::size_t>(pair));
        }
        cchar_t cc{};
        setcchar(&cc, text.data(), a, static_cast<short>(pair), nullptr);
        return cc;
    }
    void drawCell(int row, int col, Cell cell, const CellStyle& st) {
        const cchar_t cc = screenChar(cell, st);
        mvwadd_wch(stdscr, row, col, &cc);
    }

    void setVisibility(int visibility) {
        if (cursorVisibility == -1) {
            curs_set(0); // ncurses' own notion may be stale: from hidden, the show is sent
        }
        if (visibility != 0 && cursorVisibility != 1) {
            // Visible first, on every terminal: under tmux and screen cvvis alone does not
            // show a hidden cursor, cnorm does. It may also reset the shape.
            curs_set(1);
            cursorVisibility = 1;
            cursorShape = -1;
        }
        if (visibility != cursorVisibility) {
            curs_set(visibility);
            cursorVisibility = visibility;
        }
    }

    // Insert and overwrite as two shapes where the terminal can show them: DECSCUSR through Ss,
    // else cvvis for the block where the entry has one; the INS/OVR indicator says it anyway.
    void placeCursor(const CursorState& c) {
        const CursorLook look = cursorLook(c);
        if (look == CursorLook::Hidden) {
            setVisibility(0);
        } else if (!shapeCap.empty()) {
            setVisibility(1);
            const int style = cursorStyle(look);
            if (style != cursorShape) {
                const char* bytes = tiparm(shapeCap.c_str(), style);
                if (bytes != nullptr) {
                    shapeToSend = bytes; // after the update, which shows the cursor
                }
                cursorShape = style;
            }
        } else {
            setVisibility(look == CursorLook::Block && !capability("cvvis").empty() ? 2 : 1);
        }
        // A hidden cursor may stay wherever the update left it: no moves to send.
        leaveok(stdscr, look == CursorLook::Hidden ? TRUE : FALSE);
        const int row = std::clamp(c.row, 1, kScreenRows) - 1;
        const int col = std::clamp(c.col, 1, kScreenCols) - 1;
        wmove(stdscr, rowOffset + row, colOffset + col);
    }

    bool changed(int i) const {
        const auto k = static_cast<std::size_t>(i);
        return !shown || (*shown)[k] != latest[k];
    }

    // A blank's foreground never shows, so it takes the pen of the text it stands beside:
    // the terminal is then not sent a colour change for a cell that looks the same either way.
    static bool plainBlank(Cell c, const CellStyle& st) {
        return (c.ch == ' ' || c.ch == 0 || c.ch == 255) && !st.reverse && !st.underline &&
               !st.invisible;
    }
    static void takePen(CellStyle& blank, const CellStyle& from) {
        if (from.bg == blank.bg && !from.reverse && !from.underline && !from.invisible) {
            blank.fg = from.fg;
            blank.bold = from.bold;
            blank.blink = from.blink;
        }
    }

    // The changed cells go to ncurses a run at a time: every glyph takes one cell, so the runs
    // are copied as they are, without the per-character work of adding them one by one. A
    // row's cells repeat, so a cell like the one before it reuses its ncurses form.
    void drawChanged() {
        std::array<cchar_t, kScreenCols> run{};
        for (int row = 0; row < kScreenRows; ++row) {
            CellStyle pen; // the style of the cell drawn just before, on this row
            bool havePen = false;
            int runStart = -1;
            Cell lastCell{};
            CellStyle lastStyle;
            cchar_t lastChar{};
            bool haveLast = false;
            const auto endRun = [&](int col) {
                if (runStart >= 0) {
                    mvwadd_wchnstr(stdscr, rowOffset + row, colOffset + runStart,
                                   run.data() + runStart, col - runStart);
                    runStart = -1;
                }
            };
            for (int col = 0; col < kScreenCols; ++col) {
                const int i = (row * kScreenCols) + col;
                if (!changed(i)) {
                    havePen = false;
                    endRun(col);
                    continue;
                }
                const Cell cell = latest[static_cast<std::size_t>(i)];
                CellStyle st = styles[cell.attr];
                if (plainBlank(cell, st)) {
                    if (havePen) {
                        takePen(st, pen);
                    } else {
                        // Leading blanks take the pen of the text that follows them.
                        for (int j = i + 1; j % kScreenCols != 0 && changed(j); ++j) {
                            const Cell next = latest[static_cast<std::size_t>(j)];
                            const CellStyle& ns = styles[next.attr];
                            if (!plainBlank(next, ns)) {
                                takePen(st, ns);
                                break;
                            }
                        }
                    }
                }
                if (runStart < 0) {
                    runStart = col;
                }
                if (!haveLast || cell != lastCell || st != lastStyle) {
                    lastChar = screenChar(cell, st);
                    lastCell = cell;
                    lastStyle = st;
                    haveLast = true;
                }
                run[static_cast<std::size_t>(col)] = lastChar;
                pen = st;
                havePen = true;
            }
            endRun(kScreenCols);
        }
        shown = latest;
        placeCursor(latestCursor);
        wnoutrefresh(stdscr);
        doupdate();
        send(shapeToSend);
        shapeToSend.clear();
    }

    // The rows that matter on a viewer's screen: down to the last one that shows anything
    // or holds the cursor.
    int contentRows() const {
        int rows = latestCursor.visible ? std::clamp(latestCursor.row, 1, kScreenRows) : 1;
        for (int r = kScreenRows; r > rows; --r) {
            for (int c = 0; c < kScreenCols; ++c) {
                const Cell cell = latest[(static_cast<std::size_t>(r - 1) * kScreenCols) +
                                         static_cast<std::size_t>(c)];
                const bool blank = cell.ch == ' ' || cell.ch == 0 || cell.ch == 255;
                if (!blank || (cell.attr & 0x70) != 0) {
                    return r;
                }
            }
        }
        return rows;
    }

    // The part of the picture the viewer shows now, with a last row saying which rows they
    // are when there are more parts.
    void drawPart() {
        partTops = screenParts(contentRows(), LINES);
        part = std::min(part, partTops.size() - 1);
        const bool several = partTops.size() > 1;
        const int rows = several ? LINES - 1 : std::min(LINES, kScreenRows);
        const int top = partTops[part];
        werase(stdscr);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < kScreenCols; ++c) {
                const Cell cell = latest[(static_cast<std::size_t>(top + r) * kScreenCols) +
                                         static_cast<std::size_t>(c)];
                drawCell(r, colOffset + c, cell, styles[cell.attr]);
            }
        }
        if (several) {
            std::string note = "-- rows " + std::to_string(top + 1) + "-" +
                               std::to_string(top + rows) + " of " +
                               std::to_string(partTops.back() + rows);
            note += part + 1 < partTops.size() ? ": any key for the rest --" : " --";
            wattr_set(stdscr, A_REVERSE, 0, nullptr);
            mvwaddnstr(stdscr, LINES - 1, colOffset, note.c_str(), -1);
            wattr_set(stdscr, A_NORMAL, 0, nullptr);
        }
        CursorState cursor = latestCursor;
        cursor.row -= top;
        if (cursor.row < 1 || cursor.row > rows) {
            cursor.visible = false;
        }
        const int keepRow = rowOffset;
        rowOffset = 0;
        placeCursor(cursor);
        rowOffset = keepRow;
        shown.reset(); // leaving the parts, the whole picture goes again
        wnoutrefresh(stdscr);
        doupdate();
    }

    void showTooSmall() {
        werase(stdscr);
        wattr_set(stdscr, A_NORMAL, 0, nullptr);
        const std::string first = options.shortScreenInParts
                                      ? "This program needs a screen of 80 columns."
                                      : "This program needs a screen of 80 columns by 25 rows.";
        const std::string second = "This terminal has " + std::to_string(COLS) + " columns by " +
                                   std::to_string(LINES) + " rows: please enlarge it.";
        const std::string third = "Press q or Esc to leave.";
        mvwaddnstr(stdscr, 0, 0, first.c_str(), -1);
        const int middle = std::max(LINES / 2, 1);
        mvwaddnstr(stdscr, middle, 0, second.c_str(), -1);
        mvwaddnstr(stdscr, std::min(middle + 2, LINES - 1), 0, third.c_str(), -1);
        wnoutrefresh(stdscr);
        doupdate();
        shown.reset();
    }

    // Input is gone for good when the terminal hung up or the stream reached its end.
    bool inputClosed() const {
        pollfd p{fileno(in), POLLIN, 0};
        if (::poll(&p, 1, 0) < 0) {
            return errno != EINTR;
        }
        return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    }

    // Blocks while the terminal is below 80 x 25; q or Esc leave, and Ctrl+C and the like
    // still end the program.
    void waitForSize() {
        if (!tooSmall()) {
            return;
        }
        while (tooSmall()) {
            showTooSmall();
            wtimeout(stdscr, -1);
            errno = 0;
            const int r = wgetch(stdscr);
            if (r == ERR && errno != EINTR) {
                throw InputClosed();
            }
            if (r == 'q' || r == 'Q' || r == 27) {
                throw LeftWhileTooSmall();
            }
        }
        repaint();
    }

    void repaint() {
        lookUpModes();         // the scrolling region follows the terminal's size
        prepareRestoreBytes(); // and so does the bottom row
        placePicture();
        wclear(stdscr); // the cells around the picture in the terminal's own colours
        shown.reset();
        if (haveLatest && inParts()) {
            drawPart();
        } else if (haveLatest) {
            drawChanged();
        } else {
            wnoutrefresh(stdscr);
            doupdate();
        }
    }

    void prepareRestoreBytes() {
        RestoreBlock& b = restoreBlock();
        std::string bytes;
        const std::string cup = capability("cup");
        if (!cup.empty()) {
            const char* moved = tiparm(cup.c_str(), LINES - 1, 0);
            if (moved != nullptr) {
                bytes += moved;
            }
        }
        bytes += modes;
        bytes += capability("cnorm");
        bytes += shapeReset;
        bytes += pasteOff;
        bytes += capability("rmkx");
        bytes += capability("rmcup");
        b.length = std::min(bytes.size(), b.bytes.size());
        std::memcpy(b.bytes.data(), bytes.data(), b.length);
    }

    // Taken before ncurses puts in handlers of its own, so that the program's own come back.
    void rememberSignals() {
        for (std::size_t i = 0; i < kHandledSignals.size(); ++i) {
            sigaction(kHandledSignals[i], nullptr, &previous[i]);
        }
        signalsRemembered = true;
    }

    void installSignals() {
        for (const int sig : kHandledSignals) {
            struct sigaction sa {};
            sa.sa_handler = restoreAndReraise;
            sigemptyset(&sa.sa_mask);
            sa.sa_flags = SA_RESETHAND | SA_NODEFER;
            sigaction(sig, &sa, nullptr);
        }
    }

    void removeSignals() {
        if (!signalsRemembered) {
            return;
        }
        for (std::size_t i = 0; i < kHandledSignals.size(); ++i) {
            sigaction(kHandledSignals[i], &previous[i], nullptr);
        }
        signalsRemembered = false;
    }

    void setUpColours() {
        if (options.brightBackgrounds) {
            blinkBit = BlinkBit::Steady; // unless the terminal has the colours, below
        }
        if (options.forceMonochrome || !has_colors()) {
            return;
        }
        start_color();
        if (COLORS >= 16 && COLOR_PAIRS > 128) {
            depth = ColourDepth::Sixteen;
        } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
            depth = ColourDepth::Eight;
        } else {
            return;
        }
        if (colourPair(COLOR_WHITE, COLOR_BLACK, depth) == 0) {
            assume_default_colors(COLOR_WHITE, COLOR_BLACK);
        } else {
            use_default_colors(); // pair 0 unused: its reset is then the short one
        }
        if (options.brightBackgrounds && depth == ColourDepth::Sixteen && COLOR_PAIRS > 256) {
            blinkBit = BlinkBit::BrightBackground;
        }
    }

    // ncurses has waited for a sequence after Esc already; what it holds now came with the
    // Esc. Nothing: the Esc key. "[" or "O": a sequence the terminfo entry does not know,
    // swallowed whole rather than read as Esc and litter. A byte of a character outside ASCII
    // (Alt with it, or a byte that is no character): no key the PC had, swallowed with the
    // rest of its character. Anything else: Alt with that key.
    int afterEscape() {
        wtimeout(stdscr, 0);
        int next = wgetch(stdscr);
        if (next == ERR) {
            return 27;
        }
        if (next > 0xFF) {
            return kNoKey; // Alt with a function key: none the programs know
        }
        if (next == '[') {
            // Parameters and intermediates up to the final byte, 0x40..0x7E.
            for (int i = 0; i < 32; ++i) {
                next = wgetch(stdscr);
                if (next == ERR || (next >= 0x40 && next <= 0x7E)) {
                    break;
                }
            }
            return kNoKey;
        }
        if (next == 'O') {
            (void)wgetch(stdscr);
            return kNoKey;
        }
        if (next == 27) {
            ungetch(27); // two presses of Esc
            return 27;
        }
        if (next >= 0x80) {
            Utf8Decoder rest;
            (void)rest.feed(static_cast<std::uint8_t>(next));
            while (utf8 && rest.pending()) {
                next = wgetch(stdscr);
                if (next == ERR) {
                    break;
                }
                if (next > 0xFF || !rest.continues(static_cast<std::uint8_t>(next))) {
                    ungetch(next); // the start of the next key
                    break;
                }
                (void)rest.feed(static_cast<std::uint8_t>(next));
            }
            return kNoKey;
        }
        return pcKeyFromAltChar(static_cast<char32_t>(next));
    }

    // A typed byte as a key: through the UTF-8 decoder, or in another locale's character set
    // as its single byte. kNoKey while a character is under way or for a byte that is none.
    int keyFromByte(std::uint8_t byte) {
        if (!utf8) {
            const std::wint_t wc = ::btowc(byte);
            return wc == WEOF ? kNoKey : pcKeyFromChar(static_cast<char32_t>(wc));
        }
        const std::optional<char32_t> c = typed.feed(byte);
        return c ? pcKeyFromChar(*c) : kNoKey;
    }

    // The rest of a paste straight from the terminal, a buffer at a time, up to its end mark:
    // ncurses reads a byte at a time and looks each up as the start of a key. The last bytes
    // the terminal has sent are read one at a time, so that the keys after the mark stay for
    // ncurses to decode; should more than those follow the mark in a buffer (a person cannot
    // type so fast), they go back to ncurses as they are, escape sequences as single keys.
    void skipPaste(int quietMs) {
        static constexpr std::string_view kEnd = "\033[201~";
        static constexpr int kLeftForLast = 32;
        static constexpr std::size_t kGivenBack = 64; // about what ncurses' queue holds
        typed.reset();
        const int fd = fileno(in);
        std::vector<char> buffer(std::size_t{64} * 1024);
        std::string tail; // the last bytes read, for a mark split between two reads
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, quietMs);
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            if (ready <= 0 || (p.revents & POLLIN) == 0) {
                return; // quiet, or the input gone, which the next read of a key finds
            }
            int waiting = 0;
            if (::ioctl(fd, FIONREAD, &waiting) != 0) {
                waiting = 0;
            }
            const std::size_t want =
                waiting > kLeftForLast
                    ? std::min(buffer.size(), static_cast<std::size_t>(waiting - kLeftForLast))
                    : 1;
            const ssize_t n = ::read(fd, buffer.data(), want);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
                continue;
            }
            if (n <= 0) {
                return;
            }
            const std::string_view chunk(buffer.data(), static_cast<std::size_t>(n));
            const std::string seam = tail + std::string(chunk.substr(0, kEnd.size() - 1));
            std::size_t after = std::string_view::npos;
            if (const std::size_t at = seam.find(kEnd); at != std::string::npos) {
                after = at + kEnd.size() - tail.size();
            } else if (const std::size_t inside = chunk.find(kEnd);
                       inside != std::string_view::npos) {
                after = inside + kEnd.size();
            }
            if (after != std::string_view::npos) {
                const std::string_view rest = chunk.substr(after, kGivenBack);
                for (auto c = rest.rbegin(); c != rest.rend(); ++c) {
                    (void)ungetch(static_cast<unsigned char>(*c));
                }
                return;
            }
            const std::size_t keep = kEnd.size() - 1;
            tail.append(chunk.substr(chunk.size() - std::min(chunk.size(), keep)));
            tail.erase(0, tail.size() - std::min(tail.size(), keep));
        }
    }

    // Sent straight to the terminal, after what ncurses has sent already.
    void send(const std::string& bytes) const {
        if (!bytes.empty()) {
            (void)std::fputs(bytes.c_str(), out);
            (void)std::fflush(out);
        }
    }

    // What the program set for itself goes before the terminal is another's: the user's own
    // cursor shape, pastes unmarked.
    void handOver() const { send(shapeReset + pasteOff); }

    void lookUpModes() {
        ModeStrings m;
        m.sgr0 = capability("sgr0");
        m.enacs = capability("enacs");
        m.rmacs = capability("rmacs");
        m.rmir = capability("rmir");
        m.smam = capability("smam");
        m.rmam = capability("rmam");
        const std::string csr = capability("csr");
        if (!csr.empty()) {
            const char* whole = tiparm(csr.c_str(), 0, LINES - 1);
            if (whole != nullptr) {
                m.csr = whole;
            }
        }
        m.autoMargins = tigetflag("am") > 0;
        m.ansi = capability("cup").starts_with("\033[");
        m.mouse = !capability("kmous").empty() || !capability("XM").empty();
        modes = programModes(m);
        modesKeepingCursor = programModes(m, true);
        originOff = originModeOff(m);
        shapeCap = capability("Ss");
        shapeReset = capability("Se");
        pasteOn = capability("BE");
        pasteOff = capability("BD");
        if (pasteOn.empty() || pasteOff.empty()) {
            // Few entries name it (screen's, linux's and vt100's do not), though the terminals
            // and emulators that run them mostly take it; a terminal of the DEC family that
            // does not know the mode passes over it.
            pasteOn = m.ansi ? "\033[?2004h" : "";
            pasteOff = m.ansi ? "\033[?2004l" : "";
        }
    }

    void takeBack(bool screenKept);

    // The terminal's size as it is now. A resize while a child ran in a process group of its
    // own (a shell with job control) sent this program no signal, so ncurses knows nothing of it.
    void followTerminalSize() const {
        winsize size{};
        if (::ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
            is_term_resized(size.ws_row, size.ws_col)) {
            (void)resize_term(size.ws_row, size.ws_col);
        }
    }

    void shutDown() {
        removeSignals();
        restoreBlock().active = 0;
        send(modes);
        handOver();
        endwin();
        delscreen(screen);
        screen = nullptr;
    }

    void teachKeys() {
        for (const KeySequence& k : extraKeySequences()) {
            const std::string seq(k.sequence);
            if (k.always || key_defined(seq.c_str()) == 0) {
                define_key(seq.c_str(), k.code);
            }
        }
    }
};

TerminalBackend::TerminalBackend(TerminalOptions options) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.options = std::move(options);
    s.in = s.options.input != nullptr ? s.options.input : stdin;
    s.out = s.options.output != nullptr ? s.options.output : stdout;
    s.tonesAsBell = s.options.tonesAsBell;

    // The character type decides the bytes the glyphs are sent as. Only the character type:
    // numbers, messages and sorting stay as the C library starts them, the same on every
    // machine.
    (void)std::setlocale(LC_CTYPE, "");
    s.utf8 = localeIsUtf8();

    RestoreBlock& b = restoreBlock();
    b.inFd = fileno(s.in);
    b.outFd = fileno(s.out);
    b.haveTermios = ::tcgetattr(b.inFd, &b.shellModes) == 0;

    if (s.options.handleSignals) {
        s.rememberSignals();
    }
    const char* term = s.options.termType.empty() ? nullptr : s.options.termType.c_str();
    s.screen = newterm(term, s.out, s.in);
    if (s.screen == nullptr) {
        s.removeSignals();
        const char* name = term != nullptr ? term : std::getenv("TERM");
        throw std::runtime_error(std::string("cannot use the terminal of type \"") +
                                 (name != nullptr ? name : "") + "\"");
    }
    set_term(s.screen);
    if (capability("cup").empty()) {
        // Without cursor addressing there is no way to place a cell.
        endwin();
        delscreen(s.screen);
        s.removeSignals();
        const char* name = term != nullptr ? term : std::getenv("TERM");
        throw std::runtime_error(std::string("the terminal of type \"") +
                                 (name != nullptr ? name : "") + "\" cannot place the cursor");
    }
    // Until its screen has once been left and taken back, ncurses writes each cursor move of an
    // update on its own, some sixty writes for the opening screen; after that an update goes out
    // in one write. Done before the colours are set up, taking the screen back sends no palette
    // reset, which would undo a palette the user had set.
    endwin();
    doupdate();
    cbreak();
    noecho();
    nonl();
    // Ctrl+S and Ctrl+Q are keys of the PC, not a halt of the output; Ctrl+C stays a signal.
    termios modes{};
    if (::tcgetattr(fileno(s.in), &modes) == 0) {
        modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
        modes.c_lflag &= ~static_cast<tcflag_t>(IEXTEN); // Ctrl+V and Ctrl+O too
        (void)::tcsetattr(fileno(s.in), TCSANOW, &modes);
        def_prog_mode();
    }
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    scrollok(stdscr, FALSE);
    set_escdelay(25); // Esc is a key of its own here, not only the start of a sequence
    // An update goes out whole: no look for typed keys between its lines, which costs a
    // flush and a poll for each line and leaves half pictures behind a burst of keys.
    typeahead(-1);
    s.setUpColours();
    for (std::size_t a = 0; a < s.styles.size(); ++a) {
        s.styles[a] = cellStyle(static_cast<std::uint8_t>(a), s.depth, s.blinkBit);
    }
    s.teachKeys();
    s.glyphs = screenGlyphs(s.utf8);
    s.placePicture();
    s.lookUpModes();
    s.send(s.modes + s.pasteOn);

    s.prepareRestoreBytes();
    b.active = 1;
    if (s.options.handleSignals) {
        static const bool registered = std::atexit(restoreAtExit) == 0;
        (void)registered;
        s.installSignals();
    }
    try {
        s.waitForSize();
    } catch (...) {
        s.shutDown(); // no destructor runs for a backend that was never made
        throw;
    }
}

TerminalBackend::~TerminalBackend() {
    state_->shutDown();
}

int TerminalBackend::videoMode() const {
    return state_->depth == ColourDepth::Mono ? 7 : 3;
}

ColourDepth TerminalBackend::colourDepth() const {
    return state_->depth;
}

bool TerminalBackend::utf8() const {
    return state_->utf8;
}

void TerminalBackend::present(const CellGrid& cells, const CursorState& cursor) {
    State& s = *state_;
    s.latest = cells;
    s.latestCursor = cursor;
    s.haveLatest = true;
    if (s.tooSmall()) {
        s.waitForSize(); // draws the latest picture once the terminal is large enough
        return;
    }
    if (s.inParts()) {
        s.part = 0; // a new picture starts at its top
        s.drawPart();
        return;
    }
    s.drawChanged();
}

void TerminalBackend::repaintAll() {
    state_->repaint();
}

void TerminalBackend::suspend() {
    restoreBlock().active = 0; // the child owns the terminal meanwhile
    state_->handOver();
    endwin();
}

void TerminalBackend::resume() {
    state_->takeBack(false);
}

void TerminalBackend::State::takeBack(bool screenKept) {
    restoreBlock().active = 1;
    // Whatever modes the child left, before a single cell is drawn. Where the first update
    // enters the alternate screen again, the cursor it saves for the user's screen stays where
    // the child left it: origin mode waits for the alternate screen, where the whole screen is
    // drawn with a full scrolling region (in which origin mode places nothing elsewhere).
    followTerminalSize();
    send((screenKept ? modes : modesKeepingCursor) + pasteOn);
    cursorVisibility = -1; // the child may have changed it
    cursorShape = -1;
    repaint(); // the first update takes the terminal back
    if (!screenKept && !originOff.empty()) {
        // Origin mode off puts the cursor in the top-left corner. ncurses is sent there first,
        // so that what it believes of the cursor holds when the program's cursor goes back.
        leaveok(stdscr, FALSE);
        wmove(stdscr, 0, 0);
        wnoutrefresh(stdscr);
        doupdate();
        send(originOff);
        placeCursor(latestCursor);
        wnoutrefresh(stdscr);
        doupdate();
        send(shapeToSend);
        shapeToSend.clear();
    }
    waitForSize();
}

void TerminalBackend::lendTerminal(bool keepPicture) {
    State& s = *state_;
    if (!keepPicture) {
        suspend();
        s.lentKeepingPicture = false;
        return;
    }
    if (s.rowOffset != 0 || s.colOffset != 0) {
        // On a larger terminal the child has it as on 80 x 25: the picture moves to the corner,
        // so that the child's lines start at the left edge below it, not inside a picture in
        // the middle. Taking the terminal back centres it again.
        s.rowOffset = 0;
        s.colOffset = 0;
        wclear(stdscr);
        s.shown.reset();
        s.drawChanged();
    }
    restoreBlock().active = 0;
    s.handOver();
    // Without endwin the alternate screen, and with it the picture, stays.
    for (const char* cap : {"sgr0", "cnorm", "rmkx"}) {
        const std::string bytes = capability(cap);
        if (!bytes.empty()) {
            (void)std::fputs(bytes.c_str(), s.out);
        }
    }
    (void)std::fflush(s.out);
    reset_shell_mode();
    s.lentKeepingPicture = true;
}

void TerminalBackend::takeTerminalBack() {
    State& s = *state_;
    if (!s.lentKeepingPicture) {
        resume();
        return;
    }
    s.lentKeepingPicture = false;
    reset_prog_mode();
    const std::string keypadOn = capability("smkx");
    if (!keypadOn.empty()) {
        (void)std::fputs(keypadOn.c_str(), s.out);
        (void)std::fflush(s.out);
    }
    s.takeBack(true);
}

int TerminalBackend::readKey(int timeoutMs) {
    State& s = *state_;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        int wait = -1;
        if (timeoutMs >= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            wait = static_cast<int>(std::max<long long>(left.count(), 0));
        }
        wtimeout(stdscr, wait);
        errno = 0;
        const auto started = Clock::now();
        // Bytes one at a time, decoded here: ncurses' own decoding would hold up the keys after
        // a byte that is no character, or report it as an error like the end of input.
        const int r = wgetch(stdscr);
        if (r == ERR) {
            if (errno == EINTR) {
                continue;
            }
            const bool early =
                wait > 0 && Clock::now() - started < std::chrono::milliseconds(wait / 2);
            // A wait that cannot end in a key, or ends long before its time, means the input
            // is gone rather than quiet.
            if (wait < 0 || early || s.inputClosed()) {
                throw InputClosed();
            }
            return kNoKey;
        }
        int key = kNoKey;
        if (r > 0xFF) {
            s.typed.reset();
            if (r == KEY_RESIZE) {
                if (s.tooSmall()) {
                    s.waitForSize();
                } else {
                    s.repaint();
                }
                continue;
            }
            key = pcKeyFromCurses(r);
            if (key == kNoKey && r > KEY_MAX) {
                const char* name = keyname(r);
                if (name != nullptr) {
                    key = pcKeyFromKeyName(name);
                }
            }
        } else if (r == 27) {
            s.typed.reset();
            key = s.afterEscape();
        } else {
            key = s.keyFromByte(static_cast<std::uint8_t>(r));
        }
        if (key != kNoKey && s.inParts() && s.part + 1 < s.partTops.size()) {
            ++s.part; // the key shows the rest of the picture; the program waits on
            s.drawPart();
            continue;
        }
        if (key != kNoKey) {
            return key;
        }
        if (timeoutMs >= 0 && Clock::now() >= deadline) {
            return kNoKey;
        }
    }
}

void TerminalBackend::skipPaste(int quietMs) {
    state_->skipPaste(quietMs);
}

bool TerminalBackend::speakerOn() const {
    return state_->tonesAsBell;
}

void TerminalBackend::tone(int hz, double ticks) {
    if (state_->tonesAsBell && hz >= 20 && ticks > 0.0) {
        beep();
    }
}

void TerminalBackend::bell() {
    beep();
}

void TerminalBackend::pause(int ms) {
    doupdate();
    if (ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

double TerminalBackend::timeOfDay() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const auto sinceEpoch = now.time_since_epoch();
    const double fraction = std::chrono::duration<double>(
                                sinceEpoch - std::chrono::floor<std::chrono::seconds>(sinceEpoch))
                                .count();
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

} // namespace platform::terminal
