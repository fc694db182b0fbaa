// The pure pieces of the terminal backend's input and modes as tables: typed bytes into
// characters, the modes put right after a child, the cursor's looks.
#include "platform/terminal/terminal_modes.h"
#include "platform/terminal/typed_characters.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using platform::CursorState;
using platform::terminal::CursorLook;
using platform::terminal::ModeStrings;
using platform::terminal::Utf8Decoder;

// Spells each Esc as the two characters \e, so a failed comparison prints text that can be read
// instead of sequences the terminal would act on. Other control bytes, such as \017, pass through
// as they are.
std::string visible(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        out += c == '\033' ? std::string("\\e") : std::string(1, c);
    }
    return out;
}

// Every character the bytes make, in order.
std::u32string decoded(const std::string& bytes) {
    // A new decoder for each call keeps a character left unfinished by one row out of the next;
    // whatever is still pending at the end yields nothing.
    Utf8Decoder d;
    std::u32string out;
    for (const char b : bytes) {
        // The cast matters where char is signed: \303 would otherwise be a negative number rather
        // than 0xC3.
        if (const auto c = d.feed(static_cast<std::uint8_t>(b))) {
            out += *c;
        }
    }
    return out;
}

TEST(TypedCharacters, Utf8AsFarAsItIsWellFormed) {
    struct Case {
        const char* bytes;
        std::u32string want;
        const char* what;
    };
    // Malformed bytes vanish without a replacement character, and the byte that breaks a sequence
    // is read afresh: in \351\303\251 the \303 ends the wait begun by \351 and starts the real
    // letter. The closing x shows that decoding recovers. The refused forms would come out as
    // U+002F (\340\200\257), U+D800 (\355\240\200) and U+110000 (\364\220\200\200). Keep the
    // array's count equal to its rows: a spare element would hold a null pointer, from which no
    // string can be made.
    const std::array<Case, 14> cases = {{
        {"ab", U"ab", "ASCII"},
        {"\303\251", U"\u00e9", "two bytes"},
        {"\342\225\224", U"\u2554", "three bytes"},
        {"\360\237\230\200", U"\U0001F600", "four bytes"},
        {"\351x", U"x", "a Latin-1 letter, then ASCII"},
        {"\351\303\251", U"\u00e9", "a Latin-1 letter, then a real one"},
        {"\200\277x", U"x", "continuations without a start"},
        {"\300\257x", U"x", "0xC0 and 0xC1 begin nothing (over-long)"},
        {"\340\200\257x", U"x", "an over-long three-byte form"},
        {"\355\240\200x", U"x", "a surrogate"},
        {"\364\220\200\200x", U"x", "beyond U+10FFFF"},
        {"\365\377\376x", U"x", "bytes never in UTF-8"},
        {"\342\225x", U"x", "a character cut short"},
        {"\303\033", U"\033", "a character cut short by Esc"},
    }};
    for (const Case& c : cases) {
        EXPECT_EQ(decoded(c.bytes), c.want) << c.what;
    }
}

TEST(TypedCharacters, ACharacterUnderWayIsPending) {
    Utf8Decoder d;
    EXPECT_FALSE(d.feed(0xE2));
    EXPECT_TRUE(d.pending());
    // Asking takes nothing in: after both questions the same 0x95 is still accepted as the second
    // byte of U+2554.
    EXPECT_TRUE(d.continues(0x95));
    EXPECT_FALSE(d.continues('x'));
    EXPECT_FALSE(d.feed(0x95));
    EXPECT_EQ(d.feed(0x94), U'\u2554');
    EXPECT_FALSE(d.pending());
    // With no character under way, even a continuation byte continues nothing.
    EXPECT_FALSE(d.continues(0x95));
}

