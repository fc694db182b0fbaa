#include "placard/callers/caller_screen.h"

#include "placard/callers/block_reader.h"
#include "placard/callers/code_translator.h"
#include "placard/callers/display_codes.h"
#include "platform/byte_scan.h"

#include <algorithm>
#include <cstring>

namespace placard::callers {

CallerRow blankRow() {
    CallerRow r;
    r.glyphs.fill(' ');
    r.attrs.fill(kDefaultAttr);
    return r;
}

namespace {

const CallerRow kBlankRow = blankRow();

// Blanks a row in place, in words of a fixed size rather than a call per row.
void blank(CallerRow& row) {
    std::memset(row.glyphs.data(), ' ', kCallerCols);
    std::memset(row.attrs.data(), kDefaultAttr, kCallerCols);
}

// Copies a run of glyphs (at most a row's) into a row without a call: the largest words that
// fit, the last one overlapping the one before it.
void copyGlyphs(char* to, const char* from, std::size_t n) {
    if (n >= 16) {
        for (std::size_t i = 0; i + 16 < n; i += 16) {
            std::memcpy(to + i, from + i, 16);
        }
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

// The attributes of those glyphs, the same way.
void fillAttrs(std::uint8_t* to, std::uint8_t attr, std::size_t n) {
    if (n >= 16) {
        for (std::size_t i = 0; i + 16 < n; i += 16) {
            std::memset(to + i, attr, 16);
        }
        std::memset(to + n - 16, attr, 16);
    } else if (n >= 8) {
        std::memset(to, attr, 8);
        std::memset(to + n - 8, attr, 8);
    } else if (n >= 4) {
        std::memset(to, attr, 4);
        std::memset(to + n - 4, attr, 4);
    } else if (n > 0) {
        to[0] = attr;
        to[n / 2] = attr;
        to[n - 1] = attr;
    }
}

} // namespace

std::array<CallerRow, CallerScreen::kKept> CallerScreen::initialRows() {
    std::array<CallerRow, kKept> rows;
    rows.fill(kBlankRow);
    return rows;
}

void CallerScreen::handOn(long end) {
    if (finished_ == nullptr) {
        handed_ = std::max(handed_, end);
        return;
    }
    for (; handed_ < end; ++handed_) {
        if (handed_ < base_ || handed_ >= base_ + kKept) {
            // Gone from the keeping while still empty, or never kept; a row written further
            // down made it one of the page's rows.
            finished_->row(kBlankRow, false);
        } else {
            finished_->row(rows_[slot(handed_)], marked_[slot(handed_)]);
        }
    }
}

bool CallerScreen::keepNew(long row) {
    if (row < base_) {
        return false;
    }
    if (row >= base_ + kKept) {
        const long newBase = row - kKept + 1;
        handOn(std::min(newBase, used_));
        for (long r = base_; r < std::min(newBase, base_ + kKept); ++r) {
            blank(rows_[slot(r)]);
            marked_[slot(r)] = false;
        }
        base_ = newBase;
    }
    return true;
}

void CallerScreen::use(long row) {
    used_ = std::max(used_, row + 1);
}

void CallerScreen::clear() {
    handOn(used_);
    for (long r = base_; r < used_; ++r) {
        blank(rows_[slot(r)]);
        marked_[slot(r)] = false;
    }
    base_ = 0;
    used_ = 0;
    handed_ = 0;
    row_ = 0;
    col_ = 0;
    touched_ = false;
}

void CallerScreen::write(std::string_view bytes) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p != end) {
        if (*p == '\t') {
            touched_ = true;
            col_ = std::min(kCallerCols - 1, (col_ / 8 + 1) * 8);
            ++p;
            continue;
        }
        // The glyphs up to the next tab go in as they are.
        const void* const tab = std::memchr(p, '\t', static_cast<std::size_t>(end - p));
        const char* const to = tab != nullptr ? static_cast<const char*>(tab) : end;
        writeGlyphs(std::string_view(p, static_cast<std::size_t>(to - p)));
        p = to;
    }
}

void CallerScreen::writeGlyphs(std::string_view bytes) {
    touched_ = touched_ || !bytes.empty();
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p != end) {
        // A row's worth at most: the cursor wraps at its end.
        const auto n =
            static_cast<std::size_t>(std::min<std::ptrdiff_t>(end - p, kCallerCols - col_));
        if (keep(row_)) {
            CallerRow& r = rows_[slot(row_)];
            const auto col = static_cast<std::size_t>(col_);
            copyGlyphs(r.glyphs.data() + col, p, n);
            fillAttrs(r.attrs.data() + col, attr_, n);
            use(row_);
        }
        col_ += static_cast<int>(n);
        p += n;
        if (col_ == kCallerCols) {
            col_ = 0;
            ++row_;
        }
    }
}

