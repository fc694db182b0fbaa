// The terminal backend's translations as tables: attribute bytes to terminal colours for every
// attribute on eight- and sixteen-colour terminals and in monochrome, ncurses key codes and
// escape sequences to PC keys.
#include "platform/terminal/terminal_mapping.h"

#include "platform/backend.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string_view>
#include <vector>

#define NCURSES_NOMACROS
#include <curses.h>

namespace {

using platform::kExtendedKey;
using platform::kNoKey;
using platform::terminal::CellStyle;
using platform::terminal::ColourDepth;

// ANSI numbers of the PC colours black, blue, green, cyan, red, magenta, brown, white.
constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

// Names the attribute in failure messages, in the hex form the tables use, so a failing pass of a
// 256-value loop can be matched to a table row at once. The longest result for a byte, "attr
// 0xFF", takes 10 bytes with its terminator, and snprintf would cut a longer one to fit the
// buffer.
std::string describe(int attr) {
    char buf[16];
    (void)std::snprintf(buf, sizeof buf, "attr 0x%02X", attr);
    return buf;
}

// The wanted style is built from the bits of the attribute: bits 0-2 are the foreground, bit 3 the
// intensity, bits 4-6 the background and bit 7 blinking. With eight colours there is no bright
// foreground, so intensity has to come out as bold. 0x1E gives foreground 6, which is ANSI 3,
// background 1, which is ANSI 4, and bold.
TEST(AttributeStyle, EveryAttributeOnAnEightColourTerminal) {
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end; the value is narrowed at the call instead.
    for (int attr = 0; attr < 256; ++attr) {
        CellStyle want;
        // PC and ANSI numbering swap the places of red and blue, so the colour bits can't be
        // passed on as they are: PC 1 becomes ANSI 4 and PC 4 becomes ANSI 1.
        want.fg = kAnsiOfPc[attr & 7];
        want.bg = kAnsiOfPc[(attr >> 4) & 7];
        want.bold = (attr & 8) != 0;
        want.blink = (attr & 0x80) != 0;
        EXPECT_EQ(
            platform::terminal::cellStyle(static_cast<std::uint8_t>(attr), ColourDepth::Eight),
            want)
            << describe(attr);
    }
}

// With sixteen colours intensity picks a colour of its own, so it adds 8 to the foreground and
// bold keeps its default. 0x1E is foreground 3 + 8 = 11 on background 4, where the eight-colour
// test wants a bold 3.
TEST(AttributeStyle, EveryAttributeOnASixteenColourTerminal) {
    for (int attr = 0; attr < 256; ++attr) {
        CellStyle want;
        want.fg = kAnsiOfPc[attr & 7] + ((attr & 8) != 0 ? 8 : 0);
        want.bg = kAnsiOfPc[(attr >> 4) & 7];
        want.blink = (attr & 0x80) != 0;
        EXPECT_EQ(
            platform::terminal::cellStyle(static_cast<std::uint8_t>(attr), ColourDepth::Sixteen),
            want)
            << describe(attr);
    }
}

// iCE colours: the blink bit brightens the background where sixteen backgrounds exist, and
// elsewhere only stops the blinking.
TEST(AttributeStyle, EveryAttributeWithTheBlinkBitAsABrightBackground) {
    using platform::terminal::BlinkBit;
    // Each attribute is tried three ways: sixteen colours with a bright background, then eight
    // colours and monochrome with a steady blink bit.
    for (int attr = 0; attr < 256; ++attr) {
        const bool bit = (attr & 0x80) != 0;
        CellStyle sixteen;
        sixteen.fg = kAnsiOfPc[attr & 7] + ((attr & 8) != 0 ? 8 : 0);
        // Bit 7 moves into the background number and the blink flag stays at its default. 0x94
        // becomes foreground 1 on background 4 + 8 = 12.
        sixteen.bg = kAnsiOfPc[(attr >> 4) & 7] + (bit ? 8 : 0);
        EXPECT_EQ(platform::terminal::cellStyle(static_cast<std::uint8_t>(attr),
                                                ColourDepth::Sixteen, BlinkBit::BrightBackground),
                  sixteen)
            << describe(attr);
        // Nothing here depends on bit 7, so two attributes that differ just in that bit, such as
        // 0x1E and 0x9E, must give the same style.
        CellStyle eight;
        eight.fg = kAnsiOfPc[attr & 7];
        eight.bg = kAnsiOfPc[(attr >> 4) & 7];
        eight.bold = (attr & 8) != 0;
        EXPECT_EQ(platform::terminal::cellStyle(static_cast<std::uint8_t>(attr), ColourDepth::Eight,
                                                BlinkBit::Steady),
                  eight)
            << describe(attr);
        // Just the blink flag is compared in monochrome; the rest of the look has its own tables
        // in the tests below.
        EXPECT_FALSE(platform::terminal::cellStyle(static_cast<std::uint8_t>(attr),
                                                   ColourDepth::Mono, BlinkBit::Steady)
                         .blink)
            << describe(attr);
    }
}

// One row of the table that follows. Flags left out of a row's style take the defaults of
// CellStyle, so {11, 4} means those colours with no flag given.
struct NamedCase {
    int attr;
    ColourDepth depth;
    CellStyle want;
};

// These styles are written out by hand and not computed, so they don't share the arithmetic of the
// loops above. 0x94, for example, is blink, background 1 and foreground 4, which in ANSI numbers
// is a blinking 1 on 4.
TEST(AttributeStyle, ColoursTheProgramsUse) {
    // {fg, bg, bold, blink, reverse, underline, invisible}
    const std::array<NamedCase, 10> cases = {{
        {0x1E, ColourDepth::Sixteen, {11, 4}},             // yellow on blue: the editor
        {0x1E, ColourDepth::Eight, {3, 4, true}},          // ... as bold yellow
        {0x4F, ColourDepth::Sixteen, {15, 1}},             // bright white on red: errors
        {0x06, ColourDepth::Sixteen, {3, 0}},              // brown
        {0x71, ColourDepth::Eight, {4, 7}},                // blue on white
        {0x94, ColourDepth::Sixteen, {1, 4, false, true}}, // blinking red on blue
        {0xCE, ColourDepth::Eight, {3, 1, true, true}},    // blinking yellow on red
        {0x30, ColourDepth::Sixteen, {0, 6}},              // black on cyan
        {0x0C, ColourDepth::Eight, {1, 0, true}},          // light red
        {0x2A, ColourDepth::Sixteen, {10, 2}},             // light green on green
    }};
    for (const NamedCase& c : cases) {
        // The depth belongs in the message because the attribute alone does not identify a row:
        // 0x1E is listed for sixteen and for eight colours.
        EXPECT_EQ(platform::terminal::cellStyle(static_cast<std::uint8_t>(c.attr), c.depth), c.want)
            << describe(c.attr) << " depth " << static_cast<int>(c.depth);
    }
}

// Without colours each row wants foreground 7 on background 0, and the difference between
// attributes rests on the flags. A foreground of 1 on black turns into an underline, 0x70 into
// reverse video, and 0x88, black on black with the blink bit set, is invisible and does not blink.
TEST(AttributeStyle, MonochromeLooks) {
    struct Mono {
        int attr;
        CellStyle want;
    };
    // {fg, bg, bold, blink, reverse, underline, invisible}
    const std::array<Mono, 11> cases = {{
        {0x07, {7, 0}},
        {0x0F, {7, 0, true}},
        {0x70, {7, 0, false, false, true}},
        {0xF0, {7, 0, false, true, true}},
        {0x01, {7, 0, false, false, false, true}},
        {0x09, {7, 0, true, false, false, true}},
        {0x00, {7, 0, false, false, false, false, true}},
        {0x88, {7, 0, false, false, false, false, true}},
        {0x87, {7, 0, false, true}},
        {0x1E, {7, 0, true}}, // colours the adapter cannot show read as light on dark
        {0x4F, {7, 0, true}},
    }};
    for (const Mono& c : cases) {
        EXPECT_EQ(
            platform::terminal::cellStyle(static_cast<std::uint8_t>(c.attr), ColourDepth::Mono),
            c.want)
            << describe(c.attr);
    }
}

// Looks up the table from monochromeRenditions() where the test above goes through cellStyle().
// The backgrounds here, 5 and 7, must come out reversed, with intensity still shown as bold: 0x5F
// is bold and 0x57 is not. Where foreground and background are the same colour, as in 0xD5 with 5
// on 5, the cell is invisible as well.
TEST(AttributeStyle, MonochromeMarksTheChoiceInReverseVideo) {
    struct Mono {
        int attr;
        CellStyle want;
    };
    // {fg, bg, bold, blink, reverse, underline, invisible}
    const std::array<Mono, 7> cases = {{
        {0x5F, {7, 0, true, false, true}}, // bright white on magenta: a highlight bar
        {0x5E, {7, 0, true, false, true}}, // yellow on magenta
        {0x57, {7, 0, false, false, true}},
        {0x71, {7, 0, false, false, true}}, // blue on light grey
        {0x7F, {7, 0, true, false, true}},
        {0x77, {7, 0, false, false, true, false, true}}, // grey on grey: a reverse blank
        {0xD5, {7, 0, false, false, true, false, true}}, // hidden text hides its blink too
    }};
    for (const Mono& c : cases) {
        EXPECT_EQ(platform::terminal::monochromeRenditions()[static_cast<std::size_t>(c.attr)],
                  c.want)
            << describe(c.attr);
    }
}

// Every menu, bar and list of the two programs draws its choice beside the other items in a
// pair of attributes; on a terminal without colours the chosen one must still stand out, and
// in reverse video wherever the list itself is not.
TEST(AttributeStyle, MonochromeKeepsEveryChosenItemApartFromTheOthers) {
    // A list and its highlighted entry, with the screen that uses them for the failure message.
    // Set chosenInReverse to false for a list that is itself in reverse video, since its choice
    // can then stand out just by not being reversed.
    struct Pair {
        int items;
        int chosen;
        const char* where;
        bool chosenInReverse = true;
    };
    // The same two attributes may appear in several rows, as 0x1E with 0x5F does, because a row
    // stands for a screen and not for a distinct pair. When a program changes the colours of a
    // menu, its row here has to follow.
    const std::array<Pair, 13> pairs = {{
        {0x1E, 0x5F, "placard's Config pull-down and Configure sub-menu"},
        {0x1F, 0x5F, "placard's menu bar and the highlight box on it"},
        {0x1E, 0x5F, "the bar's texts beside the highlight box"},
        {0x1F, 0x70, "placard's colour item menu"},
        {0x1E, 0x5F, "the STYLE menus, the mode menu and the external style list"},
        {0x1F, 0x5E, "the FG Colors picker of both programs"},
        // On a monochrome screen the background picker and the shade menus take the FG
        // picker's colours; their own would swap roles with the menus above.
        {0x1F, 0x5E, "the BG Colors picker and the shade menus, monochrome"},
        {0x1E, 0x70, "framesmith's main menu and frame-count menu"},
        {0x1F, 0x5E, "framesmith's colouring-stage frame menus"},
        {0x70, 0x0F, "the file picker in video mode 7", false},
        {0x1F, 0x70, "the demo's pickers"},
        {0x70, 0x4F, "the demo's menu", false},
        {0x0F, 0x70, "help and message windows beside a marked line"},
    }};
    const auto& mono = platform::terminal::monochromeRenditions();
    for (const Pair& p : pairs) {
        const CellStyle items = mono[static_cast<std::size_t>(p.items)];
        const CellStyle chosen = mono[static_cast<std::size_t>(p.chosen)];
        // Being different is the minimum for both kinds of list; the branch below also fixes which
        // of the two is the reversed one.
        EXPECT_NE(items, chosen) << p.where << ": " << describe(p.items) << " and "
                                 << describe(p.chosen);
        // Both halves matter: if the items were reversed too, a difference in bold alone would be
        // all that marked the choice.
        if (p.chosenInReverse) {
            EXPECT_TRUE(chosen.reverse && !items.reverse) << p.where;
        } else {
            // The mirrored case. For 0x70 with 0x0F the items are reversed and the chosen line is
            // bold, light on dark.
            EXPECT_TRUE(items.reverse && !chosen.reverse) << p.where;
        }
    }
}

// Two translations of one code page 437 byte are checked side by side: acsLetter() gives the
// letter that draws it in the alternate character set, or 0, and asciiStandIn() gives a plain
// character for when that set can't be used. The set has single lines only, so single and double
// forms share a letter: 196 and 205 are both 'q'.
TEST(Glyphs, LineAndBlockGlyphsFromTheAlternateCharacterSetElseStandIns) {
    struct Glyph {
        int cp437;
        char letter; // 0: none in the alternate set
        char standIn;
        const char* what;
    };
    const std::array<Glyph, 27> cases = {{
        {218, 'l', '+', "single upper left corner"},
        {201, 'l', '+', "double upper left corner, single there"},
        {191, 'k', '+', "upper right"},
        {187, 'k', '+', "double upper right"},
        {192, 'm', '+', "lower left"},
        {200, 'm', '+', "double lower left"},
        {217, 'j', '+', "lower right"},
        {188, 'j', '+', "double lower right"},
        {196, 'q', '-', "horizontal"},
        {205, 'q', '-', "double horizontal"},
        {179, 'x', '|', "vertical"},
        {186, 'x', '|', "double vertical"},
        {195, 't', '+', "tee to the right"},
        {204, 't', '+', "double tee to the right"},
        {185, 'u', '+', "double tee to the left"},
        {203, 'w', '+', "double tee down"},
        {202, 'v', '+', "double tee up"},
        {216, 'n', '+', "cross, single across double"},
        {176, 'a', '#', "light shade"},
        {178, 'a', '#', "dark shade"},
        {219, '0', '#', "full block"},
        {220, '0', '#', "lower half block"},
        {254, 0, '#', "small square"},
        {17, 0, '<', "pointer left"},
        {24, 0, '^', "arrow up"},
        {130, 0, 'e', "e acute"},
        {1, 0, '?', "smiling face: no stand-in"},
    }};
    for (const Glyph& g : cases) {
        const auto b = static_cast<std::uint8_t>(g.cp437);
        EXPECT_EQ(platform::terminal::acsLetter(b), g.letter) << g.cp437 << " " << g.what;
        EXPECT_EQ(platform::terminal::asciiStandIn(b), g.standIn) << g.cp437 << " " << g.what;
    }
    // After the chosen samples, this goes through all 256 bytes for the rules that hold across
    // whole ranges.
    for (int b = 0; b < 256; ++b) {
        const char c = platform::terminal::asciiStandIn(static_cast<std::uint8_t>(b));
        // The range leaves out control characters and DEL (127), which a terminal could act on
        // instead of drawing. It also fails for a negative char, so a byte from the upper half
        // passed through unchanged would be caught where char is signed.
        EXPECT_TRUE(c >= 32 && c < 127) << "byte " << b << " has a printable ASCII stand-in";
        if (b >= 32 && b < 127) {
            EXPECT_EQ(c, static_cast<char>(b)) << "ASCII stands for itself";
        }
        // In code page 437 the bytes 179 to 218 are all line-drawing glyphs. A letter of 0 fails
        // the search too, because a string_view made from a literal does not include its
        // terminating zero.
        if (b >= 179 && b <= 218) {
            const char letter = platform::terminal::acsLetter(static_cast<std::uint8_t>(b));
            EXPECT_NE(std::string_view("xqlkmjtuwvn").find(letter), std::string_view::npos)
                << "line glyph " << b << " has a line of the alternate set";
        }
    }
    // Bytes 0 and 255 are blank in the code page, so they must stand in as a space and not as the
    // '?' given to glyphs without a likeness.
    EXPECT_EQ(platform::terminal::asciiStandIn(0), ' ');
    EXPECT_EQ(platform::terminal::asciiStandIn(255), ' ');
}

TEST(Glyphs, TextForTheTerminalFollowsTheLocale) {
    // A hex escape runs on for as long as hex digits follow. "\x82t" ends at the 't', but a letter
    // from a to f in that place would be taken into the number, and the literal would then have to
    // be split.
    const std::string_view text = "Thanks \xCD\xCD \x82t\x82 \x10";
    EXPECT_EQ(platform::terminal::terminalText(text, true), "Thanks ══ été ►");
    EXPECT_EQ(platform::terminal::terminalText(text, false), "Thanks -- ete >");
}

// The offset is half of the spare cells, rounded down, and 0 when the picture is larger than the
// terminal. 132 columns for 80 leave 52, so the picture starts at 26; 30 rows for 25 leave 5, so
// it starts at 2.
TEST(TerminalSize, ThePictureSitsInTheMiddle) {
    struct Offset {
        int terminal, picture, want;
    };
    const std::array<Offset, 7> cases = {{
        {80, 80, 0},
        {25, 25, 0},
        {132, 80, 26},
        {43, 25, 9},
        {30, 25, 2}, // an odd spare cell goes below and to the right
        {81, 80, 0},
        {24, 25, 0}, // smaller: from the top
    }};
    for (const Offset& c : cases) {
        EXPECT_EQ(platform::terminal::pictureOffset(c.terminal, c.picture), c.want)
            << c.terminal << " cells for " << c.picture;
    }
}

// Content that fits gives one part. Otherwise a part shows one row less than the terminal has, and
// the last part is moved up to end on the last content row. 25 rows on 10 give parts of 9 rows at
// 0 and 9, and the last starts at 25 - 9 = 16, repeating rows 16 and 17.
TEST(TerminalSize, AViewersScreenInPartsOnAShortTerminal) {
    struct Parts {
        int contentRows, terminalRows;
        // First content row of each part, counted from 0. The rows differ in length, from one part
        // to the thirteen needed on a three-row terminal.
        std::vector<int> tops;
    };
    const std::array<Parts, 7> cases = {{
        {25, 25, {0}},
        {25, 24, {0, 2}}, // rows 1-23, then 3-25
        {12, 24, {0}},    // what matters fits: one part
        {24, 24, {0}},
        {25, 10, {0, 9, 16}},
        {18, 10, {0, 9}},
        {25, 3, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 23}},
    }};
    for (const Parts& c : cases) {
        EXPECT_EQ(platform::terminal::screenParts(c.contentRows, c.terminalRows), c.tops)
            << c.contentRows << " rows on " << c.terminalRows;
    }
}

