// The plain forms of the byte converters, as they were before their fast loops: every byte of
// the display file looked at in turn, every glyph and colour sequence appended on its own. The
// display file fuzzer holds the fast loops to the bytes these give. (Pages and their rows have
// one form only: the caller's screen.)
#include "fuzz/plain_callers.h"

#include "placard/callers/caller_screen.h"
#include "placard/callers/colour_mapping.h"
#include "placard/callers/display_codes.h"
#include "platform/cp437.h"
#include "platform/pc_colours.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace fuzzing::plain {

using namespace placard::callers;
using namespace placard::callers::dialects;

namespace {

// The longest code, "@PAUSE@": a byte is decided once this many bytes from it are at hand (a
// CR LF needs two).
constexpr std::size_t kLookahead = 7;
constexpr std::size_t kBufferSize = 1 << 16;

// What the current line has held so far, for the lines that leave no line behind.
enum class LineShape { Empty, OneCode, More };

class Scanner {
public:
    explicit Scanner(DisplaySink& sink) : sink_(sink) {}

    // Scans `bytes[0, ready)`, looking ahead to the end of `bytes`. Returns how many bytes were
    // used; `ended` tells that a Ctrl-Z ended the file.
    std::size_t scan(std::string_view bytes, std::size_t ready) {
        std::size_t textStart = 0;
        std::size_t i = 0;
        const auto flushText = [&](std::size_t end) {
            if (end > textStart) {
                sink_.text(bytes.substr(textStart, end - textStart));
                shape_ = LineShape::More;
            }
        };
        while (i < ready) {
            const char c = bytes[i];
            if (c == '\x1A') {
                flushText(i);
                ended = true;
                return i;
            }
            if (c == '\r' || c == '\n') {
                flushText(i);
                const std::size_t len =
                    c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
                sink_.lineEnd(bytes.substr(i, len), shape_ == LineShape::OneCode);
                shape_ = LineShape::Empty;
                i += len;
                textStart = i;
                continue;
            }
            if (c == '@') {
                if (const std::optional<Token> code = codeAt(bytes.substr(i))) {
                    flushText(i);
                    act(*code);
                    i += code->text.size();
                    textStart = i;
                    continue;
                }
            }
            ++i;
        }
        flushText(i);
        return i;
    }

    bool ended = false;

private:
    void act(const Token& t) {
        // Taken before shape_ changes. "@PAUSE@" by itself on a line goes from Empty to OneCode; a
        // second code, a colour code or any text makes the line More, and its line end is then
        // kept.
        const bool lone = shape_ == LineShape::Empty;
        shape_ = LineShape::More;
        switch (t.kind) {
        case TokenKind::Colour:
            sink_.colour(t.attr, t.text);
            break;
        case TokenKind::ClearScreen:
            sink_.clearScreen(t.text);
            shape_ = lone ? LineShape::OneCode : LineShape::More;
            break;
        case TokenKind::Pause:
            sink_.pause(t.text);
            shape_ = lone ? LineShape::OneCode : LineShape::More;
            break;
        case TokenKind::Text:
            break;
        }
    }

    DisplaySink& sink_;
    LineShape shape_ = LineShape::Empty;
};

} // namespace

void readDisplay(ByteSource& source, DisplaySink& sink) {
    std::vector<char> buf(kBufferSize + kLookahead);
    std::size_t have = 0;
    bool atEnd = false;
    Scanner scanner(sink);
    for (;;) {
        if (!atEnd) {
            const std::size_t n = source.read(buf.data() + have, buf.size() - have);
            atEnd = n == 0;
            have += n;
        }
        // Short of the end, the last bytes wait for what follows them.
        const std::size_t ready = atEnd ? have : (have > kLookahead ? have - kLookahead : 0);
        const std::size_t used = scanner.scan(std::string_view(buf.data(), have), ready);
        if (scanner.ended) {
            return;
        }
        std::memmove(buf.data(), buf.data() + used, have - used);
        have -= used;
        if (atEnd && have == 0) {
            return;
        }
    }
}

