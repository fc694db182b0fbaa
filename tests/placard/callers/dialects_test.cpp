// The dialect readers, against what the packages show: each file read into a display file, its
// expected lines written from the codes' meaning, and the same bytes wherever the file is cut.
#include "placard/callers/dialects/ansi_bbs.h"
#include "placard/callers/dialects/dialect.h"
#include "placard/callers/dialects/display_file.h"
#include "placard/callers/dialects/pcboard.h"
#include "placard/callers/dialects/pipe.h"
#include "tests/support/test_support.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

using namespace placard::callers;
using namespace placard::callers::dialects;
using testing_support::rep;

struct Read {
    std::string display;
    std::vector<std::string> notes;
};

Read read(std::string_view file, Dialect d, std::size_t piece = 1 << 20,
          PipeFlavour flavour = PipeFlavour::Mystic) {
    MemorySource raw(file, piece);
    Read r;
    DisplayFromDialect source(raw, d, flavour, 80,
                              [&](const std::string& words) { r.notes.push_back(words); });
    char buf[7]; // small reads: the output comes out in pieces too
    for (std::size_t n; (n = source.read(buf, sizeof buf)) > 0;) {
        r.display.append(buf, n);
    }
    return r;
}

const std::string kEsc = "\x1b[";

TEST(AnsReader, ColoursMovesAndPagesAsACallersTerminalShowsThem) {
    struct Case {
        std::string ans, display;
    };
    const Case cases[] = {
        // SGR: bold yellow on blue, reset; the colour code only where the colour changes.
        {kEsc + "1;33;44mHi" + kEsc + "0m yo\r\n", "@1E@Hi@07@ yo\r\n"},
        // 90-97 and 100-107 as bright; 7 swaps; 22, 25 and 27 take bold, blink and the swap off.
        {kEsc + "91mA" + kEsc + "102mB" + kEsc + "0;7;34mC" + kEsc + "27;22;25mD",
         "@0C@A@AC@B@10@C@01@D\r\n"},
        // Cursor moves: right, down, home, absolute, save and restore.
        {"ab" + kEsc + "3Cc" + kEsc + "2Bd" + kEsc + "Hx" + kEsc + "2;5Hy" + kEsc + "s" + kEsc +
             "Hz" + kEsc + "uw",
         "@07@zb   c\r\n    yw\r\n      d\r\n"},
        // ESC[2J is a new page; erase in line takes the current background (a full row wraps).
        {"one" + kEsc + "2Jtwo" + kEsc + "41m" + kEsc + "K",
         "@07@one\r\n@CLS@\r\ntwo@40@" + rep(' ', 77)},
        // The 80th column wraps: an 80-column row and CR LF leave an empty row.
        {rep('x', 80) + "\r\ny", "@07@" + rep('x', 80) + "\r\ny\r\n"},
        // Everything from a Ctrl-Z on is not art.
        {"art\x1asauce", "@07@art\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(c.ans, Dialect::Ans).display, c.display) << c.ans;
    }
}

TEST(AnsReader, HostileSequencesAreClampedAndEachIgnoredKindSaidOnce) {
    std::string ans = kEsc + "99999999B" + kEsc + "2147483647Cx" + kEsc + "99999999A" + kEsc +
                      "99999999999999999999Dy";
    for (int i = 0; i < 100000; ++i) {
        ans += kEsc + "s";
    }
    ans += kEsc + "?7h" + kEsc + "?25l" + kEsc + "38;5;200mz" + kEsc + "12";
    const Read r = read(ans, Dialect::Ans);
    // The cursor stops at the 25th row and the 80th column, where x wraps and the screen
    // scrolls one row; up then goes to the top row of the screen, the page's second.
    std::string blankRows;
    for (int i = 0; i < 22; ++i) {
        blankRows += "\r\n";
    }
    EXPECT_EQ(r.display, "\r\n@07@yz\r\n" + blankRows + rep(' ', 79) + "x");
    ASSERT_EQ(r.notes.size(), 4u);
    EXPECT_NE(r.notes[0].find("ESC [ ? ... h"), std::string::npos) << r.notes[0];
    EXPECT_NE(r.notes[1].find("ESC [ ? ... l"), std::string::npos) << r.notes[1];
    EXPECT_NE(r.notes[2].find("SGR 38"), std::string::npos) << r.notes[2];
    EXPECT_NE(r.notes[3].find("cut off"), std::string::npos) << r.notes[3];
}

TEST(CtrlAReader, EveryCodeAsTheBbsShowsIt) {
    struct Case {
        std::string asc, display;
    };
    const Case cases[] = {
        // Foreground letters keep the background; digits (in ANSI order: 4 is blue) keep the
        // foreground; H adds bright.
        {"\x01r\x01"
         "4R\x01hB\x01"
         "0g",
         "@14@R@1C@B@0C@g\r\n"},
        // I and E are the blink bit; N is light grey on black.
        {"\x01i\x01"
         "1x\x01nY",
         "@C7@x@07@Y\r\n"},
        // + pushes, - pops (or with nothing pushed is normal where bright is on).
        {"\x01h\x01+\x01ga\x01-b\x01-c", "@0A@a@0F@b@07@c\r\n"},
        // L clears (the line end after it is a row there), P pauses, A is a Ctrl-A, Z ends.
        {"x\x01L\r\ny\x01Pz\x01"
         "a\x01Zgone",
         "@07@x\r\n@CLS@\r\n\r\ny@PAUSE@z\x01\r\n"},
        // Cursor codes: right by the byte less 127, left, home, conditional line end.
        {"ab\x01\x83"
         "c\x01<d\x01/e\x01/\x01'f",
         "@07@fb    d\r\ne\r\n"},
        // A Ctrl-A cut off by the end of the file shows nothing.
        {"end\x01", "@07@end\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(c.asc, Dialect::CtrlA).display, c.display) << c.asc;
    }
}

TEST(PcboardReader, AtXCodesWithSaveAndRestoreAndTheClearAndPause) {
    struct Case {
        std::string pcb, display;
    };
    const Case cases[] = {
        {"@X1Fa@X00@X4Eb@XFFc", "@1F@a@4E@b@1F@c\r\n"},
        {"@CLS@one\r\n@PAUSE@two", "@CLS@\r\n@07@one\r\n@PAUSE@\r\ntwo\r\n"},
        // What begins no code is text, to the end of the file.
        {"@X1@XG@CL@PAUSE@X0", "@07@@X1@XG@CL@PAUSE@X0\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(c.pcb, Dialect::Pcboard).display, c.display) << c.pcb;
    }
}

TEST(PipeReader, ColoursAndTheFlavoursCodes) {
    struct Case {
        PipeFlavour flavour;
        std::string pip, display;
    };
    const Case cases[] = {
        {PipeFlavour::Mystic, "|15|17a|04b|PIc|CLd|PAe", "@1F@a@14@b|c\r\n@CLS@\r\nd@PAUSE@e\r\n"},
        // ENiGMA: |00 to |07 reset first, |24 to |31 blink, || is a |, |CL no clear.
        {PipeFlavour::Enigma, "|20|14a|02b|28c||d|CLe", "@4E@a@02@b@C2@c|de\r\n"},
        // XRM: |24 is a reset, a code it does not know three blanks.
        {PipeFlavour::Xrm, "|20|14a|CSb|24c|PAd", "@4E@a\r\n@CLS@\r\nb@07@c   d\r\n"},
        // WWIV: a form feed clears, |@! pauses, the other macros show nothing here.
        {PipeFlavour::Wwiv,
         "a\x0C"
         "b|@!c|@Nd",
         "@07@a\r\n@CLS@\r\nb@PAUSE@cd\r\n"},
        {PipeFlavour::Mystic, "|4x|999|", "@07@|4x|999|\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(c.pip, Dialect::Pipe, 1 << 20, c.flavour).display, c.display) << c.pip;
    }
}

TEST(DialectReaders, GiveTheSameDisplayFileWhereverTheFileIsCut) {
    const std::pair<Dialect, std::string> files[] = {
        {Dialect::Ans, kEsc + "2J" + kEsc + "1;31mred" + kEsc + "3;4Hx" + kEsc + "0m\r\n" +
                           rep('=', 85) + kEsc + "s" + kEsc + "Ay" + kEsc + "u\x1a"},
        {Dialect::CtrlA, "\x01L\x01h\x01rA\x01+\x01"
                         "4B\x01-\x01P\r\n\x01\x85z\x01"},
        {Dialect::Pcboard, "@CLS@\r\n@X1Fab@X00@X4Ec@XFF@PAUSE@\r\n@X0@X"},
        {Dialect::Pipe, "|CL\r\n|15|16a|PIb|PA|04|2"},
    };
    for (const auto& [dialect, file] : files) {
        const std::string whole = read(file, dialect).display;
        for (std::size_t piece = 1; piece <= 9; ++piece) {
            EXPECT_EQ(read(file, dialect, piece).display, whole) << file << " in " << piece;
        }
    }
}

TEST(DialectChoice, ByExtensionThenByContent) {
    EXPECT_EQ(dialectByExtension("ART/LOGO.ANS"), Dialect::Ans);
    EXPECT_EQ(dialectByExtension("x.msg"), Dialect::CtrlA);
    EXPECT_EQ(dialectByExtension("x.Pcb"), Dialect::Pcboard);
    EXPECT_EQ(dialectByExtension("x.an7"), Dialect::Pipe);
    EXPECT_EQ(dialectByExtension("BULL.BBS"), Dialect::Display);
    EXPECT_EQ(dialectByExtension("README"), std::nullopt);
    EXPECT_EQ(dialectByContent("plain", true).dialect, Dialect::Ans);
    EXPECT_EQ(dialectByContent("a\x1b[0mb", false).dialect, Dialect::Ans);
    EXPECT_EQ(dialectByContent("\x01hbright", false).dialect, Dialect::CtrlA);
    EXPECT_EQ(dialectByContent("@X1Fblue", false).dialect, Dialect::Pcboard);
    EXPECT_EQ(dialectByContent("|15white", false).dialect, Dialect::Pipe);
    EXPECT_EQ(dialectByContent("@1F@ or |99 or @XZ", false).dialect, Dialect::Display);
}

TEST(Sauce, TheRecordIsFoundAndOneThatLiesIsNotTrusted) {
    SauceInfo info;
    info.width = 40;
    info.ice = true;
    info.fileSize = 10;
    const std::string record = sauceRecord(info);
    const auto f = findSauce(record, 10 + 1 + 128);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->trusted);
    EXPECT_EQ(f->info.width, 40);
    EXPECT_TRUE(f->info.ice);
    EXPECT_EQ(f->artBytes, 11u);
    info.fileSize = 1000000;
    const auto lie = findSauce(sauceRecord(info), 10 + 1 + 128);
    ASSERT_TRUE(lie);
    EXPECT_FALSE(lie->trusted);
    EXPECT_FALSE(findSauce(std::string(128, 'x'), 500));
}

std::string pipeOut(std::string_view display, PipeFlavour flavour,
                    std::vector<CodeInText>* warned = nullptr, std::size_t piece = 1 << 20) {
    MemorySource s(display, piece);
    StringSink out;
    exportPipe(s,
               {.flavour = flavour,
                .warn =
                    [&](const CodeInText& c) {
                        if (warned != nullptr) {
                            warned->push_back(c);
                        }
                    }},
               out);
    return out.take();
}

TEST(PipeWriter, FlavoursCodesAndABarOfTheTextStaysText) {
    // A line of only a clear or a pause keeps its code, not its line end.
    EXPECT_EQ(pipeOut("@CLS@\r\n@0F@a|15b\r\n@PAUSE@\r\nc", PipeFlavour::Mystic),
              "|CL|15|16a|PI15b\r\n|PAc");
    EXPECT_EQ(pipeOut("@CLS@\r\n@8F@a|b\r\n@PAUSE@\r\nc", PipeFlavour::Enigma),
              "\x1b[2J\x1b[H|15|24a||b\r\nc");
    EXPECT_EQ(pipeOut("@CLS@\r\nx", PipeFlavour::Xrm), "|CSx");
    EXPECT_EQ(pipeOut("@CLS@\r\nx\r\n@PAUSE@\r\ny", PipeFlavour::Wwiv), "\x0Cx\r\n|@!y");
    // No literal form: the bar goes as it is, and the writer says where.
    std::vector<CodeInText> warned;
    EXPECT_EQ(pipeOut("ok\r\nab|07 c|", PipeFlavour::Renegade, &warned), "ok\r\nab|07 c|");
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_EQ(warned[0].line, 2u);
    EXPECT_EQ(warned[0].column, 3u);
    EXPECT_EQ(warned[0].bytes, "|07");
    // What the writer wrote, the reader reads back as the same text.
    EXPECT_EQ(read(pipeOut("@0F@a|15b||c", PipeFlavour::Mystic), Dialect::Pipe).display,
              "@0F@a|15b||c\r\n");
    EXPECT_EQ(read(pipeOut("@0F@a|15b||c", PipeFlavour::Enigma), Dialect::Pipe, 1 << 20,
                   PipeFlavour::Enigma)
                  .display,
              "@0F@a|15b||c\r\n");
}

TEST(PipeWriter, GivesTheSameBytesWhereverTheFileIsCut) {
    const std::string display = "@CLS@\r\n@1F@a|15b\r\n@PAUSE@\r\n@8E@|x|@CLS@\rend|";
    for (const PipeFlavour f : {PipeFlavour::Mystic, PipeFlavour::Enigma, PipeFlavour::Xrm}) {
        const std::string whole = pipeOut(display, f);
        for (std::size_t piece = 1; piece <= 9; ++piece) {
            EXPECT_EQ(pipeOut(display, f, nullptr, piece), whole) << piece;
        }
    }
}

TEST(PcboardWriter, SaysWhereTheTextHoldsAtXWhereverTheFileIsCut) {
    const std::string display = "ok @X\r\n@0F@a@X1Fb\r\n" + rep('x', 40) + "@XAB@X0\r\n@X12";
    const auto warnings = [&](std::size_t piece) {
        MemorySource s(display, piece);
        StringSink out;
        std::vector<std::string> said;
        exportPcboard(s,
                      {.warn =
                           [&](unsigned long line, unsigned long column, std::string code) {
                               said.push_back(std::to_string(line) + ":" + std::to_string(column) +
                                              " " + code);
                           },
                       .colourWarn = {}},
                      out);
        return said;
    };
    const std::vector<std::string> want = {"2:6 @X1F", "3:41 @XAB", "4:1 @X12"};
    EXPECT_EQ(warnings(1 << 20), want);
    for (std::size_t piece = 1; piece <= 9; ++piece) {
        EXPECT_EQ(warnings(piece), want) << piece;
    }
}

// PCBoard reads @X00 as "save the colour" and @XFF as "bring it back". Black on black has a
// twin without iCE colours, blinking black on black (@X80); the rest are written as the
// nearest colour and said where they stand.
TEST(PcboardWriter, SaveAndRestoreColoursAreWrittenAsColoursOrSaid) {
    struct Case {
        std::string display;
        bool ice;
        std::string pcboard;
        std::vector<std::string> said; // line:column attribute written
    };
    const std::vector<Case> cases = {
        {"@00@a", false, "@X80a", {}},
        {"@00@a", true, "@X08a", {"1:1 00 @X08"}},
        {"x@FF@y", false, "x@X7Fy", {"1:2 FF @X7F"}},
        {"ok\r\n" + rep('x', 30) + "@FF@\r\n@CLS@\r\n@00@",
         true,
         "ok\r\n" + rep('x', 30) + "@X7F\r\n@CLS@@X08",
         {"2:31 FF @X7F", "4:1 00 @X08"}},
        // The colours of the codes written in their place keep their own codes.
        {"@80@@08@@7F@@F0@@0F@", true, "@X80@X08@X7F@XF0@X0F", {}},
    };
    for (const Case& c : cases) {
        for (const std::size_t piece :
             {std::size_t{1} << 20, std::size_t{1}, std::size_t{3}, std::size_t{7}}) {
            MemorySource s(c.display, piece);
            StringSink out;
            std::vector<std::string> said;
            exportPcboard(s,
                          {.ice = c.ice,
                           .warn = {},
                           .colourWarn =
                               [&](const ColourWithoutCode& w) {
                                   char hex[3];
                                   std::snprintf(hex, sizeof hex, "%02X", w.attr);
                                   said.push_back(std::to_string(w.line) + ":" +
                                                  std::to_string(w.column) + " " + hex + " " +
                                                  w.written);
                               }},
                          out);
            EXPECT_EQ(out.bytes(), c.pcboard) << c.display << " piece " << piece;
            EXPECT_EQ(said, c.said) << c.display << " piece " << piece;
        }
    }
}

TEST(Utf8Ans, GlyphsInUtf8SequencesAsTheyAre) {
    MemorySource s("@1F@\xC9\xCD\r\n@PAUSE@\r\nx");
    StringSink out;
    exportUtf8Ans(s, AnsOptions{}, out);
    EXPECT_EQ(out.bytes(), kEsc + "0;1;37;44m\u2554\u2550\r\nx" + kEsc + "0m");
}

} // namespace
