#include "platform/terminal/terminal_backend.h"

#include "platform/terminal/terminal_display.h"
#include "platform/terminal/terminal_input.h"
#include "platform/terminal/terminal_modes.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/terminfo.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <termios.h>
#include <thread>

#define NCURSES_NOMACROS
#include <curses.h>

namespace platform::terminal {

// The rooms of the backend (display, keyboard, modes, signals) and what passes between them:
// the terminal lent and taken back, a resize, a terminal too small.
struct TerminalBackend::State {
    State(TerminalOptions o, std::FILE* input, std::FILE* output, bool utf8Text)
        : options(std::move(o)), in(input), out(output), utf8(utf8Text),
          display(output,
                  {options.shortScreenInParts, options.brightBackgrounds, options.forceMonochrome}),
          keys(input, utf8Text), tonesAsBell(options.tonesAsBell) {}

    TerminalOptions options;
    std::FILE* in;
    std::FILE* out;
    bool utf8; // the locale is UTF-8: glyphs sent and typed bytes read as UTF-8
    SCREEN* screen = nullptr;
    Display display;
    Input keys;
    ModeBytes modes;
    SignalHandlers signals;
    bool tonesAsBell;
    bool lentKeepingPicture = false;
    std::string termType; // as newterm took it
    // The size the terminal had before the program asked it for a larger one; 0 rows: not
    // asked.
    int shellRows = 0;
    int shellCols = 0;

    // A terminal too small at the start that takes a window-size request is asked for what the
    // program needs before it is asked to be enlarged; a moment's wait for it to follow. Its
    // size goes back on every way out.
    void askForSize() {
        if (!takesWindowSizeRequest(tigetflag("XT") > 0, termType)) {
            return;
        }
        shellRows = LINES;
        shellCols = COLS;
        readModes(); // the way back, for the ways out
        display.send(windowSizeRequest(std::max(LINES, kScreenRows), std::max(COLS, kScreenCols)));
        for (int tries = 0; tries < 10 && display.tooSmall(); ++tries) {
            wtimeout(stdscr, 50);
            const int r = wgetch(stdscr);
            if (r != ERR && r != KEY_RESIZE) {
                (void)ungetch(r); // typed meanwhile: the key waits for its turn
                break;
            }
        }
    }