namespace {

// Writes .ANS data. Colour codes are collected and sent as one SGR before the next visible
// byte or line end, so a run of codes costs one sequence and a line ends in the colour the
// display file gave it (terminals that erase in the current colour then scroll in black).
// The data goes out as it is made, or with `page` set a page at a time.
class AnsWriter final : public DisplaySink {
public:
    // A null `page` selects streaming, and `out` must then be set. With `page` set, `out` is not
    // touched and may be null. Only the pointers are kept, so both targets must outlive the
    // writer.
    AnsWriter(ByteSink* out, const std::function<void(std::string&)>* page)
        : out_(out), page_(page) {}

    void text(std::string_view bytes) override {
        syncColour();
        append(bytes);
        content_ = true;
    }
    // Only remembers the colour. In a run of codes the last one wins, and codes followed by no
    // text or kept line end send nothing.
    void colour(std::uint8_t attr, std::string_view) override { wanted_ = attr; }
    void clearScreen(std::string_view) override {
        if (page_ != nullptr) {
            // A clear with nothing before it gives no page, so a display that opens with one does
            // not start with an empty page.
            if (content_) {
                (*page_)(buf_);
                ++pages_;
            }
            buf_.clear();
        } else {
            append("\x1b[0m\x1b[2J\x1b[H");
        }
        content_ = false;
        // The next text must send its colour again even if it has not changed, because the screen
        // was reset or a new page began. wanted_ is kept, so the colour itself carries over the
        // clear.
        sent_.reset();
    }
    void pause(std::string_view) override {} // no pause in the format
    void lineEnd(std::string_view, bool codeOnly) override {
        // A line holding just a clear or a pause leaves no line break and is not counted in
        // lines_.
        if (codeOnly) {
            return;
        }
        syncColour();
        append("\r\n");
        // A blank line counts as content, so a page made of line ends alone is still handed over.
        content_ = true;
        ++lines_;
    }

    void start(std::string_view bytes) { append(bytes); }
    void finish() {
        if (page_ != nullptr) {
            // The last page has no clear after it to hand it over. Testing pages_ as well means
            // that even an empty display gives one call, with an empty page.
            if (content_ || pages_ == 0) {
                (*page_)(buf_);
            }
            return;
        }
        // sent_ is empty if no colour went out since the start or the last clear, and then no
        // closing reset is needed.
        if (sent_) {
            append("\x1b[0m");
        }
        out_->write(buf_);
        buf_.clear();
    }

    // Counts each byte appended, sent or still buffered, including start() and the closing reset.
    // Read it after finish().
    unsigned long long size() const { return written_; }
    // Stops at the 16-bit limit instead of wrapping: 70000 lines give 65535.
    std::uint16_t lines() const {
        return lines_ > 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(lines_);
    }

private:
    void append(std::string_view bytes) {
        buf_.append(bytes);
        written_ += bytes.size();
        if (page_ == nullptr && buf_.size() >= kBufferSize) {
            out_->write(buf_);
            buf_.clear();
        }
    }
    void syncColour() {
        if (!sent_ || *sent_ != wanted_) {
            append("\x1b[");
            append(ansSgrParameters(wanted_));
            append("m");
            sent_ = wanted_;
        }
    }

