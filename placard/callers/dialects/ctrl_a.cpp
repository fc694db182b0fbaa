#include "placard/callers/dialects/ctrl_a.h"

#include "placard/callers/code_translator.h"
#include "platform/byte_scan.h"
#include "platform/pc_colours.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace placard::callers::dialects {

namespace {

// The colour letters and the background digits, in ANSI order, as PC colours.
constexpr std::array<std::uint8_t, 8> kPcColour = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int colourLetter(unsigned char c) {
    switch (c) {
    case 'K':
        return 0;
    case 'R':
        return 1;
    case 'G':
        return 2;
    case 'Y':
        return 3;
    case 'B':
        return 4;
    case 'M':
        return 5;
    case 'C':
        return 6;
    case 'W':
        return 7;
    default:
        return -1;
    }
}

// The codes that set the colour, the bulk of a file's codes, each made once into what it keeps
// of the colour and what it puts in: a colour letter the foreground, a digit the background,
// "H" bright, "I" and "E" the blink bit (a bright background with iCE colours), "N" normal.
struct ColourOp {
    bool sets;
    std::uint8_t keep;
    std::uint8_t add;
};
constexpr std::array<ColourOp, 128> kColourOps = [] {
    std::array<ColourOp, 128> t{};
    for (unsigned c = 0x20; c < t.size(); ++c) {
        const auto up = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        if (const int fg = colourLetter(up); fg >= 0) {
            t[c] = {true, 0xF8, kPcColour[static_cast<std::size_t>(fg)]};
        } else if (c >= '0' && c <= '7') {
            t[c] = {true, 0x8F, static_cast<std::uint8_t>(kPcColour[c - '0'] << 4)};
        } else if (up == 'H') {
            t[c] = {true, 0xFF, 0x08};
        } else if (up == 'I' || up == 'E') {
            t[c] = {true, 0xFF, 0x80};
        } else if (up == 'N') {
            t[c] = {true, 0x00, kDefaultAttr};
        }
    }
    return t;
}();

} // namespace

CtrlAReader::CtrlAReader(CallerScreen& screen, CallerEvents& events, ReaderNotes& notes)
    : BbsReader(screen, events, notes) {
    setLead('\x01');
}

void CtrlAReader::codeStart(unsigned char) {}

const char* CtrlAReader::codeBytes(const char* p, const char*) {
    codeDone();
    const auto c = static_cast<unsigned char>(*p);
    if (c < kColourOps.size() && kColourOps[c].sets) {
        setAttr(static_cast<std::uint8_t>((attr() & kColourOps[c].keep) | kColourOps[c].add));
    } else {
        code(c);
    }
    return p + 1;
}

// A Ctrl-A with nothing after it begins no code and shows nothing.
void CtrlAReader::codeCut() {}

void CtrlAReader::code(unsigned char c) {
    if (c > 0x7F) {
        // Cursor right by the byte less 127.
        moveBy(0, c - 0x7F);
        return;
    }
    if (c < 0x20) {
        // Ctrl-A and a control byte: shown only to callers with that flag; no caller here has it.
        notes().once("ctrl-a flag", "Ctrl-A codes that ask for a caller's flags are ignored");
        return;
    }
    const std::uint8_t a = attr();
    const auto up = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    switch (up) {
    case '+':
        if (stack_.size() < kStack) {
            stack_.push_back(a);
        }
        return;
    case '-':
        // A pop, or with nothing pushed "normal" where bright, blink or a background is on.
        if (!stack_.empty()) {
            setAttr(stack_.back());
            stack_.pop_back();
        } else if ((a & 0xF8) != 0) {
            setAttr(kDefaultAttr);
        }
        return;
    case '_':
        if ((a & 0xF0) != 0) {
            setAttr(kDefaultAttr);
        }
        return;
    case 'L':
        newPage();
        return;
    case 'P':
        pause();
        return;
    case 'Q': // the pause counter starts again: nothing to show
        return;
    case 'A':
        text("\x01");
        return;
    case 'Z':
        endOfFile();
        return;
    case '\'':
    case '`':
        home();
        return;
    case 'J':
        eraseInDisplay(0);
        return;
    case '>':
        eraseInLine(0);
        return;
    case '<':
        moveBy(0, -1);
        return;
    case '[':
        carriageReturn();
        return;
    case ']':
        lineFeed();
        return;
    case '/':
    case '\\':
        if (screen().cursorCol() != 0) {
            lineFeed();
        }
        return;
    case '?':
        if (screen().cursorCol() != 0) {
            lineFeed();
        }
        lineFeed();
        return;
    case ',':
    case ';':
    case '.':
    case 'S': // delays and a wait for the output to go: nothing to show
        return;
    default:
        notes().once(std::string("ctrl-a ") + static_cast<char>(up),
                     std::string("Ctrl-A ") + static_cast<char>(c) +
                         " (a value the BBS fills in, or a code of its own) is shown as nothing");
    }
}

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

} // namespace placard::callers::dialects