// The sequence opens with 0, which clears whatever was set before, so a style doesn't depend on
// the one written earlier. The flags follow in rising order of their codes (1, 4, 5, 7, 8), then
// the colours: 30 or 40 plus the number up to 7, and 90 or 100 plus the number less 8 above that.
// Foreground 11 is thus 93 and background 12 is 104.
TEST(AttributeStyle, AsAnSgrSequence) {
    struct Sgr {
        CellStyle style;
        ColourDepth depth;
        std::string_view want;
    };
    // {fg, bg, bold, blink, reverse, underline, invisible}
    const std::array<Sgr, 5> cases = {{
        {{11, 4}, ColourDepth::Sixteen, "\033[0;93;44m"}, // bright colours as themselves
        {{3, 4, true}, ColourDepth::Eight, "\033[0;1;33;44m"},
        {{1, 12, false, true}, ColourDepth::Sixteen, "\033[0;5;31;104m"},
        {{7, 0, true, false, true, true}, ColourDepth::Mono, "\033[0;1;4;7m"}, // no colours
        {{7, 0, false, false, false, false, true}, ColourDepth::Mono, "\033[0;8m"},
    }};
    for (const Sgr& c : cases) {
        // The message drops the leading ESC, so that printing a failure does not change the
        // colours of the terminal it appears on.
        EXPECT_EQ(platform::terminal::sgrSequence(c.style, c.depth), c.want) << c.want.substr(1);
    }
}

