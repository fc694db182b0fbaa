// The narrow seam between the emulated PC and the world: present the screen, read a key,
// make a sound, wait. The terminal backend (ncursesw) and the headless backend (tests)
// implement it; everything above is testable without a terminal.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>

namespace platform {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;

// One text-mode cell as video memory holds it.
struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// Row-major, row 1 column 1 first.
using CellGrid = std::array<Cell, kScreenRows * kScreenCols>;

struct CursorState {
    int row = 1; // 1-based
    int col = 1;
    bool visible = true;
    int startLine = 6; // scan lines of the cursor shape, as the BIOS sets them
    int endLine = 7;
    friend bool operator==(const CursorState&, const CursorState&) = default;
};

// Keys as readKey delivers them: 0..255 a plain code, kExtendedKey + scan code an extended
// key (the PC's two-character 0, scan sequence).
inline constexpr int kExtendedKey = 0x100;
inline constexpr int kNoKey = -1;

// Text the user pasted (where the terminal marks it) arrives between these two marks, its
// characters as keys in between, so that a field can take it as typing and nothing else acts
// on it.
inline constexpr int kPasteBegin = kExtendedKey + 0x100;
inline constexpr int kPasteEnd = kPasteBegin + 1;

// A character typed or pasted that code page 437 lacks: no key the programs act on, though a
// field refuses it as it refuses any key it does not take.
inline constexpr int kNotInCodePage = kPasteEnd + 1;

// Thrown by readKey when no key can ever come again (script exhausted, terminal closed), so a
// program under test stops instead of hanging.
class InputClosed : public std::runtime_error {
public:
    InputClosed() : std::runtime_error("no more keyboard input") {}
};

class Backend {
public:
    virtual ~Backend() = default;

    // 3 for colour, 7 for monochrome.
    virtual int videoMode() const = 0;

    // Shows the screen; only what changed since the last call needs to travel.
    virtual void present(const CellGrid& cells, const CursorState& cursor) = 0;

    // Next key within timeoutMs (negative: wait as long as it takes); kNoKey when none came.
    virtual int readKey(int timeoutMs) = 0;

    // A speaker tone of `hz` for `ticks` clock ticks (18.2 a second; fractions occur: the refusal
    // beep is two half-tick tones); the caller does not wait.
    virtual void tone(int hz, double ticks) = 0;

    // The refusal beep's signal. Its tones follow as refusalTone.
    virtual void bell() = 0;

    // A tone of the refusal beep, after its bell: a backend that rings the bell for tones keeps
    // quiet for these, so one refusal gives one signal.
    virtual void refusalTone(int hz, double ticks) { tone(hz, ticks); }

    // Whether tones are heard. A tone nobody hears takes no time: the caller waits for a tone
    // only while this holds.
    virtual bool speakerOn() const { return true; }

    // Passes over the rest of a paste, its end mark included: what a field does not take is
    // not read key by key. A terminal that never sends the mark gives the keyboard back after
    // `quietMs` without input.
    virtual void skipPaste(int quietMs) {
        for (;;) {
            const int key = readKey(quietMs);
            if (key == kNoKey || key == kPasteEnd) {
                return;
            }
        }
    }

    // Waits `ms` milliseconds (recorded, not waited, by the headless backend).
    virtual void pause(int ms) = 0;

    // Seconds since midnight, for seeding.
    virtual double timeOfDay() = 0;
};

} // namespace platform