    // Blocks while the terminal is below 80 x 25; q or Esc leave, and Ctrl+C and the like
    // still end the program.
    void waitForSize() {
        if (!display.tooSmall()) {
            return;
        }
        while (display.tooSmall()) {
            display.showTooSmall();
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
        readModes(); // the scrolling region follows the terminal's size, and so does the
                     // bottom row the terminal is handed back on
        display.redraw();
    }

    // The terminal's modes, and the bytes that hand it back on a way out.
    void readModes() {
        modes = lookUpModes(LINES);
        std::string bytes;
        const std::string cup = capability("cup");
        if (!cup.empty()) {
            const char* moved = tiparm(cup.c_str(), LINES - 1, 0);
            if (moved != nullptr) {
                bytes += moved;
            }
        }
        bytes += modes.modes;
        bytes += capability("cnorm");
        bytes += modes.shapeReset;
        bytes += modes.pasteOff;
        bytes += capability("rmkx");
        bytes += sizeBack();
        bytes += capability("rmcup");
        restore::setBytes(bytes);
    }

    std::string sizeBack() const {
        return shellRows > 0 ? windowSizeRequest(shellRows, shellCols) : std::string();
    }

    // What the program set for itself goes before the terminal is another's: the user's own
    // cursor shape, pastes unmarked.
    void handOver() const { display.send(modes.shapeReset + modes.pasteOff); }

    void takeBack(bool screenKept);

    void shutDown() {
        signals.remove();
        restore::arm(false);
        display.send(modes.modes);
        handOver();
        display.send(sizeBack());
        endwin();
        delscreen(screen);
        screen = nullptr;
    }
};

namespace {

std::string termName(const char* term) {
    const char* name = term != nullptr ? term : std::getenv("TERM");
    return name != nullptr ? name : "";
}

} // namespace

TerminalBackend::TerminalBackend(TerminalOptions options) {
    std::FILE* in = options.input != nullptr ? options.input : stdin;
    std::FILE* out = options.output != nullptr ? options.output : stdout;
    // The character type decides the bytes the glyphs are sent as. Only the character type:
    // numbers, messages and sorting stay as the C library starts them, the same on every
    // machine.
    (void)std::setlocale(LC_CTYPE, "");
    state_ = std::make_unique<State>(std::move(options), in, out, localeIsUtf8());
    State& s = *state_;

    restore::prepare(fileno(s.in), fileno(s.out));
    if (s.options.handleSignals) {
        s.signals.remember();
    }
    const char* term = s.options.termType.empty() ? nullptr : s.options.termType.c_str();
    s.termType = termName(term);
    s.screen = newterm(term, s.out, s.in);
    if (s.screen == nullptr) {
        s.signals.remove();
        throw std::runtime_error("cannot use the terminal of type \"" + termName(term) + "\"");
    }
    set_term(s.screen);
    if (capability("cup").empty()) {
        // Without cursor addressing there is no way to place a cell.
        endwin();
        delscreen(s.screen);
        s.signals.remove();
        throw std::runtime_error("the terminal of type \"" + termName(term) +
                                 "\" cannot place the cursor");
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
    s.keys.teachKeys();
    s.readModes();
    s.display.start(s.utf8, s.modes.shapeCap);
    s.display.send(s.modes.modes + s.modes.pasteOn);

    restore::arm(true);
    if (s.options.handleSignals) {
        restore::atExit();
        s.signals.install();
    }
    try {
        if (s.display.tooSmall()) {
            s.askForSize();
        }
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
    return state_->display.depth == ColourDepth::Mono ? 7 : 3;
}

ColourDepth TerminalBackend::colourDepth() const {
    return state_->display.depth;
}

bool TerminalBackend::utf8() const {
    return state_->utf8;
}

void TerminalBackend::present(const CellGrid& cells, const CursorState& cursor) {
    State& s = *state_;
    s.display.setPicture(cells, cursor);
    if (s.display.tooSmall()) {
        s.waitForSize(); // draws the latest picture once the terminal is large enough
        return;
    }
    if (s.display.inParts()) {
        s.display.drawFirstPart(); // a new picture starts at its top
        return;
    }
    s.display.drawChanged();
}

void TerminalBackend::repaintAll() {
    state_->repaint();
}

void TerminalBackend::suspend() {
    restore::arm(false); // the child owns the terminal meanwhile
    state_->handOver();
    endwin();
}

void TerminalBackend::resume() {
    state_->takeBack(false);
}

void TerminalBackend::State::takeBack(bool screenKept) {
    restore::arm(true);
    followTerminalSize(fileno(out));
    // Whatever modes the child left, before a single cell is drawn. Where the first update
    // enters the alternate screen again, the cursor it saves for the user's screen stays where
    // the child left it: origin mode waits for the alternate screen, where the whole screen is
    // drawn with a full scrolling region (in which origin mode places nothing elsewhere).
    display.send((screenKept ? modes.modes : modes.modesKeepingCursor) + modes.pasteOn);
    display.forgetCursor(); // the child may have changed it
    repaint();              // the first update takes the terminal back
    if (!screenKept && !modes.originOff.empty()) {
        display.homeCursorAround(modes.originOff);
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
    // On a larger terminal the child has it as on 80 x 25: the picture moves to the corner, so
    // that the child's lines start at the left edge below it, not inside a picture in the
    // middle. Taking the terminal back centres it again.
    (void)s.display.moveToCorner();
    restore::arm(false);
    s.handOver();
    // Without endwin the alternate screen, and with it the picture, stays.
    std::string shells;
    for (const char* cap : {"sgr0", "cnorm", "rmkx"}) {
        shells += capability(cap);
    }
    s.display.send(shells);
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
    s.display.send(capability("smkx"));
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
        const int key = s.keys.read(wait);
        if (key == Input::kInterrupted) {
            continue;
        }
        if (key == Input::kQuiet) {
            return kNoKey;
        }
        if (key == Input::kResized) {
            if (s.display.tooSmall()) {
                s.waitForSize();
            } else {
                s.repaint();
            }
            continue;
        }
        // A key on a viewer's picture in parts shows the rest of it; the program waits on.
        if (key != kNoKey && s.display.nextPart()) {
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
    state_->keys.skipPaste(quietMs);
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
