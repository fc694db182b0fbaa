#include "platform/terminal/terminal_mapping.h"

#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/pc_colours.h"
#include "platform/scan_codes.h"

#include <array>

#define NCURSES_NOMACROS
#include <curses.h>

namespace platform::terminal {

namespace {

constexpr int ext(int scanCode) {
    return extendedKey(scanCode);
}

// The table behind monochromeRenditions, from the attribute byte alone.
constexpr CellStyle monoRendition(std::uint8_t attr) {
    CellStyle s;
    const int fg = attr & 7;
    const bool bright = (attr & 8) != 0;
    const int bg = attrBackground(attr);
    // Magenta bars and light grey ones mark the chosen item in every menu of the two programs
    // (and light grey is how the adapter itself showed reverse video); the backgrounds of the
    // windows and of the screen stay dark.
    s.reverse = bg == 5 || bg == 7;
    if (fg == bg && (!bright || fg == 0)) {
        s.invisible = true; // the colours hid the text: so does the rendition
        return s;
    }
    s.bold = bright;
    s.blink = attrBlink(attr);
    s.underline = fg == 1 && bg == 0;
    return s;
}

constexpr std::array<CellStyle, 256> kMonoRenditions = [] {
    std::array<CellStyle, 256> t{};
    for (std::size_t a = 0; a < t.size(); ++a) {
        t[a] = monoRendition(static_cast<std::uint8_t>(a));
    }
    return t;
}();

// The line glyphs 179..218 by the arms they have, as the letter of the alternate character
// set's single line of that shape.
constexpr std::string_view kLineLetters = "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";
static_assert(kLineLetters.size() == 218 - 179 + 1);

// Stand-ins for the glyphs below the blank and above the tilde that have one.
// (Runs of "?" are split where they would read as trigraphs.)
constexpr std::string_view kLowStandIns = " ??????*?o?????*><?!?"
                                          "?-?^v><?-^v";
static_assert(kLowStandIns.size() == 32);
constexpr std::string_view kLatinStandIns = "CueaaaaceeeiiiAAEaAooouuyOUc?Y?faiounNao?--?"
                                            "?!<>";
static_assert(kLatinStandIns.size() == 176 - 128);
constexpr std::string_view kGreekStandIns = "aB????u???????e?=?><?"
                                            "?/~?..?n2# ";
static_assert(kGreekStandIns.size() == 256 - 224);

constexpr std::array kSequences = {
    // Home and End as tmux, screen and the vt220 family send them, and as xterm does in either
    // cursor-key mode.
    KeySequence{"\033[1~", KEY_HOME},
    KeySequence{"\033[4~", KEY_END},
    KeySequence{"\033[7~", KEY_HOME},
    KeySequence{"\033[8~", KEY_END},
    KeySequence{"\033[H", KEY_HOME},
    KeySequence{"\033[F", KEY_END},
    KeySequence{"\033OH", KEY_HOME},
    KeySequence{"\033OF", KEY_END},
    KeySequence{"\033[Z", KEY_BTAB},
    KeySequence{"\033[2~", KEY_IC},
    KeySequence{"\033[3~", KEY_DC},
    KeySequence{"\033[5~", KEY_PPAGE},
    KeySequence{"\033[6~", KEY_NPAGE},
    KeySequence{"\033[A", KEY_UP},
    KeySequence{"\033[B", KEY_DOWN},
    KeySequence{"\033[C", KEY_RIGHT},
    KeySequence{"\033[D", KEY_LEFT},
    KeySequence{"\033OA", KEY_UP},
    KeySequence{"\033OB", KEY_DOWN},
    KeySequence{"\033OC", KEY_RIGHT},
    KeySequence{"\033OD", KEY_LEFT},
    KeySequence{"\033OP", KEY_F(1)},
    KeySequence{"\033OQ", KEY_F(2)},
    KeySequence{"\033OR", KEY_F(3)},
    KeySequence{"\033OS", KEY_F(4)},
    KeySequence{"\033[11~", KEY_F(1)},
    KeySequence{"\033[12~", KEY_F(2)},
    KeySequence{"\033[13~", KEY_F(3)},
    KeySequence{"\033[14~", KEY_F(4)},
    KeySequence{"\033[15~", KEY_F(5)},
    KeySequence{"\033[17~", KEY_F(6)},
    KeySequence{"\033[18~", KEY_F(7)},
    KeySequence{"\033[19~", KEY_F(8)},
    KeySequence{"\033[20~", KEY_F(9)},
    KeySequence{"\033[21~", KEY_F(10)},
    // Ctrl+End and Ctrl+Home in the xterm, tmux and rxvt forms.
    KeySequence{"\033[1;5F", kKeyCtrlEnd},
    KeySequence{"\033[4;5~", kKeyCtrlEnd},
    KeySequence{"\033[8^", kKeyCtrlEnd},
    KeySequence{"\033[1;5H", kKeyCtrlHome},
    KeySequence{"\033[1;5~", kKeyCtrlHome},
    KeySequence{"\033[7^", kKeyCtrlHome},
    // The marks of bracketed paste, as every terminal that has it sends them.
    KeySequence{"\033[200~", kKeyPasteBegin},
    KeySequence{"\033[201~", kKeyPasteEnd},
    // The keypad in application mode carries its characters.
    KeySequence{"\033Op", kKeypadChar + '0', true},
    KeySequence{"\033Oq", kKeypadChar + '1', true},
    KeySequence{"\033Or", kKeypadChar + '2', true},
    KeySequence{"\033Os", kKeypadChar + '3', true},
    KeySequence{"\033Ot", kKeypadChar + '4', true},
    KeySequence{"\033Ou", kKeypadChar + '5', true},
    KeySequence{"\033Ov", kKeypadChar + '6', true},
    KeySequence{"\033Ow", kKeypadChar + '7', true},
    KeySequence{"\033Ox", kKeypadChar + '8', true},
    KeySequence{"\033Oy", kKeypadChar + '9', true},
    KeySequence{"\033Ok", kKeypadChar + '+', true},
    KeySequence{"\033Om", kKeypadChar + '-', true},
    KeySequence{"\033Oj", kKeypadChar + '*', true},
    KeySequence{"\033Oo", kKeypadChar + '/', true},
    KeySequence{"\033On", kKeypadChar + '.', true},
    KeySequence{"\033Ol", kKeypadChar + ',', true},
    KeySequence{"\033OM", kKeypadChar + '\r', true},
};

} // namespace

CellStyle cellStyle(std::uint8_t attr, ColourDepth depth, BlinkBit blinkBit) {
    const bool blinkBitSet = attrBlink(attr);
    if (blinkBit != BlinkBit::Blinks) {
        attr &= 0x7F; // the bit changes the background, if anything, and never blinks
    }
    if (depth == ColourDepth::Mono) {
        return kMonoRenditions[attr];
    }
    CellStyle s;
    const int fg = attrForeground(attr);
    s.bg = ansiColour(attrBackground(attr));
    s.blink = attrBlink(attr);
    if (depth == ColourDepth::Eight) {
        s.fg = ansiColour(fg);
        s.bold = fg >= 8;
    } else {
        s.fg = ansiColour(fg) + (fg & 8);
        if (blinkBit == BlinkBit::BrightBackground && blinkBitSet) {
            s.bg += 8;
        }
    }
    return s;
}

std::string sgrSequence(const CellStyle& style, ColourDepth depth) {
    std::string s = "\033[0";
    const auto add = [&s](int n) { s += ";" + std::to_string(n); };
    if (style.bold) {
        add(1);
    }
    if (style.underline) {
        add(4);
    }
    if (style.blink) {
        add(5);
    }
    if (style.reverse) {
        add(7);
    }
    if (style.invisible) {
        add(8);
    }
    if (depth != ColourDepth::Mono) {
        add(style.fg < 8 ? 30 + style.fg : 90 + style.fg - 8);
        add(style.bg < 8 ? 40 + style.bg : 100 + style.bg - 8);
    }
    return s + "m";
}

int colourPair(int fg, int bg, ColourDepth depth) {
    switch (depth) {
    case ColourDepth::Mono:
        return 0;
    case ColourDepth::Eight:
        return ((bg & 7) * 8 + (fg & 7)) ^ 7;
    case ColourDepth::Sixteen:
        break;
    }
    return 1 + (bg & 15) * 16 + (fg & 15);
}

const std::array<CellStyle, 256>& monochromeRenditions() {
    return kMonoRenditions;
}

char acsLetter(std::uint8_t cp437) {
    if (cp437 >= 179 && cp437 <= 218) {
        return kLineLetters[cp437 - 179];
    }
    if (cp437 >= 176 && cp437 <= 178) {
        return 'a'; // the shades as the checker board
    }
    if (cp437 >= 219 && cp437 <= 223) {
        return '0'; // the full and half blocks as the solid block
    }
    return 0;
}

char asciiStandIn(std::uint8_t cp437) {
    if (cp437 >= 32 && cp437 < 127) {
        return static_cast<char>(cp437);
    }
    if (cp437 < 32) {
        return kLowStandIns[cp437];
    }
    if (cp437 >= 128 && cp437 < 176) {
        return kLatinStandIns[cp437 - 128];
    }
    if (cp437 >= 224) {
        return kGreekStandIns[cp437 - 224];
    }
    switch (acsLetter(cp437)) {
    case 'x':
        return '|';
    case 'q':
        return '-';
    case 'a':
    case '0':
        return '#';
    case 0:
        return '?'; // the house, 127
    default:
        return '+';
    }
}

std::string terminalText(std::string_view cp437, bool utf8) {
    if (utf8) {
        return cp437ToUtf8(cp437);
    }
    std::string out;
    out.reserve(cp437.size());
    for (const char c : cp437) {
        out += asciiStandIn(static_cast<std::uint8_t>(c));
    }
    return out;
}

int pictureOffset(int terminal, int picture) {
    return terminal > picture ? (terminal - picture) / 2 : 0;
}

std::vector<int> screenParts(int contentRows, int terminalRows) {
    if (contentRows <= terminalRows || terminalRows < 2) {
        return {0};
    }
    const int each = terminalRows - 1;
    std::vector<int> tops;
    for (int top = 0; top + each < contentRows; top += each) {
        tops.push_back(top);
    }
    tops.push_back(contentRows - each);
    return tops;
}

int pcKeyFromCurses(int code) {
    if (code >= kKeypadChar && code < kKeypadChar + 0x80) {
        return code - kKeypadChar;
    }
    if (code >= KEY_F(1) && code <= KEY_F(10)) {
        return ext(scan::F1 + (code - KEY_F(1)));
    }
    switch (code) {
    case KEY_UP:
        return ext(scan::Up);
    case KEY_DOWN:
        return ext(scan::Down);
    case KEY_LEFT:
        return ext(scan::Left);
    case KEY_RIGHT:
        return ext(scan::Right);
    case KEY_HOME:
    case KEY_FIND: // ESC[1~ where the entry calls it Find
        return ext(scan::Home);
    case KEY_END:
    case KEY_SELECT: // ESC[4~ where the entry calls it Select
        return ext(scan::End);
    case KEY_PPAGE:
        return ext(scan::PgUp);
    case KEY_NPAGE:
        return ext(scan::PgDn);
    case KEY_IC:
        return ext(scan::Ins);
    case KEY_DC:
        return ext(scan::Del);
    case KEY_F(11):
        return ext(scan::F11);
    case KEY_F(12):
        return ext(scan::F12);
    case kKeyCtrlEnd:
        return ext(scan::CtrlEnd);
    case kKeyCtrlHome:
        return ext(scan::CtrlHome);
    case kKeyPasteBegin:
        return kPasteBegin;
    case kKeyPasteEnd:
        return kPasteEnd;
    case KEY_BTAB: // Shift+Tab
        return ext(scan::ShiftTab);
    case KEY_BACKSPACE:
        return kKeyBackspace;
    case KEY_ENTER:
        return kKeyEnter;
    // The keypad corners as terminfo names them are its digit keys.
    case KEY_A1:
        return '7';
    case KEY_A3:
        return '9';
    case KEY_B2:
        return '5';
    case KEY_C1:
        return '1';
    case KEY_C3:
        return '3';
    default:
        return kNoKey;
    }
}

int pcKeyFromKeyName(std::string_view name) {
    struct Named {
        std::string_view name;
        int key;
    };
    static constexpr std::array kNamed = {
        Named{"kEND5", ext(scan::CtrlEnd)},
        Named{"kHOM5", ext(scan::CtrlHome)},
        Named{"kLFT5", ext(scan::CtrlLeft)},
        Named{"kRIT5", ext(scan::CtrlRight)},
        Named{"kPRV5", ext(scan::CtrlPgUp)},
        Named{"kNXT5", ext(scan::CtrlPgDn)},
        // The rest of the keypad as extended entries name it: its characters.
        Named{"ka2", '8'},
        Named{"kb1", '4'},
        Named{"kb3", '6'},
        Named{"kc2", '2'},
        Named{"kpZRO", '0'},
        Named{"kpADD", '+'},
        Named{"kpSUB", '-'},
        Named{"kpMUL", '*'},
        Named{"kpDIV", '/'},
        Named{"kpDOT", '.'},
        Named{"kpCMA", ','},
    };
    for (const Named& n : kNamed) {
        if (n.name == name) {
            return n.key;
        }
    }
    return kNoKey;
}

int pcKeyFromChar(char32_t c) {
    if (c == 127) {
        return kKeyBackspace;
    }
    if (c == '\n') {
        return kKeyEnter;
    }
    const std::optional<std::uint8_t> byte = unicodeToCp437(c);
    if (!byte) {
        return kNotInCodePage;
    }
    return *byte == 0 ? kNoKey : *byte;
}

int pcKeyFromAltChar(char32_t c) {
    if (c >= U'a' && c <= U'z') {
        return ext(scan::kAltLetters[c - U'a']);
    }
    if (c >= U'A' && c <= U'Z') {
        return ext(scan::kAltLetters[c - U'A']);
    }
    if (c >= U'1' && c <= U'9') {
        return ext(scan::Alt1 + static_cast<int>(c - U'1'));
    }
    switch (c) {
    case U'0':
        return ext(scan::Alt0);
    case U'-':
        return ext(scan::AltMinus);
    case U'=':
        return ext(scan::AltEquals);
    default:
        return kNoKey;
    }
}

std::span<const KeySequence> extraKeySequences() {
    return kSequences;
}

} // namespace platform::terminal
