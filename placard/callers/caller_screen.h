// A caller's screen: what an 80-column ANSI terminal of the BBS days shows of a display file.
// Text wraps as soon as the 80th column is written (the cursor goes to the start of the next
// row, so an 80-column line followed by CR LF leaves an empty row, as the terminals and the
// ANSI renderers do), a tab moves to the next multiple of 8, and every other byte is a CP437
// glyph. The screen keeps the rows around the cursor, no more: rows that scroll out of its
// keeping go to a row sink, so a page of any length can be shown whole as it passes, and a
// 25-row window can scroll over it, in the same few kilobytes.
#pragma once

#include "placard/callers/display_reader.h"
#include "platform/backend.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace placard::callers {

inline constexpr int kCallerCols = 80;
inline constexpr int kCallerRows = 25;
inline constexpr std::uint8_t kDefaultAttr = 0x07; // a terminal's colour before any code

// A row of the caller's screen: each cell's CP437 glyph and its attribute, side by side in two
// arrays, so that a converter finds a run of one colour and writes its glyphs at once.
struct CallerRow {
    std::array<char, kCallerCols> glyphs;
    std::array<std::uint8_t, kCallerCols> attrs;

    platform::Cell cell(int col) const {
        const auto c = static_cast<std::size_t>(col);
        return {static_cast<std::uint8_t>(glyphs[c]), attrs[c]};
    }
    void setCell(int col, platform::Cell c) {
        glyphs[static_cast<std::size_t>(col)] = static_cast<char>(c.ch);
        attrs[static_cast<std::size_t>(col)] = c.attr;
    }
};

// Blanks on black.
CallerRow blankRow();

// The finished rows of a page, top first, each once. `marked`: the caller's screen waited at
// a pause with the cursor on that row.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void row(const CallerRow& cells, bool marked) = 0;
};

class CallerScreen {
public:
    // `finished` receives the page's rows as they leave the screen's keeping and, at clear(),
    // the rest of them; null when only the window matters.
    explicit CallerScreen(RowSink* finished = nullptr) : finished_(finished) {}

    // Ends the page (its remaining rows go to the row sink), clears to blanks on black and
    // homes the cursor; the colour stays.
    void clear();
    void setAttr(std::uint8_t attr) { attr_ = attr; }
    std::uint8_t attr() const { return attr_; }

    // Writes text bytes at the cursor (no codes; a tab moves the cursor).
    void write(std::string_view bytes);
    // Writes bytes that hold no tab at the cursor: each is a glyph.
    void writeGlyphs(std::string_view bytes);
    // CR LF.
    void newline();

    // 0-based cursor position within the page.
    long cursorRow() const { return row_; }
    int cursorCol() const { return col_; }
    void moveCursor(long row, int col);

    // The page's rows so far: up to the last one written into or marked.
    long rowCount() const { return used_; }
    // True once anything has been written or the cursor has moved since the last clear.
    bool touched() const { return touched_; }

    // Cells of rows the screen no longer keeps read as blanks and take no writes.
    platform::Cell cell(long row, int col) const;
    void setCell(long row, int col, platform::Cell c);
    // Marks the row for the row sink; the row counts as one of the page's rows.
    void markRow(long row);

    // The first page row that a 25-row screen shows: it scrolls once the cursor passes row 25.
    long windowTop() const { return row_ < kCallerRows ? 0 : row_ - (kCallerRows - 1); }
    // The 25 rows the caller sees now.
    platform::CellGrid window() const;

private:
    // The display file's reader, which writes the glyphs of a run of text into the cursor's row
    // at once.
    friend class ScreenReader;
    // The cursor's row, made one of the page's rows, for glyphs to be written into; nullptr
    // when the screen no longer keeps it.
    CallerRow* rowToWrite() {
        if (!keep(row_)) {
            return nullptr;
        }
        use(row_);
        return &rows_[slot(row_)];
    }

    // The window and room below it for a pause prompt that wraps past the cursor's row.
    static constexpr int kKept = 32;

    // Makes `row` one of the kept rows, handing older ones on; false for a row already gone.
    bool keep(long row) { return (row >= base_ && row < base_ + kKept) || keepNew(row); }
    bool keepNew(long row);
    void use(long row);
    // Gives the row sink the rows before `end`.
    void handOn(long end);
    // (Rows are never negative.)
    std::size_t slot(long row) const { return static_cast<std::size_t>(row) % kKept; }

    RowSink* finished_;
    std::array<CallerRow, kKept> rows_ = initialRows();
    std::array<bool, kKept> marked_{};
    long base_ = 0;   // the first row kept
    long used_ = 0;   // rows up to the last one written into or marked
    long handed_ = 0; // rows given to the row sink
    long row_ = 0;
    int col_ = 0;
    std::uint8_t attr_ = kDefaultAttr;
    bool touched_ = false;

    static std::array<CallerRow, kKept> initialRows();
};

// What happens while a display file plays: a screen about to be cleared, a pause.
class CallerEvents {
public:
    virtual ~CallerEvents() = default;
    virtual void beforeClear(CallerScreen& screen) = 0;
    virtual void pause(CallerScreen& screen) = 0;
};

// Plays a display file onto `screen`: codes act, text is written, line ends are CR LF; a
// line that holds nothing but "@CLS@" or "@PAUSE@" leaves no line behind.
void playDisplayFile(ByteSource& source, CallerScreen& screen, CallerEvents& events);

// The pages of a display file as they pass: from its start or an "@CLS@" to the next
// "@CLS@" or the end. A page on which nothing was written before an "@CLS@" (the bulletin's
// opening clear) is left out, but a file gives at least one page.
class PageSink {
public:
    virtual ~PageSink() = default;
    virtual void beginPage() = 0;
    virtual void row(const CallerRow& cells, bool paused) = 0;
    virtual void endPage() = 0;
    // True when the rows down to the last pause count as the page's rows, even where nothing
    // was written on them (a page drawn whole marks them); otherwise pauses mark no rows.
    virtual bool pauseRowsCount() const { return false; }
};

// A caller's screen's rows gathered into a page sink's pages: a reader that plays a display
// file onto a CallerScreen made with this as its row sink, and with this for its events, calls
// finish() at the end of the file.
class ScreenPages final : public CallerEvents, public RowSink {
public:
    explicit ScreenPages(PageSink& pages) : pages_(pages) {}
    void beforeClear(CallerScreen& screen) override;
    void pause(CallerScreen& screen) override;
    void row(const CallerRow& cells, bool marked) override;
    void finish(CallerScreen& screen);

private:
    void open();
    void finishPage(CallerScreen& screen);

    PageSink& pages_;
    bool paused_ = false;
    bool open_ = false;
    long given_ = 0; // pages ended
};

// Plays a display file into pages.
void playPages(ByteSource& source, PageSink& pages);

// One page held whole, for small files and tests.
struct CallerPage {
    std::vector<CallerRow> rows; // every row written and down to the last pause, top first
    std::vector<int> pauseRows;  // the rows at which the caller's screen waits
};
std::vector<CallerPage> callerPages(std::string_view bytes);

} // namespace placard::callers
