// The keyboard: the bytes the terminal sends read through ncurses and decoded into the PC's
// keys (function keys by the terminfo entry and the sequences taught to it, Esc and Alt, UTF-8
// or the locale's characters as CP437 bytes), a paste's rest passed over in bulk, and the end
// of input told from a quiet keyboard.
#pragma once

#include "platform/terminal/typed_characters.h"

#include <cstdint>
#include <cstdio>

namespace platform::terminal {

class Input {
public:
    Input(std::FILE* terminal, bool utf8Text) : in(terminal), utf8(utf8Text) {}

    // The sequences ncurses is taught beyond its terminfo entry's.
    void teachKeys();

    // What read() returns besides the PC's keys and kNoKey (bytes that make no key).
    static constexpr int kResized = -100;     // the terminal's size changed
    static constexpr int kQuiet = -101;       // the wait ended without a byte
    static constexpr int kInterrupted = -102; // a signal cut the wait short
    // One key from the terminal within `waitMs` (negative: as long as it takes). Throws
    // InputClosed when input has gone for good.
    int read(int waitMs);

    // The rest of a paste, up to its end mark (see Backend::skipPaste).
    void skipPaste(int quietMs);

private:
    int afterEscape();
    int keyFromByte(std::uint8_t byte);
    bool inputClosed() const;

    std::FILE* in;
    bool utf8;         // typed bytes read as UTF-8, else in the locale's character set
    Utf8Decoder typed; // a typed character whose bytes are still coming
};

} // namespace platform::terminal
