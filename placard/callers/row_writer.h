// A page's row as a row converter writes it (show's coloured text, the html export's spans):
// runs of one attribute between a row's opening and closing, each run's cells as glyphs. A row
// is written from its cells, or straight from the bytes of the display line that makes it, in
// one pass that turns colour codes into run openings where a cell of a new colour follows.
#pragma once

#include "placard/callers/caller_screen.h"
#include "placard/callers/glyph_table.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace placard::callers {

// A short string, written as a whole number of bytes without a call or a loop.
class Snippet {
public:
    static constexpr std::size_t kMax = 32;
    explicit Snippet(std::string_view s) : size_(s.size() < kMax ? s.size() : kMax) {
        assert(s.size() <= kMax);
        std::memcpy(bytes_.data(), s.data(), size_);
    }
    // Writes the string at `p` (kMax bytes there) and returns its end.
    char* put(char* p) const {
        std::memcpy(p, bytes_.data(), kMax);
        return p + size_;
    }
    std::size_t size() const { return size_; }

private:
    std::array<char, kMax> bytes_{};
    std::size_t size_;
};

// What a byte is to a line written straight into its row (putLineRow()): a byte that stands
// for its own glyph and goes sixteen at a time, one with a glyph of its own, the start of a
// code, a line end, or one that the line's row cannot hold (a tab, a Ctrl-Z).
enum class LineByte : std::uint8_t { Plain, Glyph, Mark, LineEnd, Other };
std::array<LineByte, 256> lineBytesOf(const GlyphTable& glyphs);

struct RowFormat {
    GlyphTable glyphs;
    RunOpenings runOpenings;    // each attribute's
    Snippet rowOpening;         // before the first run
    Snippet runClosing;         // after each run
    std::string_view markedRow; // after a marked row's runs
    Snippet rowClosing;         // at the end of a row with a cell written
    Snippet emptyRowClosing;    // at the end of a row with none
    // True: the plain blanks at a row's end (blank glyphs on black) and any colour after the
    // last cell kept are left out; false: every row is written whole, 80 cells.
    bool cutBlanks = false;
    // Made from the glyphs.
    std::array<LineByte, 256> lineBytes = lineBytesOf(glyphs);

    // The most bytes a row takes, with the slack that the tables' put() writes past its end.
    std::size_t rowRoom() const;
};

// A blank of a colour without background, which a terminal shows as nothing at a row's end.
inline bool isPlainBlank(unsigned char ch, std::uint8_t attr) {
    return (ch == ' ' || ch == 0 || ch == 255) && (attr & 0xF0) == 0;
}

// Writes the row at `p` (rowRoom() there), marked or not, and returns its end.
char* putRow(const RowFormat& format, const PlanarRow& row, bool marked, char* p);

// What putLineRow() made of a line.
struct LineRow {
    std::size_t used = 0;  // the line's bytes with its line end; 0: not a line it writes
    std::size_t cells = 0; // 0: the line holds codes at most (and its row is a blank one)
    char* end = nullptr;
    std::uint8_t attr = kDefaultAttr; // the colour at the line's end
};

// What a run of stops (colour codes and bytes with glyphs of their own, up to a byte that
// stands for its own glyph, or the line's end) became the last time one was met at the same
// place of a line. A bulletin's lines most often begin and end in the same codes and frame, so
// that the next line's run of stops there is most often the same, from the same colours.
struct StopsMemo {
    static constexpr std::size_t kIn = 16;
    static constexpr std::size_t kOut = 128;
    // What they are written as depends on: the run being written before them (or none), the
    // colour wanted and the line's cells so far (the cells' limit, the blanks filling a row).
    // A marked row's are not remembered, and the end of an unmarked one not used for it.
    static std::uint32_t keyOf(int open, std::uint8_t wanted, std::size_t cells) {
        return static_cast<std::uint32_t>(open + 1) | std::uint32_t{wanted} << 9 |
               static_cast<std::uint32_t>(cells) << 17;
    }
    static constexpr std::uint32_t kNoKey = 0xFFFFFFFF; // none met yet
    // The cells of a key, and the rest of it.
    static std::size_t cellsOf(std::uint32_t key) { return key >> 17; }
    static std::uint32_t stateOf(std::uint32_t key) { return key & 0x1FFFF; }

    std::array<char, kIn> in;   // the stops' bytes
    std::array<char, kOut> out; // what they were written as (and the row's end after them)
    std::uint32_t key = kNoKey;
    unsigned inMask = 0; // a bit for each of their bytes
    std::size_t inSize = 0;
    std::size_t outSize = 0;
    std::size_t cellsAfter = 0;
    std::ptrdiff_t keptAt = -1; // the end of the last cell kept in `out`, or -1: none
    int openAfter = 0;          // the run being written after them
    unsigned blanksAfter = 0;   // and the blanks among sixteen of its cells
    std::uint8_t wantedAfter = 0;
    bool endsLine = false; // the last of them ends the line
};
// The runs of stops remembered: the first few of a line.
using StopsMemos = std::array<StopsMemo, 4>;

// Writes at `p` (rowRoom() there) the row, marked or not, that the display line at `line`
// makes on a fresh row of a caller's screen, its colour `attr` at the start, as putRow()
// writes it: the line ends before `ready`, holds fewer than 80 cells, no tab, no Ctrl-Z and
// no code but colour codes. Any other line gives `used` 0, with nothing of it taken. The
// bytes up to `have` (the lookahead a code needs) and sixteen after it may be read. `memos`
// holds what the runs of stops of the lines before were written as, and takes this line's.
LineRow putLineRow(const RowFormat& format, const char* line, std::size_t ready, std::size_t have,
                   std::uint8_t attr, bool marked, char* p, StopsMemos& memos);

// What putLineRows() made of the lines.
struct LineRows {
    std::size_t used = 0; // the bytes of the lines whose rows were written
    long rows = 0;        // the rows written: a blank one for each empty line among them
    char* end = nullptr;
    std::uint8_t attr = kDefaultAttr;
    bool stuck = false; // the next line is one that putLineRow() does not write
};

// The rows of the lines from `lines` on, one after another on fresh rows of a page whose
// rows above are all written, as putLineRow() writes them while there is room for one more
// before `limit`; a line that holds codes at most leaves a blank row, written only when a
// row follows it, as the page's last rows are not rows of it. `memos` as for putLineRow().
LineRows putLineRows(const RowFormat& format, const char* lines, std::size_t ready,
                     std::size_t have, std::uint8_t attr, char* p, const char* limit,
                     StopsMemos& memos);

} // namespace placard::callers
