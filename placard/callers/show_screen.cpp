#include "placard/callers/show_screen.h"

#include "placard/callers/caller_screen.h"
#include "placard/callers/colour_mapping.h"
#include "placard/callers/glyph_table.h"
#include "placard/callers/piece_buffer.h"
#include "placard/callers/row_runs.h"
#include "platform/cp437.h"

#include <algorithm>
#include <array>

namespace placard::callers {

namespace {

// Nobody is left to press a key: the rest of the file goes unread.
struct ShowEnded {};

class ScreenShow final : public CallerEvents {
public:
    explicit ScreenShow(platform::Backend& backend) : backend_(backend) {}

    void beforeClear(CallerScreen&) override { waitedLast_ = false; }

    void pause(CallerScreen& screen) override {
        // The prompt goes where the cursor stands and is taken away again, cell for cell.
        const long row = screen.cursorRow();
        const int col = screen.cursorCol();
        std::array<platform::Cell, kPausePrompt.size()> saved;
        long r = row;
        int c = col;
        for (std::size_t i = 0; i < kPausePrompt.size(); ++i) {
            const char ch = kPausePrompt[i];
            saved[i] = screen.cell(r, c);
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
        lastRows_ = screen.rowCount();
        lastRow_ = row;
        lastCol_ = col;
    }

    void finish(const CallerScreen& screen) {
        if (closed_) {
            return;
        }
        const bool changed = screen.rowCount() != lastRows_ || screen.cursorRow() != lastRow_ ||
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
        cursor.row = static_cast<int>(
            std::min<long>(screen.cursorRow() - screen.windowTop() + 1, kCallerRows));
        cursor.col = screen.cursorCol() + 1;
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

bool isPlainBlank(platform::Cell c) {
    return (c.ch == ' ' || c.ch == 0 || c.ch == 255) && (c.attr & 0xF0) == 0;
}

// Rows as UTF-8 with SGR colours, a page after another. The glyphs and the colour sequences
// are made once, as every row needs them, and a row is written a colour run at a time into
// room sized once.
class TextPages final : public PageSink {
public:
    TextPages(bool ice, ByteSink& out)
        : out_(out),
          sgr_([ice](unsigned char a) { return "\x1b[" + terminalSgrParameters(a, ice) + "m"; }) {}
    void beginPage() override {
        if (pages_++ > 0) {
            out_.append("\x1b[H\x1b[2J");
        }
    }
    void row(const CallerRow& cells, bool paused) override {
        PlanarRow planar;
        splitRow(cells, planar);
        planarRow(planar, paused);
    }
    void planarRow(const PlanarRow& row, bool) override {
        std::size_t end = kCallerCols;
        while (end > 0 &&
               isPlainBlank({static_cast<std::uint8_t>(row.bytes[end - 1]), row.attrs[end - 1]})) {
            --end;
        }
        constexpr std::string_view kReset = "\x1b[0m\n";
        char* p = out_.room(glyphs_.room(end) + end * SequenceTable::kMax + kReset.size());
        forEachRun(row, end, [&](std::uint8_t attr, const char* bytes, std::size_t n) {
            p = sgr_.put(p, attr);
            p = glyphs_.putRun(p, bytes, n);
        });
        const std::string_view close = end > 0 ? kReset : kReset.substr(kReset.size() - 1);
        p = std::copy(close.begin(), close.end(), p);
        out_.commit(p);
    }
    void endPage() override {}
    // Sends what is gathered.
    void finish() { out_.send(); }

private:
    PieceBuffer out_;
    const GlyphTable glyphs_{[](unsigned char c) {
        std::string g;
        platform::appendUtf8(g, platform::kCp437ToUnicode[c]);
        return g;
    }};
    const SequenceTable sgr_;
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
