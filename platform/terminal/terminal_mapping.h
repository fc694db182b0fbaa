// The pure translations between the emulated PC and a terminal: attribute bytes to terminal
// colours and styles, ncurses key codes to PC keys. Kept free of terminal state so that every
// one of them can be checked as a table.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::terminal {

// What the terminal can show: no colour (the program runs as video mode 7), the eight ANSI
// colours (bright foregrounds as bold) or sixteen colours (bright foregrounds as themselves).
enum class ColourDepth { Mono, Eight, Sixteen };

// How one attribute byte appears. fg and bg are terminal colour numbers in ANSI order
// (0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white; 8..15 bright).
struct CellStyle {
    int fg = 7;
    int bg = 0;
    bool bold = false;
    bool blink = false;
    bool reverse = false;   // monochrome: black on light
    bool underline = false; // monochrome: foreground 1, as the monochrome adapter underlined
    bool invisible = false; // monochrome: black on black shows nothing
    friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// What the attribute's blink bit means: blinking (the PC's default), a bright background (iCE
// colours, on a terminal with sixteen background colours) or, where the terminal has only
// eight backgrounds, the plain background without blinking.
enum class BlinkBit { Blinks, BrightBackground, Steady };

CellStyle cellStyle(std::uint8_t attr, ColourDepth depth, BlinkBit blinkBit = BlinkBit::Blinks);

// The same look as an SGR sequence that first resets the terminal's style, for text written to
// the terminal after the program has handed it back (the designer's last line); colours only
// where the terminal has them.
std::string sgrSequence(const CellStyle& style, ColourDepth depth);

// The colour pair for a style's colours. Sixteen colours take pairs 1..128 (1..256 with the
// bright backgrounds) and leave pair 0 to the terminal's own colours, whose reset after each
// update is the shortest. Eight-colour
// terminals offer only 64 pairs, so there pair 0 is made white on black and the numbering puts
// (7, 0) on it. Always 0 in monochrome.
int colourPair(int fg, int bg, ColourDepth depth);

// How each attribute byte looks on a terminal without colours, the monochrome adapter's way
// extended so that the programs' choices stay visible: bright as bold, blink as blink, a blue
// foreground on black underlined, a foreground the background hides invisible, and the
// backgrounds the programs mark a choice with (magenta and light grey) in reverse video.
const std::array<CellStyle, 256>& monochromeRenditions();

// Where the locale's character set is not UTF-8. The line and block glyphs of code page 437
// have a letter of the terminal's alternate character set (terminfo acsc: 'q' a horizontal
// line, 'l' an upper left corner, 'a' a checker board, '0' a solid block, ...; double lines
// come out single); 0 for the other bytes.
char acsLetter(std::uint8_t cp437);
// A plain ASCII stand-in for every glyph: '-', '|' and '+' for lines, '#' for blocks, the base
// letter of an accented one, '?' where there is none.
char asciiStandIn(std::uint8_t cp437);
// Text printed on the terminal outside the screen (a closing line): UTF-8 where the locale
// says so, else the stand-ins.
std::string terminalText(std::string_view cp437, bool utf8);

// The first cell (0-based) of a picture of `picture` cells centred on `terminal` cells.
int pictureOffset(int terminal, int picture);

// A viewer's screen on a terminal with fewer rows than the screen: the first screen row
// (0-based) of each part, in the order they are shown. The screen's rows that matter are its
// first `contentRows`; one part of them all when they fit the terminal, else parts of
// `terminalRows` - 1 rows (the last row says there is more), the last one ending with them.
std::vector<int> screenParts(int contentRows, int terminalRows);

// Key codes the backend teaches ncurses for sequences a terminfo entry may lack (tmux and
// xterm variants of the editing keys, the keypad in application mode). They lie far above
// the codes ncurses hands out itself.
inline constexpr int kPrivateKeyBase = 0x4000;
inline constexpr int kKeyCtrlEnd = kPrivateKeyBase;
inline constexpr int kKeyCtrlHome = kPrivateKeyBase + 1;
// The marks around pasted text (bracketed paste).
inline constexpr int kKeyPasteBegin = kPrivateKeyBase + 2;
inline constexpr int kKeyPasteEnd = kPrivateKeyBase + 3;
// The keypad in application mode: kKeypadChar + the character the key carries.
inline constexpr int kKeypadChar = kPrivateKeyBase + 0x100;

// A function-key code from ncurses (KEY_UP, KEY_F(1), ... or a private code) as the key the
// PC program reads: kExtendedKey + scan code, or a plain code. kNoKey for keys the PC lacks.
int pcKeyFromCurses(int code);

// A key ncurses reports by its terminfo name (the modified keys of the extended entries, such
// as "kEND5" for Ctrl+End, and the keypad's "ka2" for its 8). kNoKey for names the PC has no
// key for.
int pcKeyFromKeyName(std::string_view name);

// A typed character: ASCII as itself (Backspace's 127 as 8), other characters by their CP437
// byte. kNotInCodePage when code page 437 has no such character; kNoKey for NUL.
int pcKeyFromChar(char32_t c);

// Esc followed at once by a character is how terminals send Alt with it: the PC's Alt key
// (kExtendedKey + scan code) for letters, digits, "-" and "="; kNoKey for the others, which the
// PC keyboard does not produce.
int pcKeyFromAltChar(char32_t c);

struct KeySequence {
    std::string_view sequence;
    int code;
    // The keypad's application-mode sequences mean its keys on every terminal of the VT
    // family, whatever an entry calls them (vt100's calls keypad 8 F10): they always win.
    bool always = false;
};

// Sequences taught to ncurses: those marked `always` in any case, the others when the
// terminfo entry does not already claim them.
std::span<const KeySequence> extraKeySequences();

} // namespace platform::terminal
