// The terminal's modes as the program needs them, and the cursor's looks: pure functions of
// the strings a terminfo entry holds, so that what each terminal is sent can be checked as a
// table, and the look-up of those strings in the entry of the terminal in hand.
#pragma once

#include "platform/backend.h"

#include <string>
#include <string_view>

namespace platform::terminal {

// The strings of an entry that put a terminal into the program's state; empty where the
// entry has none.
struct ModeStrings {
    std::string sgr0;         // all renditions off
    std::string enacs;        // the character sets as the entry's alternate set wants them
    std::string rmacs;        // back from the alternate set
    std::string rmir;         // insert mode off
    std::string smam;         // autowrap on
    std::string rmam;         // autowrap off
    std::string csr;          // the scrolling region as the whole screen, parameters filled in
    bool autoMargins = false; // the entry draws with autowrap (am)
    bool ansi = false;        // cursor addressing by CSI: the ANSI and DEC family
    bool mouse = false;       // the terminal reports the mouse (kmous, XM)
};

// The bytes that leave a child's modes behind before the whole screen is sent anew: renditions
// reset, the ordinary character set, insert and origin mode off, no scrolling region, autowrap
// as the entry draws, mouse reporting off. The DEC family's own sequences stand in for what
// the entry has no string for. (The entries' reset strings are not sent whole: on xterm and
// tmux they begin with a full reset, which leaves the alternate screen or the palette.)
//
// keepCursor: for a terminal about to enter its alternate screen, which saves the cursor for
// the screen it leaves: the scrolling region goes without moving the cursor, and origin mode,
// which cannot, is left for the alternate screen (originModeOff).
std::string programModes(const ModeStrings& m, bool keepCursor = false);
// Origin mode off, where the terminal has it; the cursor goes to the top-left corner.
std::string originModeOff(const ModeStrings& m);

// The bytes the backend sends for the terminal's modes, looked up in its terminfo entry for a
// screen of `lines` rows (the scrolling region is the whole screen).
struct ModeBytes {
    std::string modes;              // the terminal's modes as the program draws with them
    std::string modesKeepingCursor; // the same before the alternate screen is entered again
    std::string originOff;
    std::string shapeCap;   // Ss: cursor shapes, where the terminal has them
    std::string shapeReset; // Se: the user's own shape back
    // Bracketed paste on and off: BE and BD where the entry names them, else DEC's on every
    // terminal of the DEC family, whose entries seldom say though the terminals and emulators
    // that run them mostly take it (one that does not know the mode passes over it).
    std::string pasteOn;
    std::string pasteOff;
};
ModeBytes lookUpModes(int lines);

// Whether the terminal takes xterm's window operations, among them a request for a size in
// characters (CSI 8 ; rows ; columns t): an entry with the XT flag, or a terminal type of the
// xterm family (VTE and Konsole run as xterm-256color; xterm-mono has no XT). A terminal that
// does not take it (tmux, screen) passes over the request.
bool takesWindowSizeRequest(bool xtFlag, std::string_view termType);
// The request for a window of `rows` x `cols` characters.
std::string windowSizeRequest(int rows, int cols);

// How the cursor looks: hidden, the thin line of overwrite or the tall block of insert (a
// shape of more than half the cell height, as the PC's scan lines give it).
enum class CursorLook { Hidden, Line, Block };
CursorLook cursorLook(const CursorState& c);

// The DECSCUSR style (the Ss capability's parameter) for a visible look: the PC's cursor
// blinks, as a block or as an underline.
int cursorStyle(CursorLook look);

} // namespace platform::terminal