void CallerScreen::newline() {
    touched_ = true;
    col_ = 0;
    ++row_;
}

void CallerScreen::moveCursor(long row, int col) {
    row_ = std::max(0L, row);
    col_ = std::clamp(col, 0, kCallerCols - 1);
}

platform::Cell CallerScreen::cell(long row, int col) const {
    if (row < base_ || row >= base_ + kKept || col < 0 || col >= kCallerCols) {
        return {' ', kDefaultAttr};
    }
    return rows_[slot(row)].cell(col);
}

void CallerScreen::setCell(long row, int col, platform::Cell c) {
    if (row < 0 || col < 0 || col >= kCallerCols || !keep(row)) {
        return;
    }
    rows_[slot(row)].setCell(col, c);
    use(row);
}

void CallerScreen::markRow(long row) {
    if (row < 0 || !keep(row)) {
        return;
    }
    marked_[slot(row)] = true;
    use(row);
}

platform::CellGrid CallerScreen::window() const {
    platform::CellGrid grid;
    const long top = windowTop();
    for (int r = 0; r < kCallerRows; ++r) {
        for (int c = 0; c < kCallerCols; ++c) {
            grid[static_cast<std::size_t>(r) * kCallerCols + static_cast<std::size_t>(c)] =
                cell(top + r, c);
        }
    }
    return grid;
}

void ScreenPages::beforeClear(CallerScreen& screen) {
    if (screen.touched() || paused_) {
        finishPage(screen);
    }
    paused_ = false;
}

void ScreenPages::pause(CallerScreen& screen) {
    paused_ = true;
    if (pages_.pauseRowsCount()) {
        screen.markRow(screen.cursorRow());
    }
}

void ScreenPages::row(const CallerRow& cells, bool marked) {
    open();
    pages_.row(cells, marked);
}

void ScreenPages::finish(CallerScreen& screen) {
    if (given_ == 0 || screen.touched() || paused_) {
        finishPage(screen);
    }
}

void ScreenPages::open() {
    if (!open_) {
        pages_.beginPage();
        open_ = true;
    }
}

void ScreenPages::finishPage(CallerScreen& screen) {
    open();
    screen.clear(); // the page's last rows
    pages_.endPage();
    open_ = false;
    ++given_;
}

namespace {

// What a byte of a display file is to the caller's screen.
enum class ByteKind : std::uint8_t { Glyph, Tab, Code, LineEnd, FileEnd };
constexpr std::array<ByteKind, 256> kByteKinds = [] {
    std::array<ByteKind, 256> kinds{};
    kinds.fill(ByteKind::Glyph);
    kinds['\t'] = ByteKind::Tab;
    kinds['@'] = ByteKind::Code;
    kinds['\r'] = ByteKind::LineEnd;
    kinds['\n'] = ByteKind::LineEnd;
    kinds['\x1A'] = ByteKind::FileEnd;
    return kinds;
}();

} // namespace

// Plays a display file onto a caller's screen, a byte at a time by its kind: glyphs go into
// the cursor's row a run at a time (up to the next byte of another kind or the row's end,
// where the cursor wraps), a tab moves the cursor, a code acts, a line end is CR LF unless its
// line held nothing but a clear or a pause, and a Ctrl-Z ends the file.
class ScreenReader {
public:
    ScreenReader(CallerScreen& screen, CallerEvents& events) : screen_(screen), events_(events) {}