// The strings as xterm-256color, vt100 and a terminal outside the ANSI family have them.
TEST(ProgramModes, ForEachKindOfEntry) {
    ModeStrings xterm;
    xterm.sgr0 = "\033(B\033[m";
    xterm.rmacs = "\033(B";
    xterm.rmir = "\033[4l";
    xterm.smam = "\033[?7h";
    xterm.rmam = "\033[?7l";
    xterm.csr = "\033[1;25r";
    xterm.autoMargins = true;
    xterm.ansi = true;
    xterm.mouse = true;

    // The copy keeps xterm's sgr0, rmir, csr and mouse. With smam empty, the expected \033[?7h can
    // only come from the ansi and autoMargins flags.
    ModeStrings tmux = xterm; // G0 designated and G1 the line set, shifted in
    tmux.enacs = "\033(B\033)0";
    tmux.rmacs = "\017";
    tmux.smam.clear();
    tmux.rmam.clear();

    ModeStrings vt100;
    vt100.sgr0 = "\033[m\017";
    vt100.enacs = "\033(B\033)0";
    vt100.rmacs = "\017";
    vt100.smam = "\033[?7h";
    vt100.rmam = "\033[?7l";
    vt100.csr = "\033[1;24r";
    vt100.autoMargins = true;
    vt100.ansi = true;

    // Only the flag differs from vt100, so it alone turns the last sequence from smam into rmam.
    ModeStrings noWrap = vt100;
    noWrap.autoMargins = false;

    ModeStrings other; // cursor addressing of its own: nothing from the DEC family
    other.sgr0 = "\033G0";
    other.rmir = "\033r";

    // Each mouse mode is a private mode of its own, so each needs its own reset.
    const std::string mouseOff =
        "\033[?9l\033[?1000l\033[?1002l\033[?1003l\033[?1005l\033[?1006l\033[?1015l";
    struct Case {
        ModeStrings modes;
        std::string want;
        const char* what;
    };
    // The order expected for ANSI entries: sgr0, G0 back to ASCII, enacs, rmacs, rmir, origin mode
    // off, csr, autowrap, mouse off. Empty strings add nothing. The std::string in second place is
    // what lets + join the literals.
    const std::array<Case, 5> cases = {{
        {xterm,
         "\033(B\033[m" + std::string("\033(B") + "\033(B" + "\033[4l" + "\033[?6l" + "\033[1;25r" +
             "\033[?7h" + mouseOff,
         "xterm-256color"},
        {tmux,
         "\033(B\033[m" + std::string("\033(B") + "\033(B\033)0" + "\017" + "\033[4l" + "\033[?6l" +
             "\033[1;25r" + "\033[?7h" + mouseOff,
         "tmux-256color: autowrap without strings of its own"},
        {vt100,
         "\033[m\017" + std::string("\033(B") + "\033(B\033)0" + "\017" + "\033[?6l" +
             "\033[1;24r" + "\033[?7h",
         "vt100: no insert mode, no mouse"},
        {noWrap,
         "\033[m\017" + std::string("\033(B") + "\033(B\033)0" + "\017" + "\033[?6l" +
             "\033[1;24r" + "\033[?7l",
         "an entry that draws without autowrap"},
        {other, "\033G0\033r", "outside the ANSI family"},
    }};
    for (const Case& c : cases) {
        EXPECT_EQ(visible(platform::terminal::programModes(c.modes)), visible(c.want)) << c.what;
    }
}

// Before the alternate screen is entered again the cursor must stay: the region goes inside a
// save and restore of the cursor, origin mode (which homes the cursor) is left out.
TEST(ProgramModes, KeepingTheCursor) {
    ModeStrings m;
    m.sgr0 = "\033[m";
    m.rmir = "\033[4l";
    m.csr = "\033[1;25r";
    m.smam = "\033[?7h";
    m.autoMargins = true;
    m.ansi = true;
    // An octal escape takes at most three digits, so \0337 is Esc then 7 (save) and \0338 is Esc
    // then 8 (restore). They enclose csr because setting the region homes the cursor as well.
    EXPECT_EQ(visible(platform::terminal::programModes(m, true)),
              visible("\033[m\033(B\033[4l\0337\033[1;25r\0338\033[?7h"));
    EXPECT_EQ(visible(platform::terminal::originModeOff(m)), visible("\033[?6l"));
    m.ansi = false;
    EXPECT_EQ(platform::terminal::originModeOff(m), "");
}

TEST(CursorLooks, FromThePcsScanLines) {
    struct Case {
        CursorState cursor;
        CursorLook look;
        const char* what;
    };
    const std::array<Case, 5> cases = {{
        {{1, 1, false, 4, 5}, CursorLook::Hidden, "hidden"},
        {{1, 1, true, 4, 5}, CursorLook::Line, "overwrite, lines 4 to 5"},
        {{1, 1, true, 6, 7}, CursorLook::Line, "the BIOS's own, lines 6 to 7"},
        {{1, 1, true, 1, 6}, CursorLook::Block, "insert, lines 1 to 6"},
        {{1, 1, true, 0, 7}, CursorLook::Block, "the full cell"},
    }};
    for (const Case& c : cases) {
        EXPECT_EQ(platform::terminal::cursorLook(c.cursor), c.look) << c.what;
    }
    // These are the parameters of the DECSCUSR cursor style sequence, where 2 and 4 would be the
    // steady forms.
    EXPECT_EQ(platform::terminal::cursorStyle(CursorLook::Block), 1) << "blinking block";
    EXPECT_EQ(platform::terminal::cursorStyle(CursorLook::Line), 3) << "blinking underline";
}

} // namespace
