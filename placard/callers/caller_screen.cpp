#include "placard/callers/caller_screen.h"

#include "placard/callers/display_scanner.h"
#include "placard/callers/piece_buffer.h"
#include "placard/callers/row_writer.h"
#include "platform/byte_scan.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace placard::callers {

CallerRow blankRow() {
    CallerRow r;
    r.fill(platform::Cell{' ', kDefaultAttr});
    return r;
}

namespace {

const CallerRow kBlankRow = blankRow();

// `n` bytes as cells of one attribute.
void putCells(platform::Cell* cells, const char* bytes, int n, std::uint8_t attr) {
    int i = 0;
#if defined(__SSE2__)
    static_assert(sizeof(platform::Cell) == 2);
    const __m128i attrs = _mm_set1_epi8(static_cast<char>(attr));
    const auto sixteen = [&](int at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        auto* out = reinterpret_cast<__m128i*>(cells + at);
        _mm_storeu_si128(out, _mm_unpacklo_epi8(v, attrs));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi8(v, attrs));
    };
    for (; i + 16 <= n; i += 16) {
        sixteen(i);
    }
    if (i < n && n >= 16) {
        // The last sixteen, some of them written again with the same cells.
        sixteen(n - 16);
        return;
    }
#endif
    for (; i < n; ++i) {
        cells[i] = {static_cast<std::uint8_t>(bytes[i]), attr};
    }
}

} // namespace

std::array<CallerRow, CallerScreen::kKept> CallerScreen::initialRows() {
    std::array<CallerRow, kKept> rows;
    rows.fill(blankRow());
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
            finished_->row(blankRow(), false);
        } else {
            finished_->row(rows_[slot(handed_)], marked_[slot(handed_)]);
        }
    }
}

bool CallerScreen::atMarkedRow() const {
    return col_ == 0 && used_ == row_ + 1 && row_ >= base_ && row_ < base_ + kKept &&
           marked_[slot(row_)] &&
           std::memcmp(rows_[slot(row_)].data(), kBlankRow.data(), sizeof(CallerRow)) == 0;
}