// Distinct pairs inside a range of exactly the right size mean that the range is used up with no
// gaps: 8 x 8 combinations fill 0 to 63, and 16 x 8 fill 1 to 128.
TEST(ColourPairs, EachColourCombinationHasItsOwnPairWithinWhatTheTerminalOffers) {
    struct Depth {
        ColourDepth depth;
        int fgCount;
        int lowest, highest; // pairs used
    };
    // Eight colours: the 64 pairs such a terminal has, white on black on the fixed pair 0.
    // Sixteen: pairs 1..128, pair 0 left to the terminal.
    for (const Depth& d :
         {Depth{ColourDepth::Eight, 8, 0, 63}, Depth{ColourDepth::Sixteen, 16, 1, 128}}) {
        // A new set for each depth, because the two numberings overlap and may reuse the same pair
        // numbers.
        std::set<int> seen;
        for (int bg = 0; bg < 8; ++bg) {
            for (int fg = 0; fg < d.fgCount; ++fg) {
                const int pair = platform::terminal::colourPair(fg, bg, d.depth);
                EXPECT_GE(pair, d.lowest) << "fg " << fg << " bg " << bg;
                EXPECT_LE(pair, d.highest) << "fg " << fg << " bg " << bg;
                // insert() reports false in second when the number is already there, which means
                // an earlier combination got the same pair.
                EXPECT_TRUE(seen.insert(pair).second) << "fg " << fg << " bg " << bg;
            }
        }
    }
    EXPECT_EQ(platform::terminal::colourPair(7, 0, ColourDepth::Eight), 0);

    // The bright backgrounds take the pairs after those: 256 in all, each its own.
    std::set<int> seen;
    // Goes over the dark backgrounds again together with the bright ones, so that a clash between
    // the two halves shows. The loop above already holds backgrounds 0 to 7 to pairs 1 to 128,
    // which leaves 129 to 256 for backgrounds 8 to 15.
    for (int bg = 0; bg < 16; ++bg) {
        for (int fg = 0; fg < 16; ++fg) {
            const int pair = platform::terminal::colourPair(fg, bg, ColourDepth::Sixteen);
            EXPECT_GE(pair, 1) << "fg " << fg << " bg " << bg;
            EXPECT_LE(pair, 256) << "fg " << fg << " bg " << bg;
            EXPECT_TRUE(seen.insert(pair).second) << "fg " << fg << " bg " << bg;
        }
    }
}

