#include "placard/callers/caller_screen.h"

#include "placard/callers/display_codes.h"

#include <algorithm>

namespace placard::callers {

CallerRow blankRow() {
    CallerRow r;
    r.fill(platform::Cell{' ', kDefaultAttr});
    return r;
}

void CallerScreen::clear() {
    rows_.clear();
    row_ = 0;
    col_ = 0;
    touched_ = false;
}

void CallerScreen::put(std::uint8_t ch) {
    if (static_cast<std::size_t>(row_) >= rows_.size()) {
        rows_.resize(static_cast<std::size_t>(row_) + 1, blankRow());
    }
    rows_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(col_)] = {ch, attr_};
    if (++col_ == kCallerCols) {
        col_ = 0;
        ++row_;
    }
}

void CallerScreen::write(std::string_view bytes) {
    touched_ = touched_ || !bytes.empty();
    for (const char c : bytes) {
        if (c == '\t') {
            col_ = std::min(kCallerCols - 1, (col_ / 8 + 1) * 8);
        } else {
            put(static_cast<std::uint8_t>(c));
        }
    }
}

void CallerScreen::newline() {
    touched_ = true;
    col_ = 0;
    ++row_;
}

void CallerScreen::moveCursor(int row, int col) {
    row_ = std::max(0, row);
    col_ = std::clamp(col, 0, kCallerCols - 1);
}

platform::Cell CallerScreen::cell(int row, int col) const {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size() || col < 0 || col >= kCallerCols) {
        return {' ', kDefaultAttr};
    }
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void CallerScreen::setCell(int row, int col, platform::Cell c) {
    if (row < 0 || col < 0 || col >= kCallerCols) {
        return;
    }
    if (static_cast<std::size_t>(row) >= rows_.size()) {
        rows_.resize(static_cast<std::size_t>(row) + 1, blankRow());
    }
    rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = c;
}

platform::CellGrid CallerScreen::window() const {
    platform::CellGrid grid;
    const int top = windowTop();
    for (int r = 0; r < kCallerRows; ++r) {
        for (int c = 0; c < kCallerCols; ++c) {
            grid[static_cast<std::size_t>(r) * kCallerCols + static_cast<std::size_t>(c)] =
                cell(top + r, c);
        }
    }
    return grid;
}

void playDisplayFile(std::string_view bytes, CallerScreen& screen, CallerEvents& events) {
    const auto act = [&](const Token& t) {
        switch (t.kind) {
        case TokenKind::Text:
            screen.write(t.text);
            break;
        case TokenKind::Colour:
            screen.setAttr(t.attr);
            break;
        case TokenKind::ClearScreen:
            events.beforeClear(screen);
            screen.clear();
            break;
        case TokenKind::Pause:
            events.pause(screen);
            break;
        }
    };
    for (const DisplayLine& line : splitLines(bytes)) {
        for (const Token& t : tokenizeLine(line.bytes)) {
            act(t);
        }
        if (line.ended && !isCodeOnlyLine(line.bytes)) {
            screen.newline();
        }
    }
}

namespace {

class PageCollector final : public CallerEvents {
public:
    explicit PageCollector(std::vector<CallerPage>& pages) : pages_(pages) {}
    void beforeClear(CallerScreen& screen) override {
        if (screen.touched() || !current_.pauseRows.empty()) {
            finish(screen);
        }
        current_ = {};
    }
    void pause(CallerScreen& screen) override { current_.pauseRows.push_back(screen.cursorRow()); }
    bool pending() const { return !current_.pauseRows.empty(); }
    void finish(const CallerScreen& screen) {
        current_.rows = screen.rows();
        pages_.push_back(std::move(current_));
        current_ = {};
    }

private:
    std::vector<CallerPage>& pages_;
    CallerPage current_;
};

} // namespace

std::vector<CallerPage> callerPages(std::string_view bytes) {
    std::vector<CallerPage> pages;
    CallerScreen screen;
    PageCollector collector(pages);
    playDisplayFile(bytes, screen, collector);
    if (pages.empty() || screen.touched() || collector.pending()) {
        collector.finish(screen);
    }
    return pages;
}

} // namespace placard::callers
