// The display: the emulated PC's screen on the terminal through ncurses. Cells become the
// terminal's glyphs and colours (only what changed travels), the cursor its place, visibility
// and shape; a picture smaller than the terminal sits in its middle, a viewer's picture on a
// shorter terminal goes in parts, and a terminal too small for it says so.
#pragma once

#include "platform/backend.h"
#include "platform/terminal/terminal_mapping.h"

#include <array>
#include <bitset>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#define NCURSES_NOMACROS
#include <curses.h>

namespace platform::terminal {

// What a byte is drawn as: a character of the locale, with the alternate character set's
// attribute where it is one of that set.
struct Glyph {
    wchar_t ch = L' ';
    attr_t attrs = A_NORMAL;
};

struct DisplayOptions {
    bool shortScreenInParts = false; // a viewer: fewer rows than 25 show the picture in parts
    bool brightBackgrounds = false;  // the blink bit as a bright background, where there is one
    bool forceMonochrome = false;
};

inline constexpr int kMinRows = kScreenRows;
inline constexpr int kMinCols = kScreenCols;
inline constexpr int kMinPartRows =
    3; // a viewer's part: two rows and the line that says there is more

class Display {
public:
    Display(std::FILE* terminal, DisplayOptions o) : out(terminal), options(o) {}

    // Colours, looks and glyphs for the terminal ncurses has now; `shapes` its Ss string.
    void start(bool utf8Glyphs, std::string shapes);

    // A viewer makes do with fewer rows, in parts; a program needs them all.
    bool tooSmall() const;
    bool inParts() const;
    // The picture's place for the terminal's size.
    void placePicture();

    // The latest picture as the program made it; drawn by the calls below.
    void setPicture(const CellGrid& cells, const CursorState& cursor);
    // The cells that changed since the last draw, and the cursor.
    void drawChanged();
    // The part of the picture a viewer shows now, with a last row saying which rows they are
    // when there are more parts.
    void drawPart();
    void drawFirstPart() {
        part = 0;
        drawPart();
    }
    // Whether a key shows a viewer the next part of its picture (then shown).
    bool nextPart();
    void showTooSmall();
    // Everything again, on a cleared screen (the cells around the picture in the terminal's
    // own colours).
    void redraw();
    // The picture from the top-left corner, as a child program that writes below it has the
    // terminal; false when it stood there already.
    bool moveToCorner();
    // A child had the terminal: its cursor's visibility and shape are unknown.
    void forgetCursor();
    // Where the program's cursor is, its look and a shape change, sent now.
    void placeCursorNow();
    // Origin mode's reset puts the terminal's cursor in the top-left corner: ncurses is sent
    // there first with `reset` (sent straight), so that what it believes of the cursor holds
    // when the program's cursor goes back.
    void homeCursorAround(const std::string& reset);

    ColourDepth depth = ColourDepth::Mono;

    // Sent straight to the terminal, after what ncurses has sent already.
    void send(const std::string& bytes) const;

private:
    cchar_t screenChar(Cell cell, const CellStyle& st);
    void drawCell(int row, int col, Cell cell, const CellStyle& st);
    void setVisibility(int visibility);
    void placeCursor(const CursorState& c);
    bool changed(int i) const;
    int contentRows() const;
    void setUpColours();

    std::FILE* out;
    DisplayOptions options;
    BlinkBit blinkBit = BlinkBit::Blinks;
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
    std::string shapeToSend;   // a change of shape, sent once ncurses has sent the update
};

} // namespace platform::terminal
