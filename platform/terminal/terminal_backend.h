// The emulated PC on a real terminal through ncursesw: cells as CP437 glyphs in the PC colours,
// keys decoded into the PC's codes. One backend at a time per process (the terminal is one).
// It joins rooms of its own: the display (terminal_display), the keyboard (terminal_input),
// the modes it sends (terminal_modes), the ways out and resizes (terminal_signals) and the
// terminfo entry's strings (terminfo); this one lends the terminal and takes it back.
//
// The terminal comes back as it was on every way out: destruction, exit(), Ctrl+C (SIGINT),
// SIGTERM, SIGQUIT, a closed terminal (SIGHUP) and crash signals (SIGSEGV, SIGABRT, SIGBUS,
// SIGFPE, SIGILL), after which the signal is raised again with its default action. Input that
// has gone for good makes readKey (and a wait for a larger terminal) throw InputClosed.
//
// The speaker: the refusal beep is the terminal bell, rung once (its own tones are silent);
// every other tone is silent, and takes no time, unless the option `tonesAsBell` is set (each
// program takes it from its environment), which rings the bell for each tone and keeps the
// tones' timing (keys typed meanwhile wait their turn).
//
// Pastes are marked (bracketed paste) where the terminfo entry says the terminal takes it
// (BE, BD), and on every terminal of the DEC family, whose entries seldom say; the marks
// arrive as kPasteBegin and kPasteEnd, and a paste's rest is passed over a buffer at a time. A
// child program gets the terminal without them, and with the user's own cursor shape; when it gives
// the terminal back, the modes it may have left (character set, insert, origin, scrolling region,
// autowrap, mouse, renditions) are put right before the screen is sent anew, and again when the
// program ends.
//
// A terminal smaller than 80 x 25 shows a message and the program waits until it is enlarged
// or the user leaves; at the start, one that takes xterm's window-size request is first asked
// for the size the program needs, and given its own back on the way out; a larger one shows the
// picture in its middle, the cells around it in the terminal's own colours. A terminal without
// colours (or too few colour pairs) runs as video mode 7. The glyphs follow the locale: UTF-8 where
// its character set is UTF-8, else the terminal's line-drawing set and ASCII stand-ins.
#pragma once

#include "platform/backend.h"
#include "platform/child_program.h"
#include "platform/terminal/terminal_mapping.h"

#include <cstdio>
#include <memory>
#include <string>

namespace platform::terminal {

struct TerminalOptions {
    std::FILE* input = nullptr;  // null: stdin
    std::FILE* output = nullptr; // null: stdout
    std::string termType;        // empty: $TERM
    bool handleSignals = true;   // off for a backend on a terminal of its own, as in a benchmark
    bool tonesAsBell = false;
    bool forceMonochrome = false;
    // iCE colours: the blink bit as a bright background where the terminal has sixteen
    // background colours; elsewhere the plain background, not blinking.
    bool brightBackgrounds = false;
    // A viewer: on a terminal of 80 columns but fewer than 25 rows each picture is shown in
    // parts, the rest after a key, instead of waiting for a larger terminal.
    bool shortScreenInParts = false;
};

// The user left at the request to enlarge the terminal (q or Esc): the program ends as it
// does when its input is gone.
class LeftWhileTooSmall : public InputClosed {};

class TerminalBackend final : public Backend, public TerminalLender {
public:
    // Throws std::runtime_error for a terminal type that is unknown or cannot place the cursor.
    explicit TerminalBackend(TerminalOptions options = {});
    ~TerminalBackend() override;
    TerminalBackend(const TerminalBackend&) = delete;
    TerminalBackend& operator=(const TerminalBackend&) = delete;

    int videoMode() const override;
    void present(const CellGrid& cells, const CursorState& cursor) override;
    int readKey(int timeoutMs) override;
    void tone(int hz, double ticks) override;
    void bell() override;
    void refusalTone(int /*hz*/, double /*ticks*/) override {}
    bool speakerOn() const override;
    void skipPaste(int quietMs) override;
    void pause(int ms) override;
    double timeOfDay() override;

    // Sends the whole screen again, as when the terminal's picture was lost.
    void repaintAll();

    // Hands the terminal over as the shell had it, for a child program (the command
    // interpreter, the editor), and takes it back afterwards with the screen drawn again.
    void suspend();
    void resume();

    // The same for a child that writes below a picture the program leaves on the screen (the
    // DOS shell under its header): the terminal's modes go back to the shell's, with a visible
    // cursor where the program put it and plain colours, but the picture stays.
    void lendTerminal(bool keepPicture) override;
    void takeTerminalBack() override;

    ColourDepth colourDepth() const;
    // Whether text for the terminal goes as UTF-8 (see terminalText).
    bool utf8() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace platform::terminal
