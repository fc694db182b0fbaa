// The Ctrl-A form, against bytes written from the codes' layout: byte 1 and one character.
#include "placard/callers/dialects/ctrl_a.h"
#include "tests/placard/callers/in_memory.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <iomanip>
#include <sstream>

namespace {

using namespace placard::callers;
using namespace placard::callers::dialects;
using testing_support::ch;
using testing_support::rep;

// "NHY" gives Ctrl-A N, Ctrl-A H, Ctrl-A Y.
std::string a(std::string_view letters) {
    std::string out;
    for (const char c : letters) {
        out += '\x01';
        out += c;
    }
    return out;
}

std::string ctrlA(std::string_view display, bool ice = false, std::size_t piece = 1 << 20) {
    return callers_test::converted(
        display,
        [&](ByteSource& s, ByteSink& out) {
            CtrlAOptions o;
            o.ice = ice;
            exportCtrlA(s, o, out);
        },
        piece);
}

std::string hex(int v) {
    std::ostringstream s;
    s << "0x" << std::hex << std::uppercase << std::setw(2) << std::setfill('0') << v;
    return s.str();
}

TEST(CtrlAColourChange, SendsOnlyWhatChangesAndNormalWhereABitGoesOff) {
    struct Case {
        std::optional<std::uint8_t> from;
        std::uint8_t to;
        bool ice;
        std::string codes;
    };
    const std::optional<std::uint8_t> unknown;
    const Case cases[] = {
        // The first code of a file: the terminal's colour is not known.
        {unknown, 0x07, false, "N"},
        {unknown, 0x1F, false, "NH4"},
        {unknown, 0x0E, false, "NHY"},
        {unknown, 0x8C, false, "NHIR"},
        {unknown, 0x8C, true, "NHER"},
        {unknown, 0x00, false, "NK"},
        // Nothing changes: nothing is sent.
        {0x1F, 0x1F, false, ""},
        // Bright on and off.
        {0x07, 0x0F, false, "H"},
        {0x0F, 0x07, false, "N"},
        {0x1F, 0x17, false, "N4"}, // N takes the background too
        {0x0E, 0x0F, false, "W"},  // bright stays
        {0x0C, 0x02, false, "NG"},
        // Blink on and off; with iCE colours the same bit is a bright background.
        {0x07, 0x87, false, "I"},
        {0x07, 0x87, true, "E"},
        {0x87, 0x07, false, "N"},
        {0x87, 0x07, true, "N"},
        {0x8F, 0x0F, false, "NH"},
        {0xCF, 0x4F, true, "NH1"},
        {0x8F, 0x87, false, "NI"},
        // Foreground and background together.
        {0x07, 0x4E, false, "HY1"},
        {0x4E, 0x1B, false, "C4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ctrlAColourChange(c.from, c.to, c.ice), a(c.codes))
            << (c.from ? hex(*c.from) : "start") << " -> " << hex(c.to) << (c.ice ? " ice" : "");
    }
}

TEST(CtrlAColourChange, EachForegroundAndBackgroundHasItsLetterOrDigit) {
    // PC order blue-green-red; the codes are in ANSI order red-green-blue.
    const std::string letters = "KBGCRMYW";
    const std::string digits = "04261537";
    for (int c = 0; c < 8; ++c) {
        const auto fg = static_cast<std::uint8_t>(c);
        EXPECT_EQ(ctrlAColourChange(0x07, fg, false),
                  c == 7 ? "" : a(std::string(1, letters[static_cast<std::size_t>(c)])))
            << c;
        const auto bg = static_cast<std::uint8_t>(c << 4 | 7);
        EXPECT_EQ(ctrlAColourChange(0x07, bg, false),
                  c == 0 ? "" : a(std::string(1, digits[static_cast<std::size_t>(c)])))
            << c;
        // A bright colour is its letter with H.
        EXPECT_EQ(ctrlAColourChange(0x00, static_cast<std::uint8_t>(c + 8), false),
                  a(c == 0 ? "H" : "H" + std::string(1, letters[static_cast<std::size_t>(c)])))
            << c;
    }
}

TEST(ExportCtrlA, CodesClearPauseAndTextAsTheyAre) {
    const std::string display = "@CLS@\r\n"
                                "@1F@" +
                                ch(201) +
                                "AB@00@\r\n"
                                "@PAUSE@\r\n"
                                "@8E@C@0F@ x@y" +
                                ch(0xB0) + "\r\n";
    // A line of only a clear or a pause is no row on the BBS: the code without its line end.
    EXPECT_EQ(ctrlA(display), a("L") + a("NH4") + ch(201) + "AB" + a("NK") + "\r\n" + //
                                  a("P") + a("HIY") + "C" + a("NH") + " x@y" + ch(0xB0) + "\r\n");
    EXPECT_EQ(ctrlA("@8E@C", true), a("NHEY") + "C");
    // A clear keeps the colour on the caller's terminal: the next code sends only the change.
    EXPECT_EQ(ctrlA("@1F@a@CLS@@1E@b"), a("NH4") + "a" + a("L") + a("Y") + "b");
}

TEST(ExportCtrlA, AByteOneOfTheTextIsTheEscapeForALiteralCtrlA) {
    EXPECT_EQ(ctrlA("a\x01"
                    "b\r\n"),
              "a" + a("A") + "b\r\n");
    EXPECT_EQ(ctrlA("\x01\x01@0F@\x01"), a("AA") + a("NH") + a("A"));
    EXPECT_EQ(ctrlA("\x01H"), a("A") + "H"); // not bright: a smiling face and an H
}

TEST(ExportCtrlA, LineEndsStayAsTheFileHasThemAndNothingAfterCtrlZ) {
    struct Case {
        std::string display, ctrlA;
    };
    const Case cases[] = {
        {"a\rb\nc\r\n", "a\rb\nc\r\n"}, {"@0F@x\n\n@CLS@\r", a("NH") + "x\n\n" + a("L")},
        {"\n\r\r\n", "\n\r\r\n"}, // LF, CR, CR LF: three lines
        {"@PAUSE@\n", a("P")},          {"end\r\x1A\r\n@0F@", "end\r"}, // nothing after the Ctrl-Z
        {"no end", "no end"},           {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ctrlA(c.display), c.ctrlA) << c.display;
    }
}

// Read in pieces of any size, codes, line ends, byte 1 and the Ctrl-Z cut by a seam read as
// if they stood whole; an output larger than the converter's pieces arrives whole too.
TEST(ExportCtrlA, GivesTheSameBytesWhereverTheFileIsCut) {
    const std::string display = "@CLS@\r\n@1F@" + ch(201) + "\x01@PAUSE@\r\n@PAUSE@\r\n" +
                                rep('x', 83) +
                                "@8E@\t@@0F@@X1F@0\r\r\n\n@CLS@\r\nlast@CLS@\r\n@4F@z\x1A@0F@";
    for (std::size_t piece = 1; piece <= 9; ++piece) {
        EXPECT_EQ(ctrlA(display, false, piece), ctrlA(display)) << piece;
        EXPECT_EQ(ctrlA(display, true, piece), ctrlA(display, true)) << piece;
    }
    std::string big;
    std::string expected = a("NH4");
    for (int i = 0; i < 20000; ++i) {
        big += "@1F@\x01@PAUSE@\r\n";
        expected += a("A") + a("P") + "\r\n";
    }
    EXPECT_EQ(ctrlA(big, false, 4096), expected);
}

} // namespace
