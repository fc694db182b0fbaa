#include "placard/callers/show_screen.h"

#include "placard/callers/caller_screen.h"
#include "placard/callers/colour_mapping.h"
#include "platform/cp437.h"

#include <vector>

namespace placard::callers {

namespace {

class ScreenShow final : public CallerEvents {
public:
    explicit ScreenShow(platform::Backend& backend) : backend_(backend) {}

    void beforeClear(CallerScreen&) override { waitedLast_ = false; }

    void pause(CallerScreen& screen) override {
        // The prompt goes where the cursor stands and is taken away again, cell for cell.
        const int row = screen.cursorRow();
        const int col = screen.cursorCol();
        std::vector<platform::Cell> saved;
        int r = row;
        int c = col;
        for (const char ch : kPausePrompt) {
            saved.push_back(screen.cell(r, c));
            screen.setCell(r, c, {static_cast<std::uint8_t>(ch), kPromptAttr});
            if (++c == kCallerCols) {
                c = 0;
                ++r;
            }
        }
        screen.moveCursor(r, c);
        present(screen);
        waitKey();
        r = row;
        c = col;
        for (const platform::Cell& cell : saved) {
            screen.setCell(r, c, cell);
            if (++c == kCallerCols) {
                c = 0;
                ++r;
            }
        }
        screen.moveCursor(row, col);
        waitedLast_ = true;
        // Anything written from here on makes the screen worth a last look.
        lastRows_ = screen.rows().size();
        lastRow_ = row;
        lastCol_ = col;
    }

    void finish(const CallerScreen& screen) {
        if (closed_) {
            return;
        }
        const bool changed = screen.rows().size() != lastRows_ || screen.cursorRow() != lastRow_ ||
                             screen.cursorCol() != lastCol_;
        if (waitedLast_ && !changed) {
            return;
        }
        present(screen);
        waitKey();
    }

    bool closed() const { return closed_; }

private:
    void present(const CallerScreen& screen) {
        platform::CursorState cursor;
        cursor.row = screen.cursorRow() - screen.windowTop() + 1;
        cursor.col = screen.cursorCol() + 1;
        if (cursor.row > kCallerRows) {
            cursor.row = kCallerRows;
        }
        backend_.present(screen.window(), cursor);
    }
    void waitKey() {
        if (closed_) {
            return;
        }
        try {
            (void)backend_.readKey(-1);
        } catch (const platform::InputClosed&) {
            closed_ = true;
        }
    }

    platform::Backend& backend_;
    bool waitedLast_ = false;
    bool closed_ = false;
    std::size_t lastRows_ = 0;
    int lastRow_ = -1;
    int lastCol_ = -1;
};

bool isPlainBlank(platform::Cell c) {
    return (c.ch == ' ' || c.ch == 0 || c.ch == 255) && (c.attr & 0xF0) == 0;
}

} // namespace

void showOnScreen(std::string_view display, platform::Backend& backend) {
    CallerScreen screen;
    ScreenShow show(backend);
    playDisplayFile(display, screen, show);
    show.finish(screen);
}

std::string renderAsText(std::string_view display, bool ice) {
    std::string out;
    bool firstPage = true;
    for (const CallerPage& page : callerPages(display)) {
        if (!firstPage) {
            out += "\x1b[H\x1b[2J";
        }
        firstPage = false;
        for (const CallerRow& row : page.rows) {
            std::size_t end = row.size();
            while (end > 0 && isPlainBlank(row[end - 1])) {
                --end;
            }
            int attr = -1;
            for (std::size_t c = 0; c < end; ++c) {
                if (row[c].attr != attr) {
                    attr = row[c].attr;
                    out += "\x1b[" + terminalSgrParameters(row[c].attr, ice) + "m";
                }
                platform::appendUtf8(out, platform::kCp437ToUnicode[row[c].ch]);
            }
            out += attr >= 0 ? "\x1b[0m\n" : "\n";
        }
    }
    return out;
}

} // namespace placard::callers
