#include "placard/callers/ctrl_a_export.h"

#include "placard/callers/code_translator.h"
#include "platform/pc_colours.h"

#include <string_view>

namespace placard::callers {

namespace {

constexpr char kCtrlA = '\x01';
// The colour letters and digits are in ANSI order: black, red, green, brown, blue, magenta,
// cyan, white.
constexpr std::string_view kForegrounds = "KRGYBMCW";
constexpr std::uint8_t kNormal = 0x07;
// N, H, I or E, a foreground and a background.
constexpr std::size_t kMostChange = 10;

char* putCode(char* p, char c) {
    *p++ = kCtrlA;
    *p++ = c;
    return p;
}

// ctrlAColourChange() written at `p` (kMostChange bytes there); returns its end.
char* putColourChange(char* p, std::optional<std::uint8_t> from, std::uint8_t to, bool ice) {
    using platform::attrBackground;
    using platform::attrBlink;
    using platform::attrForeground;
    std::uint8_t now = from.value_or(kNormal);
    const bool brightOff = attrForeground(now) >= 8 && attrForeground(to) < 8;
    const bool blinkOff = attrBlink(now) && !attrBlink(to);
    if (!from || brightOff || blinkOff) {
        p = putCode(p, 'N');
        now = kNormal;
    }
    if (attrForeground(to) >= 8 && attrForeground(now) < 8) {
        p = putCode(p, 'H');
    }
    if (attrBlink(to) && !attrBlink(now)) {
        p = putCode(p, ice ? 'E' : 'I');
    }
    const int fg = platform::ansiColour(attrForeground(to));
    if (fg != platform::ansiColour(attrForeground(now))) {
        p = putCode(p, kForegrounds[static_cast<std::size_t>(fg)]);
    }
    const int bg = platform::ansiColour(attrBackground(to));
    if (bg != platform::ansiColour(attrBackground(now))) {
        p = putCode(p, static_cast<char>('0' + bg));
    }
    return p;
}

// The Ctrl-A forms, each colour code's from the colour before it.
struct CtrlACodes {
    bool ice;
    std::optional<std::uint8_t> current; // the caller's colour; a clear leaves it as it is
    // Ten bytes from a colour code's four.
    const std::size_t grow = 3;
    const std::size_t most = kMostChange;
    const std::string_view clear = "\x01L";
    const std::string_view pause = "\x01P";
    // A byte 1 of the bulletin would begin a code: the package's escape shows it as it is.
    const std::string_view escaped = "\x01"
                                     "A";
    // Ctrl-A L homes the cursor: a line end after it would start the page one row lower.
    const bool codeLinesEnd = false;
    char* colour(char* p, std::uint8_t attr) {
        p = putColourChange(p, current, attr, ice);
        current = attr;
        return p;
    }
};

} // namespace

std::string ctrlAColourChange(std::optional<std::uint8_t> from, std::uint8_t to, bool ice) {
    std::string out(kMostChange, '\0');
    out.resize(static_cast<std::size_t>(putColourChange(out.data(), from, to, ice) - out.data()));
    return out;
}

void exportCtrlA(ByteSource& display, const CtrlAOptions& options, ByteSink& out) {
    CtrlACodes codes{options.ice, std::nullopt};
    translateCodes<kCtrlA>(display, out, codes);
}

} // namespace placard::callers
