// This system's display file as the target of every dialect: the rows of a caller's screen
// written back as text lines with "@XY@" colour codes only where the colour changes, "@CLS@"
// for each new page, "@PAUSE@" where the screen waited, CR LF line ends and CP437 bytes. Its
// reader is the display file's own player.
#pragma once

#include "placard/callers/byte_sink.h"
#include "placard/callers/caller_screen.h"
#include "placard/callers/dialects/pipe.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace placard::callers::dialects {

// Takes a caller's screen's rows as they leave it and its clears and pauses, and writes them.
// Set it as the screen's row sink and its events; call finish() at the end.
class DisplayWriter final : public RowSink, public CallerEvents {
public:
    // `warn`: text that the display file would read as a code ("@CLS@", "@0F@"), which it
    // has no way to write as text.
    DisplayWriter(ByteSink& out, std::function<void(const CodeInText&)> warn = {})
        : out_(out), warn_(std::move(warn)) {}
    void row(const CallerRow& cells, bool marked) override;
    void beforeClear(CallerScreen& screen) override;
    void pause(CallerScreen& screen) override;
    void finish(CallerScreen& screen);
    // For a reader that takes the bytes as they are made: they gather here, unsent, until
    // the reader takes them (and finish() sends nothing).
    void keepBytes() { keep_ = true; }
    // The bytes gathered and not yet taken; take() drops the first `n` of them.
    std::string_view kept() const { return {buf_.data(), fill_}; }
    void take(std::size_t n);

private:
    struct Pause {
        long row;
        int col;
    };
    void writeRow(const CallerRow& cells, int used);
    static int runEnd(const std::uint8_t* attrs, int c);
    void putCode(std::string_view code);
    void put(std::string_view b);
    // Room for `n` more bytes at the end of what is gathered, to be written into.
    char* room(std::size_t n);
    // The bytes written into the room: they go out once a block's worth is gathered.
    void added(std::size_t n);
    void checkCodes(const CallerRow& cells, int used);
    void endPage();

    static constexpr std::size_t kLineMost = kCallerCols * 5 + 2;
    ByteSink& out_;
    std::function<void(const CodeInText&)> warn_;
    static constexpr std::size_t kSend = 1 << 16;
    std::string buf_ = std::string(kSend + kLineMost, '\0'); // [0, fill_) gathered
    std::size_t fill_ = 0;
    std::vector<Pause> pauses_; // the page's pauses not yet written, in order
    long given_ = 0;            // rows of the page given so far
    long blankRows_ = 0;        // blank rows held back: they go out only before a written one
    int colour_ = -1;           // the colour the caller's terminal has; -1 not known yet
    bool wrapped_ = false;      // the last row filled all 80 columns: the cursor wrapped
    bool pageOpen_ = false;     // something was written since the last "@CLS@"
    bool cleared_ = false;      // "@CLS@" was the last thing written
    bool keep_ = false;         // the bytes stay in buf_ for the reader that takes them
    unsigned long line_ = 1;
};

// A display file made again from its own rows: what --to display writes from a display file.
void exportDisplay(ByteSource& display, ByteSink& out,
                   const std::function<void(const CodeInText&)>& warn = {});

} // namespace placard::callers::dialects
