// A page's row as a row converter writes it (show's coloured text, the html export's spans):
// runs of one attribute between a row's opening and closing, each run's cells as glyphs.
#pragma once

#include "placard/callers/caller_screen.h"
#include "placard/callers/glyph_table.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace placard::callers {

struct RowFormat {
    GlyphTable glyphs;
    RunOpenings runOpenings;     // each attribute's
    std::string rowOpening;      // before the first run
    std::string runClosing;      // after each run
    std::string markedRow;       // after a marked row's runs
    std::string rowClosing;      // at the end of a row with a cell written
    std::string emptyRowClosing; // at the end of a row with none
    // True: the plain blanks at a row's end (blank glyphs on black) and any colour after the
    // last cell kept are left out; false: every row is written whole, 80 cells.
    bool cutBlanks = false;

    // The most bytes a row takes, with the slack that the tables' put() writes past its end.
    std::size_t rowRoom() const;
};

// A blank of a colour without background, which a terminal shows as nothing at a row's end.
inline bool isPlainBlank(unsigned char ch, std::uint8_t attr) {
    return (ch == ' ' || ch == 0 || ch == 255) && (attr & 0xF0) == 0;
}

// Writes the row at `p` (rowRoom() there), marked or not, and returns its end.
char* putRow(const RowFormat& format, const CallerRow& row, bool marked, char* p);

} // namespace placard::callers