// Builds the code for a key that has no character. The offset keeps such keys apart from typed
// characters: ext(72) is Up, while a plain 72 would be the letter 'H'.
constexpr int ext(int scan) {
    return kExtendedKey + scan;
}

struct KeyCase {
    int code;
    int want;
    const char* name;
};

// Covers three kinds of result: extended keys, plain characters for the keypad and control keys,
// and kNoKey for codes without a PC counterpart, such as mouse and resize events.
TEST(CursesKeys, FunctionKeysBecomePcKeys) {
    namespace t = platform::terminal;
    // F1 to F10 run on from 59, so F10 is 59 + 9 = 68, but F11 and F12 are 133 and 134 and can't
    // be had by the same sum. Codes made from kKeypadChar plus a character must give that
    // character back.
    const std::array<KeyCase, 35> cases = {{
        {KEY_UP, ext(72), "Up"},
        {KEY_DOWN, ext(80), "Down"},
        {KEY_LEFT, ext(75), "Left"},
        {KEY_RIGHT, ext(77), "Right"},
        {KEY_HOME, ext(71), "Home"},
        {KEY_END, ext(79), "End"},
        {KEY_FIND, ext(71), "Find (ESC[1~ as Home)"},
        {KEY_SELECT, ext(79), "Select (ESC[4~ as End)"},
        {KEY_PPAGE, ext(73), "PgUp"},
        {KEY_NPAGE, ext(81), "PgDn"},
        {KEY_IC, ext(82), "Ins"},
        {KEY_DC, ext(83), "Del"},
        {t::kKeyCtrlEnd, ext(117), "Ctrl+End"},
        {t::kKeyCtrlHome, ext(119), "Ctrl+Home"},
        {KEY_F(1), ext(59), "F1"},
        {KEY_F(2), ext(60), "F2"},
        {KEY_F(5), ext(63), "F5"},
        {KEY_F(9), ext(67), "F9"},
        {KEY_F(10), ext(68), "F10"},
        {KEY_F(11), ext(133), "F11"},
        {KEY_F(12), ext(134), "F12"},
        {KEY_BTAB, ext(15), "Shift+Tab"},
        {KEY_BACKSPACE, 8, "Backspace"},
        {KEY_ENTER, 13, "keypad Enter"},
        {KEY_A1, '7', "keypad 7"},
        {KEY_A3, '9', "keypad 9"},
        {KEY_B2, '5', "keypad 5"},
        {KEY_C1, '1', "keypad 1"},
        {KEY_C3, '3', "keypad 3"},
        {t::kKeypadChar + '8', '8', "keypad 8 (application mode)"},
        {t::kKeypadChar + '-', '-', "keypad -"},
        {t::kKeypadChar + '\r', 13, "keypad Enter (application mode)"},
        {KEY_F(13), kNoKey, "F13"},
        {KEY_MOUSE, kNoKey, "mouse"},
        {KEY_RESIZE, kNoKey, "resize"},
    }};
    for (const KeyCase& c : cases) {
        EXPECT_EQ(t::pcKeyFromCurses(c.code), c.want) << c.name;
    }
}

