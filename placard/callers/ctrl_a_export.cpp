#include "placard/callers/ctrl_a_export.h"

#include "platform/pc_colours.h"

#include <string_view>

namespace placard::callers {

namespace {

constexpr char kCtrlA = '\x01';
// The colour letters and digits are in ANSI order: black, red, green, brown, blue, magenta,
// cyan, white.
constexpr std::string_view kForegrounds = "KRGYBMCW";
constexpr std::uint8_t kNormal = 0x07;

// Output gathered into pieces of this size before it goes on.
constexpr std::size_t kPiece = 1 << 16;

void code(std::string& out, char c) {
    out += kCtrlA;
    out += c;
}

class CtrlAWriter final : public DisplaySink {
public:
    CtrlAWriter(ByteSink& out, bool ice) : out_(out), ice_(ice) {}

    void text(std::string_view bytes) override {
        // A byte 1 of the bulletin would begin a code: the package's escape shows it as it is.
        std::size_t from = 0;
        for (std::size_t at = bytes.find(kCtrlA); at != std::string_view::npos;
             at = bytes.find(kCtrlA, from)) {
            buf_.append(bytes.substr(from, at - from));
            code(buf_, 'A');
            from = at + 1;
        }
        buf_.append(bytes.substr(from));
        drain();
    }
    void colour(std::uint8_t attr, std::string_view) override {
        buf_ += ctrlAColourChange(current_, attr, ice_);
        current_ = attr;
        drain();
    }
    // The colour stays across a clear, on the caller's terminal as here.
    void clearScreen(std::string_view) override { code(buf_, 'L'); }
    void pause(std::string_view) override { code(buf_, 'P'); }
    void lineEnd(std::string_view ending, bool) override {
        buf_.append(ending);
        drain();
    }
    void finish() {
        out_.write(buf_);
        buf_.clear();
    }

private:
    void drain() {
        if (buf_.size() >= kPiece) {
            out_.write(buf_);
            buf_.clear();
        }
    }

    ByteSink& out_;
    bool ice_;
    std::optional<std::uint8_t> current_;
    std::string buf_;
};

} // namespace

std::string ctrlAColourChange(std::optional<std::uint8_t> from, std::uint8_t to, bool ice) {
    using platform::attrBackground;
    using platform::attrBlink;
    using platform::attrForeground;
    std::string out;
    std::uint8_t now = from.value_or(kNormal);
    const bool brightOff = attrForeground(now) >= 8 && attrForeground(to) < 8;
    const bool blinkOff = attrBlink(now) && !attrBlink(to);
    if (!from || brightOff || blinkOff) {
        code(out, 'N');
        now = kNormal;
    }
    if (attrForeground(to) >= 8 && attrForeground(now) < 8) {
        code(out, 'H');
    }
    if (attrBlink(to) && !attrBlink(now)) {
        code(out, ice ? 'E' : 'I');
    }
    const int fg = platform::ansiColour(attrForeground(to));
    if (fg != platform::ansiColour(attrForeground(now))) {
        code(out, kForegrounds[static_cast<std::size_t>(fg)]);
    }
    const int bg = platform::ansiColour(attrBackground(to));
    if (bg != platform::ansiColour(attrBackground(now))) {
        code(out, static_cast<char>('0' + bg));
    }
    return out;
}

void exportCtrlA(ByteSource& display, const CtrlAOptions& options, ByteSink& out) {
    CtrlAWriter w(out, options.ice);
    readDisplay(display, w);
    w.finish();
}

} // namespace placard::callers
