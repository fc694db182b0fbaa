// A caller's screen: what an 80-column ANSI terminal of the BBS days shows of a display file.
// Text wraps as soon as the 80th column is written (the cursor goes to the start of the next
// row, so an 80-column line followed by CR LF leaves an empty row, as the terminals and the
// ANSI renderers do), a tab moves to the next multiple of 8, and every other byte is a CP437
// glyph. The screen keeps every row of the current page, so a page longer than 25 rows can
// be shown whole as well as through a 25-row window that scrolls.
#pragma once

#include "platform/backend.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace placard::callers {

inline constexpr int kCallerCols = 80;
inline constexpr int kCallerRows = 25;
inline constexpr std::uint8_t kDefaultAttr = 0x07; // a terminal's colour before any code

using CallerRow = std::array<platform::Cell, kCallerCols>;

class CallerScreen {
public:
    // Clears the page to blanks on black and homes the cursor; the colour stays.
    void clear();
    void setAttr(std::uint8_t attr) { attr_ = attr; }
    std::uint8_t attr() const { return attr_; }

    // Writes text bytes at the cursor (no codes; a tab moves the cursor).
    void write(std::string_view bytes);
    // CR LF.
    void newline();

    // 0-based cursor position within the page.
    int cursorRow() const { return row_; }
    int cursorCol() const { return col_; }
    void moveCursor(int row, int col);

    // Rows up to the last one written into.
    const std::vector<CallerRow>& rows() const { return rows_; }
    // True once anything has been written or the cursor has moved since the last clear.
    bool touched() const { return touched_; }

    platform::Cell cell(int row, int col) const;
    void setCell(int row, int col, platform::Cell c);

    // The first page row that a 25-row screen shows: it scrolls once the cursor passes row 25.
    int windowTop() const { return row_ < kCallerRows ? 0 : row_ - (kCallerRows - 1); }
    // The 25 rows the caller sees now.
    platform::CellGrid window() const;

private:
    void put(std::uint8_t ch);

    std::vector<CallerRow> rows_;
    int row_ = 0;
    int col_ = 0;
    std::uint8_t attr_ = kDefaultAttr;
    bool touched_ = false;
};

CallerRow blankRow();

// What happens while a display file plays: a screen about to be cleared, a pause.
class CallerEvents {
public:
    virtual ~CallerEvents() = default;
    virtual void beforeClear(CallerScreen& screen) = 0;
    virtual void pause(CallerScreen& screen) = 0;
};

// Plays a display file onto `screen`: codes act, text is written, line ends are CR LF; a
// line that holds nothing but "@CLS@" or "@PAUSE@" leaves no line behind.
void playDisplayFile(std::string_view bytes, CallerScreen& screen, CallerEvents& events);

// One page of a display file: from its start or an "@CLS@" to the next "@CLS@" or the end.
struct CallerPage {
    std::vector<CallerRow> rows; // every row written, top first
    std::vector<int> pauseRows;  // the cursor row at each "@PAUSE@"
};

// The pages of a display file; a page on which nothing was written before an "@CLS@" (the
// bulletin's opening clear) is left out, but a file gives at least one page.
std::vector<CallerPage> callerPages(std::string_view bytes);

} // namespace placard::callers