// These keys are found by the name of their terminfo capability and not by a KEY_ constant. The
// digit that ends a name like kEND5 is the modifier, 5 for Ctrl and 3 for Alt, so kEND5 has a PC
// key while kEND3 has none.
TEST(CursesKeys, KeysByTheirTerminfoNames) {
    struct Named {
        std::string_view name;
        int want;
    };
    const std::array<Named, 15> cases = {{
        {"kEND5", ext(117)}, // Ctrl+End
        {"kHOM5", ext(119)},
        {"kLFT5", ext(115)},
        {"kRIT5", ext(116)},
        {"kPRV5", ext(132)},
        {"kNXT5", ext(118)},
        {"ka2", '8'}, // the keypad's middle column and row, as xterm's entry names them
        {"kb1", '4'},
        {"kb3", '6'},
        {"kc2", '2'},
        {"kpZRO", '0'},
        {"kpADD", '+'},
        {"kpSUB", '-'},
        {"kUP5", kNoKey},
        {"kEND3", kNoKey}, // Alt+End: the PC has none
    }};
    for (const Named& c : cases) {
        EXPECT_EQ(platform::terminal::pcKeyFromKeyName(c.name), c.want) << c.name;
    }
}

// Carriage return and line feed both count as Enter (13), and 8 and 127 both as Backspace (8),
// since terminals differ in what they send. Characters beyond ASCII become their code page byte, é
// being 130. A real character without such a byte gives kNotInCodePage, which is kept apart from
// kNoKey for no character at all.
TEST(CursesKeys, TypedCharacters) {
    struct Typed {
        char32_t c;
        int want;
    };
    const std::array<Typed, 13> cases = {{
        {U'a', 'a'},
        {U'Z', 'Z'},
        {U'\r', 13},
        {U'\n', 13},
        {27, 27},
        {8, 8},
        {127, 8},
        {9, 9},
        {U'\u00E9', 130},                      // é
        {U'\u2591', 176},                      // ░
        {U'\u20AC', platform::kNotInCodePage}, // €: not in the code page
        {U'\U0001F600', platform::kNotInCodePage},
        {0, kNoKey},
    }};
    for (const Typed& c : cases) {
        // The cast makes the stream print the character's number; in hex it then reads as the
        // usual U+ notation.
        EXPECT_EQ(platform::terminal::pcKeyFromChar(c.c), c.want)
            << "U+" << std::hex << static_cast<unsigned>(c.c);
    }
}