    ByteSink* out_;
    const std::function<void(std::string&)>* page_;
    std::string buf_;
    std::uint8_t wanted_ = kDefaultAttr;
    // The colour the output is in now; empty means unknown, which forces the next syncColour() to
    // send one.
    std::optional<std::uint8_t> sent_;
    bool content_ = false;
    unsigned long long written_ = 0;
    unsigned long lines_ = 0;
    unsigned long pages_ = 0;
};

// Rewrites every code with `code`, keeping text, lines and line ends as they are, but for the
// line end of a line that holds only a clear or a pause.
template <typename CodeFn> class CodeTranslator final : public DisplaySink {
public:
    CodeTranslator(ByteSink& out, CodeFn code) : out_(out), code_(code) {}
    ~CodeTranslator() override = default;
    CodeTranslator(const CodeTranslator&) = delete;
    CodeTranslator& operator=(const CodeTranslator&) = delete;

    void text(std::string_view bytes) override { put(bytes); }
    void colour(std::uint8_t attr, std::string_view code) override {
        put(code_(TokenKind::Colour, attr, code));
    }
    void clearScreen(std::string_view code) override {
        put(code_(TokenKind::ClearScreen, 0, code));
    }
    void pause(std::string_view code) override { put(code_(TokenKind::Pause, 0, code)); }
    void lineEnd(std::string_view ending, bool codeOnly) override {
        if (!codeOnly) {
            put(ending);
        }
    }
    void finish() {
        out_.write(buf_);
        buf_.clear();
    }

private:
    void put(std::string_view bytes) {
        buf_.append(bytes);
        if (buf_.size() >= kBufferSize) {
            out_.write(buf_);
            buf_.clear();
        }
    }
    ByteSink& out_;
    CodeFn code_;
    std::string buf_;
};

template <typename CodeFn> void translateCodes(ByteSource& display, ByteSink& out, CodeFn code) {
    CodeTranslator<CodeFn> t(out, code);
    // Qualified because an unqualified call would also look in placard::callers, the namespace of
    // the arguments.
    plain::readDisplay(display, t);
    // Sends what is left below kPiece; the destructor does not.
    t.finish();
}

} // namespace

void exportAns(ByteSource& display, const AnsOptions& options, ByteSink& out) {
    AnsWriter w(&out, nullptr);
    // Goes through the writer, not straight to `out`, so that these bytes count in the recorded
    // file size.
    if (options.ice) {
        // Blink bit as bright background, for the terminals that take the request.
        w.start("\x1b[?33h");
    }
    plain::readDisplay(display, w);
    // Must come before size() is read and before anything is written directly to `out`, or the
    // tail would be missing from the count and land after the record.
    w.finish();
    SauceInfo sauce;
    sauce.title = options.title;
    sauce.author = options.author;
    sauce.date = options.date;
    // The field holds 32 bits; a larger file gives the most it can say.
    sauce.fileSize = static_cast<std::uint32_t>(std::min<unsigned long long>(w.size(), 0xFFFFFFFF));
    sauce.lines = w.lines();
    sauce.ice = options.ice;
    // Ctrl-Z ends the display data, so readers that stop there do not show the record. It bypasses
    // the writer and is not part of fileSize.
    out.write("\x1A");
    out.write(sauceRecord(sauce));
}

// Each call gets the writer's own buffer, which is cleared or dropped afterwards: `each` may
// change or move from it but must not keep the reference.
void ansPages(ByteSource& display, const std::function<void(std::string& page)>& each) {
    AnsWriter w(nullptr, &each);
    plain::readDisplay(display, w);
    w.finish();
}

void exportPcboard(ByteSource& display, ByteSink& out) {
    translateCodes(
        display, out, [](TokenKind kind, std::uint8_t attr, std::string_view code) -> std::string {
            // PCBoard's save (@X00) and restore (@XFF) codes are no colours: blinking black
            // on black and white on light grey without the blink are written for them.
            const std::uint8_t shown = attr == 0x00 ? 0x80 : (attr == 0xFF ? 0x7F : attr);
            return kind == TokenKind::Colour ? pcboardColourCode(shown) : std::string(code);
        });
}