bool CallerScreen::keep(long row) {
    if (row < base_) {
        return false;
    }
    if (row >= base_ + kKept) {
        const long newBase = row - kKept + 1;
        handOn(std::min(newBase, used_));
        for (long r = base_; r < std::min(newBase, base_ + kKept); ++r) {
            rows_[slot(r)] = kBlankRow;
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
        rows_[slot(r)] = blankRow();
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
    touched_ = touched_ || !bytes.empty();
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p != end) {
        if (*p == '\t') {
            col_ = std::min(kCallerCols - 1, (col_ / 8 + 1) * 8);
            ++p;
            continue;
        }
        // The glyphs up to the next tab or the row's end go into the row in one pass.
        const auto n = static_cast<int>(
            std::min<std::ptrdiff_t>(platform::findFirstOf<'\t'>(p, end) - p, kCallerCols - col_));
        if (keep(row_)) {
            putCells(rows_[slot(row_)].data() + col_, p, n, attr_);
            use(row_);
        }
        col_ += n;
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
    return rows_[slot(row)][static_cast<std::size_t>(col)];
}

void CallerScreen::setCell(long row, int col, platform::Cell c) {
    if (row < 0 || col < 0 || col >= kCallerCols || !keep(row)) {
        return;
    }
    rows_[slot(row)][static_cast<std::size_t>(col)] = c;
    use(row);
}

void CallerScreen::markRow(long row) {
    if (row < 0 || !keep(row)) {
        return;
    }
    marked_[slot(row)] = true;
    use(row);
}

void CallerScreen::rowsPassed(long rows) {
    // Rows above were all given: the keeping starts afresh at the next row.
    for (long r = base_; r < std::min(used_, base_ + kKept); ++r) {
        rows_[slot(r)] = kBlankRow;
        marked_[slot(r)] = false;
    }
    row_ += rows;
    col_ = 0;
    used_ = row_;
    handed_ = row_;
    base_ = row_;
    touched_ = true;
}

void PageSink::planarRow(const PlanarRow& planar, bool paused) {
    CallerRow cells;
    for (std::size_t c = 0; c < kCallerCols; ++c) {
        cells[c] = {static_cast<std::uint8_t>(planar.bytes[c]), planar.attrs[c]};
    }
    row(cells, paused);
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

namespace {

class Player final : public DisplaySink {
public:
    Player(CallerScreen& screen, CallerEvents& events) : screen_(screen), events_(events) {}
    void text(std::string_view bytes) override { screen_.write(bytes); }
    void colour(std::uint8_t attr, std::string_view) override { screen_.setAttr(attr); }
    void clearScreen(std::string_view) override {
        events_.beforeClear(screen_);
        screen_.clear();
    }
    void pause(std::string_view) override { events_.pause(screen_); }
    void lineEnd(std::string_view, bool codeOnly) override {
        if (!codeOnly) {
            screen_.newline();
        }
    }

private:
    CallerScreen& screen_;
    CallerEvents& events_;
};

class PagePlayer final : public CallerEvents, public RowSink {
public:
    explicit PagePlayer(PageSink& pages) : pages_(pages) {}

    void beforeClear(CallerScreen& screen) override {
        if (screen.touched() || paused_) {
            finishPage(screen);
        }
        paused_ = false;
    }
    void pause(CallerScreen& screen) override {
        paused_ = true;
        if (pages_.pauseRowsCount()) {
            screen.markRow(screen.cursorRow());
        }
    }
    void row(const CallerRow& cells, bool marked) override {
        begin();
        pages_.row(cells, marked);
    }
    // A row made whole by the player.
    void give(const PlanarRow& row) {
        begin();
        pages_.planarRow(row, false);
    }
    void finish(CallerScreen& screen) {
        if (given_ == 0 || screen.touched() || paused_) {
            finishPage(screen);
        }
    }
    // Before a row the player writes itself.
    void begin() {
        if (!open_) {
            pages_.beginPage();
            open_ = true;
        }
    }
    bool open() const { return open_; }

private:
    void finishPage(CallerScreen& screen) {
        begin();
        screen.clear(); // the page's last rows
        pages_.endPage();
        open_ = false;
        ++given_;
    }

    PageSink& pages_;
    bool paused_ = false;
    bool open_ = false;
    long given_ = 0;
};

// Plays a display file for its pages. A line that starts at the first column of a fresh row
// and ends short of the last column without a tab, a clear or a pause (most lines of a
// bulletin) is gathered as the row it makes, bytes and attributes, and goes to the page sink
// as that row, without a pass through the screen's cells; any other line is written onto the
// screen as it comes, and so is a gathered one the moment it turns out to be another kind.
// For a page sink that writes its rows itself in a row format, such a line wholly read in
// becomes its row in the sink's buffer straight from its bytes, before the reader looks at it.
class LinePlayer final : public DisplaySink {
public:
    LinePlayer(CallerScreen& screen, PagePlayer& pages, PageSink::DirectRows direct)
        : screen_(screen), pages_(pages), direct_(direct),
          rowRoom_(direct.format != nullptr ? direct.format->rowRoom() : 0) {
        startLine();
    }
    // At the start of a line: takes the lines from `line` on that the page sink writes
    // straight from their bytes, and the lines of a clear or a pause alone, and returns how
    // many bytes they hold.
    std::size_t wholeLines(const char* line, std::size_t ready, std::size_t have) {
        if (direct_.format == nullptr) {
            return 0;
        }
        std::size_t taken = 0;
        bool stuck = false; // the line at `taken` is not one written straight
        while (taken < ready) {
            const char* const at = line + taken;
            std::size_t n = 0;
            if (!stuck && gathering_ && screen_.givenAbove() && pages_.open()) {
                n = rows(at, ready - taken, have - taken, stuck);
            }
            if (n == 0 && !stuck) {
                n = oneRow(at, ready - taken, have - taken);
            }
            if (n == 0) {
                n = codeLine(at, ready - taken, have - taken);
                stuck = false;
            }
            if (n == 0) {
                break;
            }
            taken += n;
        }
        return taken;
    }
    void text(std::string_view bytes) override {
        const char* const end = bytes.data() + bytes.size();
        // Copied in as it is looked at for a tab: the cells past the line's end are made blank
        // when it ends, so whatever a tab leaves there does not count.
        if (gathering_ && bytes.size() < kCallerCols - used_ &&
            platform::copyUntil<'\t'>(bytes.data(), end, line_.bytes.data() + used_) == end) {
            fill(line_.attrs.data(), used_, used_ + bytes.size(), attr_);
            used_ += bytes.size();
            addRun(attr_, used_);
            return;
        }
        writeGathered();
        screen_.write(bytes);
    }
    void colour(std::uint8_t attr, std::string_view) override {
        attr_ = attr;
        if (!gathering_) {
            screen_.setAttr(attr);
        }
    }
    void clearScreen(std::string_view) override {
        writeGathered();
        pages_.beforeClear(screen_);
        screen_.clear();
    }
    void pause(std::string_view) override {
        writeGathered();
        pages_.pause(screen_);
    }
    void lineEnd(std::string_view, bool codeOnly) override {
        screen_.setAttr(attr_);
        if (gathering_ && used_ > 0) {
            // The rest of the row is blank.
            fill(line_.bytes.data(), used_, kCallerCols, ' ');
            fill(line_.attrs.data(), used_, kCallerCols, kDefaultAttr);
            addRun(kDefaultAttr, kCallerCols);
            screen_.handOnAbove();
            pages_.give(line_);
            screen_.rowsPassed(1);
        } else if (!codeOnly) {
            screen_.newline();
        }
        startLine();
    }
    // The end of the file: a last line without a line end is written as it is.
    void finish() { writeGathered(); }

private:
    // As many rows from `at` as the buffer has room for at once, on a page whose rows above
    // are all given.
    std::size_t rows(const char* at, std::size_t ready, std::size_t have, bool& stuck) {
        PieceBuffer& out = *direct_.out;
        char* const room = out.room(PieceBuffer::kMostRoom);
        const LineRows rows = putLineRows(*direct_.format, at, ready, have, attr_, room,
                                          room + PieceBuffer::kMostRoom, memos_);
        stuck = rows.stuck;
        if (rows.rows == 0) {
            return 0;
        }
        out.commit(rows.end);
        screen_.rowsPassed(rows.rows);
        attr_ = rows.attr;
        screen_.setAttr(attr_);
        return rows.used;
    }
    // The row of the line at `at` alone: on a fresh row after rows not given yet, or on the
    // row a pause marked; or an empty line's.
    std::size_t oneRow(const char* at, std::size_t ready, std::size_t have) {
        const bool marked = !gathering_;
        if (marked && !screen_.atMarkedRow()) {
            return 0;
        }
        PieceBuffer& out = *direct_.out;
        const RowFormat& format = *direct_.format;
        LineRow r = putLineRow(format, at, ready, have, attr_, marked, out.room(rowRoom_), memos_);
        if (r.used == 0 || (marked && r.cells == 0)) {
            return 0;
        }
        if (r.cells == 0) {
            screen_.newline();
        } else {
            if (!screen_.givenAbove() || !pages_.open()) {
                // The rows above go first, and the page's opening: the row is made again
                // after them.
                screen_.handOnAbove();
                pages_.begin();
                r = putLineRow(format, at, ready, have, attr_, marked, out.room(rowRoom_), memos_);
            }
            out.commit(r.end);
            screen_.rowsPassed(1);
        }
        attr_ = r.attr;
        screen_.setAttr(attr_);
        gathering_ = screen_.atFreshRow();
        return r.used;
    }
    // A line that holds nothing but a clear or a pause, played as the reader would play it.
    std::size_t codeLine(const char* at, std::size_t ready, std::size_t have) {
        const std::optional<Token> t =
            *at == '@' ? codeAt(std::string_view(at, have)) : std::nullopt;
        if (!t || t->kind == TokenKind::Colour || t->text.size() >= ready) {
            return 0;
        }
        const std::size_t len = t->text.size();
        if (at[len] != '\r' && at[len] != '\n') {
            return 0;
        }
        const std::size_t end =
            len + (at[len] == '\r' && len + 1 < have && at[len + 1] == '\n' ? 2 : 1);
        if (t->kind == TokenKind::Pause) {
            pause(t->text);
        } else {
            clearScreen(t->text);
        }
        lineEnd(std::string_view(at + len, end - len), true);
        return end;
    }

    void startLine() {
        gathering_ = screen_.atFreshRow();
        used_ = 0;
        line_.runCount = 0;
    }
    // The gathered cells up to `end` are of `attr`, the ones before it as they were.
    void addRun(std::uint8_t attr, std::size_t end) {
        if (line_.runCount > 0 && line_.runs[line_.runCount - 1].attr == attr) {
            line_.runs[line_.runCount - 1].end = static_cast<std::uint8_t>(end);
        } else {
            line_.runs[line_.runCount++] = {attr, static_cast<std::uint8_t>(end)};
        }
    }
    // Sets the places [from, to) of one of the line's arrays, and maybe some of those after
    // them, sixteen at a time.
    template <typename T> static void fill(T* array, std::size_t from, std::size_t to, T value) {
#if defined(__SSE2__)
        const __m128i v = _mm_set1_epi8(static_cast<char>(value));
        for (; from < to; from += 16) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(array + from), v);
        }
#else
        std::memset(array + from, value, to - from);
#endif
    }
    // What was gathered of the line goes onto the screen, a colour run at a time, and the rest
    // of the line follows it there.
    void writeGathered() {
        if (!gathering_) {
            return;
        }
        gathering_ = false;
        std::size_t c = 0;
        while (c < used_) {
            std::size_t end = c + 1;
            while (end < used_ && line_.attrs[end] == line_.attrs[c]) {
                ++end;
            }
            screen_.setAttr(line_.attrs[c]);
            screen_.write(std::string_view(line_.bytes.data() + c, end - c));
            c = end;
        }
        screen_.setAttr(attr_);
        used_ = 0;
    }

    CallerScreen& screen_;
    PagePlayer& pages_;
    PageSink::DirectRows direct_;
    std::size_t rowRoom_;
    StopsMemos memos_;
    PlanarRow line_;
    std::size_t used_ = 0; // cells of the line gathered
    std::uint8_t attr_ = kDefaultAttr;
    bool gathering_ = false;
};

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
    Player player(screen, events);
    readDisplayWith(source, player);
}

void playPages(ByteSource& source, PageSink& pages) {
    PagePlayer player(pages);
    CallerScreen screen(&player);
    LinePlayer lines(screen, player, pages.directRows());
    readDisplayWith(source, lines);
    lines.finish();
    player.finish(screen);
}

std::vector<CallerPage> callerPages(std::string_view bytes) {
    std::vector<CallerPage> pages;
    PageCollector collector(pages);
    MemorySource source(bytes);
    playPages(source, collector);
    return pages;
}

} // namespace placard::callers