// The PC's Alt codes for letters follow the place of the key on the keyboard and not the alphabet:
// q is 16 and p is 25 at the two ends of the top letter row. The digits run from '1' at 120 to '0'
// at 129, with '-' and '=' next. A capital counts as its letter, but '!' does not count as the '1'
// key.
TEST(CursesKeys, AltWithACharacter) {
    struct Alt {
        char32_t c;
        int want;
    };
    const std::array<Alt, 12> cases = {{
        {U'q', ext(16)},
        {U'a', ext(30)},
        {U'z', ext(44)},
        {U'X', ext(45)}, // Shift does not change the PC's Alt codes
        {U'm', ext(50)},
        {U'p', ext(25)},
        {U'1', ext(120)},
        {U'0', ext(129)},
        {U'-', ext(130)},
        {U'=', ext(131)},
        {U'!', kNoKey},
        {U'\u00E9', kNoKey},
    }};
    for (const Alt& c : cases) {
        EXPECT_EQ(platform::terminal::pcKeyFromAltChar(c.c), c.want)
            << "Alt+U+" << std::hex << static_cast<unsigned>(c.c);
    }
}

// Follows a sequence through both of its steps, from the bytes to a curses code in the taught list
// and from that code to the PC key. The table therefore does not depend on which curses code
// stands in between.
TEST(CursesKeys, SequencesTaughtForTerminalsThatLackThem) {
    struct Seq {
        std::string_view sequence;
        int want;
    };
    const std::array<Seq, 14> cases = {{
        {"\033[1~", ext(71)}, // tmux and screen Home
        {"\033[4~", ext(79)}, // tmux and screen End
        {"\033[H", ext(71)},
        {"\033[F", ext(79)},
        {"\033OH", ext(71)},
        {"\033OF", ext(79)},
        {"\033[1;5F", ext(117)}, // Ctrl+End, xterm style
        {"\033[4;5~", ext(117)}, // Ctrl+End, vt220 style
        {"\033[2~", ext(82)},
        {"\033[3~", ext(83)},
        {"\033[21~", ext(68)},
        {"\033OP", ext(59)},
        {"\033Ox", '8'},
        {"\033Or", '2'},
    }};
    const auto taught = platform::terminal::extraKeySequences();
    for (const Seq& c : cases) {
        // A sequence absent from the list leaves kNoKey here, and since each row wants a real key,
        // the comparison below then fails. The search does not stop at a match, so if a sequence
        // were listed twice the later entry would count.
        int found = kNoKey;
        for (const auto& k : taught) {
            if (k.sequence == c.sequence) {
                found = platform::terminal::pcKeyFromCurses(k.code);
            }
        }
        EXPECT_EQ(found, c.want) << "ESC" << c.sequence.substr(1);
    }
    // Rules for the whole list, including entries the table doesn't name: a sequence is not empty,
    // starts with ESC and leads to a PC key. Without the ESC, ordinary typed text could be taken
    // for a key.
    for (const auto& k : taught) {
        EXPECT_EQ(k.sequence.front(), '\033') << k.sequence.substr(1);
        EXPECT_NE(platform::terminal::pcKeyFromCurses(k.code), kNoKey) << k.sequence.substr(1);
    }
}

} // namespace