namespace {

// What each package reads, from the table of dialects in docs/callers-view.md: its clear, its
// pause (none: dropped), how a "|" of the text is written, whether |24..|31 give a blinking
// background, and whether |00..|07 reset the colour (the blink with it) before they set it.
struct PipePackage {
    std::string_view clear;
    std::string_view pause;
    std::string_view bar;
    bool blink;
    bool darkResets;
};

PipePackage pipePackage(PipeFlavour flavour) {
    switch (flavour) {
    case PipeFlavour::Mystic:
        return {"|CL", "|PA", "|PI", false, false};
    case PipeFlavour::Renegade:
        return {"|CL", "|PA", "|", true, false};
    case PipeFlavour::Enigma:
        // Its |CL loads the system and art has no pause: an ANSI clear, then home.
        return {"\x1b[2J\x1b[H", "", "||", true, true};
    case PipeFlavour::Xrm:
        return {"|CS", "", "|", false, true};
    case PipeFlavour::Wwiv:
        return {"\x0C", "|@!", "|", false, false};
    }
    std::abort();
}

std::string twoDigits(int n) {
    return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

class PipeWriter final : public DisplaySink {
public:
    PipeWriter(PipeFlavour flavour, ByteSink& out) : package_(pipePackage(flavour)), out_(out) {}

    void text(std::string_view bytes) override {
        for (const char c : bytes) {
            if (c == '|') {
                buf_ += package_.bar;
            } else {
                buf_ += c;
            }
        }
    }
    void colour(std::uint8_t attr, std::string_view) override {
        const int fg = attr & 0x0F;
        const int bg = (attr >> 4) & 0x07;
        const bool blink = package_.blink && (attr & 0x80) != 0;
        // Where only a dark foreground resets, a bright one would leave the blink on.
        if (package_.darkResets && blinking_ && !blink && fg >= 8) {
            buf_ += "|00";
        }
        buf_ += "|" + twoDigits(fg) + "|" + twoDigits((blink ? 24 : 16) + bg);
        blinking_ = blink;
    }
    void clearScreen(std::string_view) override { buf_ += package_.clear; }
    void pause(std::string_view) override { buf_ += package_.pause; }
    // A line of only a clear or a pause shows no row on the BBS: its line end goes.
    void lineEnd(std::string_view ending, bool codeOnly) override {
        if (!codeOnly) {
            buf_ += ending;
        }
    }
    void finish() { out_.write(buf_); }

private:
    PipePackage package_;
    ByteSink& out_;
    std::string buf_;
    bool blinking_ = false;
};

} // namespace

void exportPipe(ByteSource& display, PipeFlavour flavour, ByteSink& out) {
    PipeWriter w(flavour, out);
    plain::readDisplay(display, w);
    w.finish();
}

namespace {

class Utf8Writer final : public DisplaySink {
public:
    explicit Utf8Writer(ByteSink& out) : out_(out) {}
    void text(std::string_view bytes) override {
        for (const char c : bytes) {
            if (c == '\t') {
                buf_.push_back('\t');
            } else {
                platform::appendUtf8(buf_,
                                     platform::kCp437ToUnicode[static_cast<unsigned char>(c)]);
            }
        }
        drain(false);
    }
    void colour(std::uint8_t, std::string_view) override {}
    void clearScreen(std::string_view) override {}
    void pause(std::string_view) override {}
    void lineEnd(std::string_view, bool codeOnly) override {
        if (!codeOnly) {
            buf_.push_back('\n');
            drain(false);
        }
    }
    void drain(bool all) {
        if (all || buf_.size() >= kBufferSize) {
            out_.write(buf_);
            buf_.clear();
        }
    }

private:
    ByteSink& out_;
    std::string buf_;
};

} // namespace

namespace {

// The reader's events acted out on a caller's screen.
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

class Pages final : public PageSink {
public:
    explicit Pages(std::vector<CallerPage>& pages) : pages_(pages) {}
    void beginPage() override { pages_.emplace_back(); }
    void row(const CallerRow& cells, bool paused) override {
        if (paused) {
            pages_.back().pauseRows.push_back(static_cast<int>(pages_.back().rows.size()));
        }
        pages_.back().rows.push_back(cells);
    }
    void endPage() override {}
    bool pauseRowsCount() const override { return true; }

private:
    std::vector<CallerPage>& pages_;
};

} // namespace

std::vector<CallerPage> callerPages(std::string_view bytes) {
    std::vector<CallerPage> pages;
    Pages sink(pages);
    ScreenPages gathered(sink);
    CallerScreen screen(&gathered);
    Player player(screen, gathered);
    MemorySource source(bytes);
    plain::readDisplay(source, player);
    gathered.finish(screen);
    return pages;
}

void exportUtf8(ByteSource& display, ByteSink& out) {
    Utf8Writer w(out);
    plain::readDisplay(display, w);
    w.drain(true);
}

} // namespace fuzzing::plain
