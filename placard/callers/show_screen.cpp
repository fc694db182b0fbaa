#include "placard/callers/show_screen.h"

#include "placard/callers/caller_screen.h"
#include "placard/callers/colour_mapping.h"
#include "placard/callers/glyph_table.h"
#include "placard/callers/output_buffer.h"
#include "placard/callers/row_writer.h"
#include "platform/cp437.h"

#include <algorithm>
#include <vector>

namespace placard::callers {

namespace {

// Nobody is left to press a key, or the viewer left: the rest of the file goes unread.
struct ShowEnded {};

constexpr int kEsc = 27;

class ScreenShow final : public CallerEvents {
public:
    explicit ScreenShow(platform::Backend& backend) : backend_(backend) {}

    void beforeClear(CallerScreen&) override { waitedLast_ = false; }

    void pause(CallerScreen& screen) override {
        const long row = screen.cursorRow();
        const int col = screen.cursorCol();
        promptAndWait(screen, kPausePrompt);
        waitedLast_ = true;
        // Anything written from here on makes the screen worth a last look.
        lastRows_ = screen.rowCount();
        lastRow_ = row;
        lastCol_ = col;
    }

    void finish(CallerScreen& screen) {
        if (closed_) {
            return;
        }
        const bool changed = screen.rowCount() != lastRows_ || screen.cursorRow() != lastRow_ ||
                             screen.cursorCol() != lastCol_;
        if (waitedLast_ && !changed) {
            return;
        }
        promptAndWait(screen, kEndPrompt);
    }

    bool closed() const { return closed_; }

private:
    // The prompt goes where the cursor stands and is taken away again, cell for cell.
    void promptAndWait(CallerScreen& screen, std::string_view prompt) {
        const long row = screen.cursorRow();
        const int col = screen.cursorCol();
        std::vector<platform::Cell> saved(prompt.size());
        long r = row;
        int c = col;
        for (std::size_t i = 0; i < prompt.size(); ++i) {
            saved[i] = screen.cell(r, c);
            screen.setCell(r, c, {static_cast<std::uint8_t>(prompt[i]), kPromptAttr});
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
    }

    void present(const CallerScreen& screen) {
        platform::CursorState cursor;
        cursor.row = static_cast<int>(
            std::min<long>(screen.cursorRow() - screen.windowTop() + 1, kCallerRows));
        cursor.col = screen.cursorCol() + 1;
        backend_.present(screen.window(), cursor);
    }

    // Any key goes on; q and Esc leave the show at once, at a pause as at the end.
    void waitKey() {
        if (closed_) {
            return;
        }
        int key = platform::kNoKey;
        try {
            key = backend_.readKey(-1);
        } catch (const platform::InputClosed&) {
            closed_ = true;
            throw ShowEnded{};
        }
        if (key == 'q' || key == 'Q' || key == kEsc) {
            closed_ = true;
            throw ShowEnded{};
        }
    }

    platform::Backend& backend_;
    bool waitedLast_ = false;
    bool closed_ = false;
    long lastRows_ = 0;
    long lastRow_ = -1;
    int lastCol_ = -1;
};

// Rows as UTF-8 with SGR colours: the plain blanks at a row's end left out, a reset and LF
// after each row that keeps a cell. The glyphs and the colour sequences are made once, as
// every row needs them.
RowFormat textRows(bool ice) {
    return {
        .glyphs = GlyphTable([](unsigned char c) {
            std::string g;
            platform::appendUtf8(g, platform::kCp437ToUnicode[c]);
            return g;
        }),
        .runOpenings = RunOpenings(
            [ice](unsigned char a) { return "\x1b[" + terminalSgrParameters(a, ice) + "m"; }),
        .rowOpening = "",
        .runClosing = "",
        .markedRow = "",
        .rowClosing = "\x1b[0m\n",
        .emptyRowClosing = "\n",
        .cutBlanks = true,
    };
}

// The rows of a page after another's.
class TextPages final : public PageSink {
public:
    TextPages(bool ice, ByteSink& out) : out_(out), format_(textRows(ice)) {}
    void beginPage() override {
        if (pages_++ > 0) {
            out_.append("\x1b[H\x1b[2J");
        }
    }
    void row(const CallerRow& cells, bool paused) override {
        out_.commit(putRow(format_, cells, paused, out_.room(rowRoom_)));
    }
    void endPage() override {}
    // Sends what is gathered.
    void finish() { out_.send(); }

private:
    OutputBuffer out_;
    const RowFormat format_;
    const std::size_t rowRoom_ = format_.rowRoom();
    long pages_ = 0;
};

} // namespace

void showOnScreen(ByteSource& display, platform::Backend& backend) {
    CallerScreen screen;
    ScreenShow show(backend);
    try {
        playDisplayFile(display, screen, show);
        show.finish(screen);
    } catch (const ShowEnded&) { // NOLINT(bugprone-empty-catch): the show is over
    }
}

void showOnScreen(std::string_view display, platform::Backend& backend) {
    MemorySource source(display);
    showOnScreen(source, backend);
}

void renderAsText(ByteSource& display, bool ice, ByteSink& out) {
    TextPages pages(ice, out);
    playPages(display, pages);
    pages.finish();
}

std::string renderAsText(std::string_view display, bool ice) {
    MemorySource source(display);
    StringSink out;
    renderAsText(source, ice, out);
    return out.take();
}

} // namespace placard::callers
