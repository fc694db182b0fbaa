// The emulated PC the programs run on, over a Backend: the 80 x 25 text screen as video
// memory holds it, the cursor and the current colour with DOS-style output at the cursor,
// the keyboard with its function-key traps, the speaker and the clock.
#pragma once

#include "platform/backend.h"
#include "platform/scan_codes.h"

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A key as the programs see it: "" (none), one character, or the two characters 0, scan.
std::string keyText(int key);

// Clock ticks of the PC timer (18.2 a second) as milliseconds.
constexpr double ticksToMs(double ticks) {
    return ticks * 1000.0 / 18.2;
}

class Pc {
public:
    explicit Pc(Backend& backend);
    Pc(const Pc&) = delete;
    Pc& operator=(const Pc&) = delete;

    // Turns the opening animation of windows off (tests of final pictures, slow links).
    bool animateWindows = true;

    Backend& backend() { return backend_; }

    // --- Video memory -------------------------------------------------------------------
    // The mode as the BIOS reports it: 3 colour, 7 monochrome (asked of the backend on
    // every call, never cached).
    int videoMode() const { return backend_.videoMode(); }
    // Columns the BIOS reports; both modes the programs run in have 80.
    static constexpr int columns() { return kScreenCols; }

    // Cells by linear offset from the start of the page, (row - 1) * 80 + (col - 1): text that
    // runs past column 80 continues on the next row. Offsets outside the 25 x 80 page read as a
    // blank in light grey and are not written. Writes show at the next present.
    Cell cell(int offset) const;
    void setCell(int offset, Cell c);
    void setAttr(int offset, std::uint8_t attr);
    static constexpr int offsetOf(int row, int col) { return (row - 1) * kScreenCols + (col - 1); }
    Cell at(int row, int col) const { return cell(offsetOf(row, col)); }
    const CellGrid& cells() const { return cells_; }

    // --- Cursor and cursor output -------------------------------------------------------
    const CursorState& cursor() const { return cursor_; }
    int cursorRow() const { return cursor_.row; }
    int cursorCol() const { return cursor_.col; }
    // Rows clamp to 1..25, columns to 1..80 (one past the field is shown on its last cell).
    void locate(int row, int col);
    void showCursor(bool visible);
    void setCursorShape(int startLine, int endLine);

    // The current colour: foreground 0..31 (16..31 blinking), background 0..7.
    void color(int fg, int bg);
    // The current colour as an attribute byte; setting it is the inverse of color().
    std::uint8_t textAttr() const { return textAttr_; }
    void setTextAttr(std::uint8_t attr);
    int foreground() const { return (textAttr_ & 0x0F) + ((textAttr_ & 0x80) != 0 ? 16 : 0); }
    int background() const { return (textAttr_ >> 4) & 0x07; }

    // Prints at the cursor in the current colour without a line break. Every byte is a glyph.
    // A character that would go past column 80 goes to the start of the next row first, and a
    // new row below row 25 scrolls the screen up one row (the new row blank in the current
    // colour); so filling a row to column 80 does not scroll by itself.
    void print(std::string_view text);
    // Cursor to the start of the next row, scrolling at row 25.
    void newLine();
    void printLine(std::string_view text) {
        print(text);
        newLine();
    }
    // Blanks in the current colour everywhere; cursor to row 1, column 1.
    void clearScreen();

    // --- Presenting ---------------------------------------------------------------------
    // Operations present once at their end; a Batch held across several of them defers that
    // to the end of the outermost batch, so a window appears as one picture.
    // The backend may fail while presenting (its input gone): that failure passes out of the
    // batch's end, unless the batch ends because of another failure already.
    class Batch {
    public:
        explicit Batch(Pc& pc) : pc_(pc), failures_(std::uncaught_exceptions()) {
            ++pc_.batchDepth_;
        }
        ~Batch() noexcept(false);
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Pc& pc_;
        int failures_;
    };
    // Hands the screen to the backend if it changed, unless a batch is open.
    void present();
    // Hands the screen to the backend now if it changed (animation steps, key waits).
    void presentNow();

    // --- Keyboard -----------------------------------------------------------------------
    // Waits for a key: 0..255 plain, kExtendedKey + scan extended. Armed function-key traps
    // run their handler in the wait and the wait goes on. Throws InputClosed when no key can
    // come any more. Pasted text is no key: it is passed over and the wait goes on; nor is a
    // character code page 437 lacks.
    int waitKey();
    // The same, except that a paste ends the wait too: kPasteBegin, with its keys in `pasted`
    // (a field types them; at most kMaxPaste are kept, a longer paste ends in kPasteEnd), and
    // a character code page 437 lacks comes as kNotInCodePage, which a field refuses.
    int waitKeyOrPaste(std::vector<int>& pasted);
    static constexpr std::size_t kMaxPaste = 4096;
    // The next key if one is waiting, else kNoKey; a trapped function key runs its handler
    // and counts as no key, and so do a paste and a character code page 437 lacks.
    int pollKey();
    // Binds function key n (1..10) to a handler; the trap starts disarmed.
    void setKeyTrap(int n, std::function<void()> handler);
    // Arms or disarms the trap of function key n. A disarmed key arrives as an ordinary key.
    void armKeyTrap(int n, bool on);
    void disarmAllKeyTraps();

    // --- Speaker and clock --------------------------------------------------------------
    // Sounds `hz` for `ticks` clock ticks and waits for it to end before going on; a tone the
    // speaker does not sound takes no time.
    void sound(int hz, double ticks);
    // The same for a tone of the refusal beep, which the backend's bell has signalled already.
    void refusalSound(int hz, double ticks);
    void pause(int ms);
    double timeOfDay() { return backend_.timeOfDay(); }

private:
    struct Trap {
        std::function<void()> handler;
        bool armed = false;
        bool running = false;
        bool pending = false;
    };
    // Runs the trap of key if it is one and armed; true when the key was taken by a trap.
    bool takeTrap(int key);
    // The rest of a paste after its kPasteBegin, up to its end; the keys into `into` when given.
    void readPaste(std::vector<int>* into);
    void scroll();
    // Cursor to column 1 of the next row, scrolling below row 25.
    void startNextRow();
    void touch() { dirty_ = true; }

    Backend& backend_;
    CellGrid cells_{};
    CursorState cursor_{};
    std::uint8_t textAttr_ = 0x07;
    std::array<Trap, 10> traps_{};
    int batchDepth_ = 0;
    bool dirty_ = true;
    // The cursor stands on column 80 after printing there; the next character starts a row.
    bool pendingWrap_ = false;
};

} // namespace platform