    void play(ByteSource& source) {
        BlockReader in(source, BlockReader::kRead);
        std::size_t used = 0;
        while (in.next(used)) {
            const char* const data = in.data();
            const char* const ready = data + in.ready();
            const char* const have = data + in.size();
            const char* s = data;
            while (s < ready) {
                switch (kByteKinds[static_cast<unsigned char>(*s)]) {
                case ByteKind::Glyph:
                    s = glyphs(s, ready);
                    break;
                case ByteKind::Tab:
                    screen_.col_ = std::min(kCallerCols - 1, (screen_.col_ / 8 + 1) * 8);
                    screen_.touched_ = true;
                    line_ = Line::More;
                    ++s;
                    break;
                case ByteKind::Code:
                    // Most codes are colours: those act here, the rest in code().
                    if (const int attr = colourAt(s); attr >= 0) {
                        screen_.attr_ = static_cast<std::uint8_t>(attr);
                        line_ = Line::More;
                        s += 4;
                    } else {
                        s = code(s, have);
                    }
                    break;
                case ByteKind::LineEnd:
                    if (line_ != Line::OneCode) {
                        screen_.newline();
                    }
                    line_ = Line::Empty;
                    s += *s == '\r' && s + 1 < have && s[1] == '\n' ? 2 : 1;
                    break;
                case ByteKind::FileEnd:
                    return;
                }
            }
            used = static_cast<std::size_t>(s - data);
        }
    }

private:
    // What the line so far holds: nothing, a clear or a pause alone, or more.
    enum class Line : std::uint8_t { Empty, OneCode, More };

    // Writes the glyphs from `s` on, up to the next byte that may not be one (a control byte at
    // `s` is a glyph of its own) or the end of the cursor's row; returns where they end.
    const char* glyphs(const char* s, const char* ready) {
        CallerScreen& sc = screen_;
        CallerRow* const row = sc.rowToWrite();
        CallerRow& into = row != nullptr ? *row : scratch_;
        const auto col = static_cast<std::size_t>(sc.col_);
        const char* const limit = std::min(ready, s + (kCallerCols - col));
        const char* const end = std::max(platform::findFirstWide<true, '@'>(s, limit), s + 1);
        const auto n = static_cast<std::size_t>(end - s);
        copyGlyphs(into.glyphs.data() + col, s, n);
        fillAttrs(into.attrs.data() + col, sc.attr_, n);
        sc.touched_ = true;
        sc.col_ += static_cast<int>(n);
        if (sc.col_ == kCallerCols) {
            sc.col_ = 0;
            ++sc.row_;
        }
        line_ = Line::More;
        return end;
    }

    // The code at `s`, not a colour code, acts, or its "@" is a glyph; returns where the code
    // ends.
    const char* code(const char* s, const char* have) {
        const std::optional<Token> t =
            codeAt(std::string_view(s, static_cast<std::size_t>(have - s)));
        if (!t) {
            return glyphAt(s);
        }
        line_ = line_ == Line::Empty ? Line::OneCode : Line::More;
        if (t->kind == TokenKind::ClearScreen) {
            events_.beforeClear(screen_);
            screen_.clear();
        } else {
            events_.pause(screen_);
        }
        return s + t->text.size();
    }

    // The byte at `s` as one glyph.
    const char* glyphAt(const char* s) {
        screen_.write(std::string_view(s, 1));
        line_ = Line::More;
        return s + 1;
    }

    CallerScreen& screen_;
    CallerEvents& events_;
    CallerRow scratch_; // the glyphs of a row the screen no longer keeps
    Line line_ = Line::Empty;
};

namespace {

class PageCollector final : public PageSink {
public:
    explicit PageCollector(std::vector<CallerPage>& pages) : pages_(pages) {}
    void beginPage() override { pages_.emplace_back(); }
    void row(const CallerRow& cells, bool paused) override {
        CallerPage& p = pages_.back();
        if (paused) {
            p.pauseRows.push_back(static_cast<int>(p.rows.size()));
        }
        p.rows.push_back(cells);
    }
    void endPage() override {}
    bool pauseRowsCount() const override { return true; }

private:
    std::vector<CallerPage>& pages_;
};

} // namespace

void playDisplayFile(ByteSource& source, CallerScreen& screen, CallerEvents& events) {
    ScreenReader(screen, events).play(source);
}

void playPages(ByteSource& source, PageSink& pages) {
    ScreenPages gathered(pages);
    CallerScreen screen(&gathered);
    playDisplayFile(source, screen, gathered);
    gathered.finish(screen);
}

std::vector<CallerPage> callerPages(std::string_view bytes) {
    std::vector<CallerPage> pages;
    PageCollector collector(pages);
    MemorySource source(bytes);
    playPages(source, collector);
    return pages;
}

} // namespace placard::callers
