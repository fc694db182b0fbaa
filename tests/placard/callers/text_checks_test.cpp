// The UTF-8 text decoder and the warnings of the text checker.
#include "placard/callers/text_checker.h"
#include "placard/callers/text_decoder.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

using namespace placard::callers;
using testing_support::ch;
using testing_support::rep;

// Columns count from 1 in characters of the result, not in bytes: the closing curly quote is at
// column 3 although its bytes begin at the fifth. For a byte that is not UTF-8 the second value is
// the byte itself.
struct DecodeCase {
    std::string utf8;
    std::string cp437;
    std::vector<std::pair<std::size_t, char32_t>> unmapped; // column, character
};

TEST(Utf8ToCp437, EveryCharacterWithACp437FormBecomesItsByteAndTheRestQuestionMarks) {
    const DecodeCase cases[] = {
        {"plain ASCII", "plain ASCII", {}},
        {"caf\xC3\xA9", "caf" + ch(0x82), {}},                                     // é
        {"\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97", ch(201) + ch(205) + ch(187), {}}, // ╔═╗
        {"\xE2\x96\x91\xE2\x96\x88", ch(176) + ch(219), {}},                       // ░█
        {"\xC2\xA0|\xCF\x80", ch(255) + "|" + ch(227), {}},               // no-break space, π
        {"5 \xE2\x82\xAC", "5 ?", {{3, 0x20AC}}},                         // € has no form
        {"\xE2\x80\x9Cq\xE2\x80\x9D", "?q?", {{1, 0x201C}, {3, 0x201D}}}, // curly quotes
        {"\xF0\x9F\x98\x80!", "?!", {{1, 0x1F600}}},                      // an emoji
        {"a\xFF"
         "b",
         "a?b",
         {{2, 0xFF}}},                                              // not UTF-8
        {"\xC3", "?", {{1, 0xC3}}},                                 // cut short
        {"\xC0\xAF", "??", {{1, 0xC0}, {2, 0xAF}}},                 // overlong "/"
        {"\xED\xA0\x80", "???", {{1, 0xED}, {2, 0xA0}, {3, 0x80}}}, // a surrogate
    };
    // The decoder's findings are turned into pairs so that one comparison covers their number,
    // order, column and value.
    for (const auto& c : cases) {
        std::vector<Unmapped> unmapped;
        EXPECT_EQ(utf8ToCp437(c.utf8, unmapped, false), c.cp437) << c.utf8;
        std::vector<std::pair<std::size_t, char32_t>> got;
        for (const Unmapped& u : unmapped) {
            got.emplace_back(u.column, u.character);
        }
        EXPECT_EQ(got, c.unmapped) << c.utf8;
    }
}

TEST(Utf8ToCp437, AByteOrderMarkIsDroppedOnlyAtTheStartOfTheText) {
    std::vector<Unmapped> unmapped;
    // The last argument says whether this is the start of the text. Elsewhere the same three bytes
    // are an ordinary character, U+FEFF, without a CP437 form, hence a single "?".
    EXPECT_EQ(utf8ToCp437("\xEF\xBB\xBFHi", unmapped, true), "Hi");
    EXPECT_EQ(utf8ToCp437("\xEF\xBB\xBFHi", unmapped, false), "?Hi");
}

TEST(Utf8TextDecoder, ReportsEachLineWithItsReplacedCharacters) {
    std::ostringstream report;
    Utf8TextDecoder d(report, "BULL.TXT");
    std::string line = "Price: 5\xE2\x82\xAC";
    // decode() rewrites the line in place and writes its message to the report stream; 7 is the
    // line number the message names, 75 the width. "Price: 5" fills eight columns, so the euro
    // sign is at column 9.
    d.decode(line, 7, 75);
    EXPECT_EQ(line, "Price: 5?");
    EXPECT_EQ(d.replaced(), 1);
    EXPECT_EQ(report.str(), "placard: BULL.TXT line 7: 1 character written as \"?\": column 9: "
                            "U+20AC (\xE2\x82\xAC) has no CP437 form\n");
}

TEST(Utf8TextDecoder, ALineOfBadBytesIsOneMessageWithTheFirstFewAndACount) {
    std::ostringstream report;
    // The file name begins with an escape sequence. The message must show the ESC byte as ^[, or
    // naming the file would act on the terminal.
    Utf8TextDecoder d(report, "\x1b[2JBULL.TXT");
    // As much as the driver reads for 75 columns; what lies past them is cut, not reported.
    std::string line(d.bytesFor(75), '\xFF');
    // Three bad bytes give way to the three bytes of one euro sign, so the byte length stays the
    // same. The message can then show both kinds of finding side by side: 75 replaced, three
    // described, 72 counted.
    line.replace(1, 3, "\xE2\x82\xAC");
    d.decode(line, 2, 75);
    EXPECT_EQ(line, std::string(75, '?'));
    EXPECT_EQ(d.replaced(), 75);
    EXPECT_EQ(report.str(), "placard: ^[[2JBULL.TXT line 2: 75 characters written as \"?\": "
                            "column 1: byte 0xFF is not UTF-8; column 2: U+20AC (\xE2\x82\xAC) "
                            "has no CP437 form; column 3: byte 0xFF is not UTF-8; and 72 more\n");
}

TEST(LooksLikeUtf8, OnlyWellFormedTextWithMultiByteCharacters) {
    EXPECT_TRUE(looksLikeUtf8("caf\xC3\xA9"));
    // The literal is split because a hex escape runs on as long as hex digits follow, and the "a"
    // of "abc" is one.
    EXPECT_TRUE(looksLikeUtf8("\xEF\xBB\xBF"
                              "abc"));
    // Plain ASCII reads the same in both encodings, so it is no sign of UTF-8.
    EXPECT_FALSE(looksLikeUtf8("plain"));
    EXPECT_FALSE(looksLikeUtf8("caf" + ch(0x82)));            // CP437 é
    EXPECT_FALSE(looksLikeUtf8(ch(201) + ch(205) + ch(187))); // CP437 ╔═╗
}

// The warnings as "line: first words" for compact expectations.
std::vector<std::string> warnings(const std::vector<std::string>& lines, std::size_t width = 75,
                                  bool utf8 = false) {
    // Feeds the lines to one checker, which numbers them itself from 1. Warnings about the text as
    // a whole come from finish(), so it is called after the last line. They stand last in the
    // result even when they name an earlier line.
    CheckOptions o;
    o.width = width;
    o.widthOwner = "the style Single";
    o.decodeUtf8 = utf8;
    TextChecker checker(o);
    std::vector<CheckWarning> found;
    for (const std::string& line : lines) {
        checker.line(line, found);
    }
    if (const auto whole = checker.finish()) {
        found.push_back(*whole);
    }
    std::vector<std::string> out;
    for (const CheckWarning& w : found) {
        out.push_back(std::to_string(w.line) + ": " + w.message);
    }
    return out;
}

// Searching backwards from position 0 can match only at the beginning, so this is a test for a
// prefix.
bool hasWarning(const std::vector<std::string>& ws, const std::string& start) {
    for (const auto& w : ws) {
        if (w.rfind(start, 0) == 0) {
            return true;
        }
    }
    return false;
}

// Only beginnings are compared, so a case may leave out the rest of a long message. The number of
// warnings must match exactly, and an empty list demands none.
struct CheckCase {
    std::string line;
    std::vector<std::string> starts; // each warning's beginning, in order
};

TEST(CheckText, WarnsAboutCutsCodesAndTabsWithLineAndColumn) {
    const CheckCase cases[] = {
        {"All is well here.", {}},
        {rep('x', 75), {}},
        {rep('x', 77),
         {"1: the line is 77 characters; the style Single fits 75 and cuts the last 2: \"xx\""}},
        {"Hot @0C@news", {"1: column 5: \"@0C@\" is read as a colour code"}},
        {"@CLS@ again",
         {"1: column 1: \"@CLS@\" is read as a code: the caller's screen is cleared"}},
        {"wait @PAUSE@", {"1: column 6: \"@PAUSE@\" is read as a code"}},
        {"PCB @X1F colours and @xa0",
         {"1: column 5: \"@X1F\" is an \"@X\" colour code",
          "1: column 22: \"@xa0\" is an \"@X\" colour code"}},
        {"pipe |15 and |7 and |CL",
         {"1: column 6: \"|15\" is a pipe colour code",
          "1: column 21: \"|CL\" is an MCI code that Mystic fills in or acts on"}},
        {"a\tb", {"1: column 2: a tab counts as one column"}},
        // Near misses that no BBS reads as a code.
        {"mail me @ home, @0c@, @XZ1, | 1, @PAUSE", {}},
    };
    for (const auto& c : cases) {
        const auto ws = warnings({c.line});
        ASSERT_EQ(ws.size(), c.starts.size()) << "line: " << c.line << "\n"
                                              << ::testing::PrintToString(ws);
        for (std::size_t i = 0; i < ws.size(); ++i) {
            EXPECT_EQ(ws[i].rfind(c.starts[i], 0), 0u) << "line: " << c.line << "\ngot: " << ws[i];
        }
    }
}

TEST(CheckText, ACutThroughACodeLeavesItsFirstPartAsText) {
    // 73 + 5 = 78 characters. Columns 74 and 75 keep "@0", and "E@!" is lost, so what remains no
    // longer reads as a colour code.
    const auto ws = warnings({rep('x', 73) + "@0E@!"}, 75);
    ASSERT_FALSE(ws.empty());
    EXPECT_EQ(ws[0], "1: the line is 78 characters; the style Single fits 75 and cuts the last 3: "
                     "\"E@!\"; the cut splits the code \"@0E@\": its first part \"@0\" stays in "
                     "the line and garbles what follows");
}

TEST(CheckText, ACodeAlsoCountsTowardsTheCut) {
    // The code takes no room on the caller's screen, yet its four characters count: 4 + 73 = 77,
    // two too many for 75.
    const auto ws = warnings({"@0C@" + rep('x', 73)}, 75);
    EXPECT_TRUE(hasWarning(ws, "1: the line is 77 characters"));
    EXPECT_TRUE(hasWarning(ws, "1: column 1: \"@0C@\""));
}

TEST(CheckText, ATextSavedAsUtf8IsNamedOnceAtItsFirstUtf8Line) {
    const auto ws = warnings({"plain", "caf\xC3\xA9", "\xE2\x95\x94\xE2\x95\x97", "x"});
    ASSERT_EQ(ws.size(), 1u);
    EXPECT_EQ(ws[0].rfind("2: the text was saved as UTF-8 (2 lines from here)", 0), 0u) << ws[0];

    // CP437 text with accented letters is what the BBS expects: no warning.
    EXPECT_TRUE(warnings({"caf" + ch(0x82), ch(201) + ch(187)}).empty());
    // A byte-order mark alone is enough to tell.
    EXPECT_TRUE(hasWarning(warnings({"\xEF\xBB\xBFplain"}), "1: the text was saved as UTF-8"));
}

TEST(CheckText, WithUtf8DecodingWidthsCountCharactersAndUnmappedOnesAreNamed) {
    // 75 é: 150 bytes as UTF-8, 75 characters once converted.
    std::string line;
    for (int i = 0; i < 75; ++i) {
        line += "\xC3\xA9";
    }
    EXPECT_TRUE(warnings({line}, 75, true).empty());
    EXPECT_TRUE(hasWarning(warnings({line}, 75, false), "1: the line is 150 characters"));
    // Exactly one warning: with decoding on, being UTF-8 is expected and not reported itself. The
    // column again counts characters.
    const auto ws = warnings({"5\xE2\x82\xAC"}, 75, true);
    ASSERT_EQ(ws.size(), 1u);
    EXPECT_EQ(ws[0], "1: column 2: U+20AC (\xE2\x82\xAC) has no CP437 form; it becomes \"?\"");
}

TEST(CheckText, ALineReadOnlyInPartIsReportedByItsWholeLength) {
    // As check reads a huge line: the first bytesToRead() bytes, and the line's full length.
    const auto partWarnings = [](const std::string& line, bool utf8) {
        CheckOptions o;
        o.width = 75;
        o.widthOwner = "the style Single";
        o.decodeUtf8 = utf8;
        TextChecker checker(o);
        std::vector<CheckWarning> found;
        // The third argument is the length of the line on disk. Without it the checker would know
        // only the part it was given and report too short a line.
        checker.line(std::string_view(line).substr(0, checker.bytesToRead()), found, line.size());
        if (const auto whole = checker.finish()) {
            found.push_back(*whole);
        }
        std::vector<std::string> out;
        for (const CheckWarning& w : found) {
            // The text after the first colon is dropped, as it would quote the characters cut off.
            // A message without a colon stays whole, since find() then returns npos.
            out.push_back(w.message.substr(0, w.message.find(':')));
        }
        return out;
    };
    EXPECT_EQ(partWarnings(rep('x', 5000), false),
              std::vector<std::string>{
                  "the line is 5000 characters; the style Single fits 75 and cuts the last 4925"});
    // 3000 characters in 6000 bytes. Of the 491 bytes read, the last is half a character and joins
    // the unread ones: 6000 - 490 = 5510. A UTF-8 character has at most four bytes, so these hold
    // at least 5510 / 4, rounded up to 1378. 245 + 1378 = 1623, and 1623 - 75 = 1548 are cut.
    std::string accents;
    for (int i = 0; i < 3000; ++i) {
        accents += "\xC3\xA9";
    }
    // The part ends inside a character: that character is not taken for a bad byte. 4 * (75 +
    // 40 + 7) + 3 = 491 bytes read, 245 characters whole; 5510 bytes unread are at least 1378.
    EXPECT_EQ(partWarnings(accents, true),
              std::vector<std::string>{"the line is at least 1623 characters; the style Single "
                                       "fits 75 and cuts the last at least 1548"});
    // Without decoding each byte is one column, so the length is exact, without "at least": 6000 -
    // 75 = 5925.
    EXPECT_EQ(partWarnings(accents, false),
              (std::vector<std::string>{
                  "the line is 6000 characters; the style Single fits 75 and cuts the last 5925",
                  "the text was saved as UTF-8 (1 line from here), but the display file is code "
                  "page 437"}));
}

} // namespace

namespace {

// The warnings of lines read from a file by the checker's own reader, which passes over the
// lines it finds nothing in.
std::vector<std::string> fileWarnings(const std::vector<std::string>& lines) {
    // The lines go through a real file, since nextLine() reads from an InputFile. The directory
    // object must live until the reading is done.
    const testing_support::TempDir dir;
    std::string text;
    for (const std::string& l : lines) {
        text += l + "\r\n";
    }
    testing_support::writeFile(dir / "T.TXT", text);
    CheckOptions o;
    o.width = 75;
    o.widthOwner = "the style Single";
    TextChecker checker(o);
    platform::InputFile in(dir / "T.TXT");
    std::vector<CheckWarning> found;
    // nextLine() appends what it finds and returns false when no line is left, so the loop needs
    // no body. finish() is not called here, so warnings about the whole text are not in the
    // result.
    while (checker.nextLine(in, found)) {
    }
    std::vector<std::string> out;
    for (const CheckWarning& w : found) {
        out.push_back(std::to_string(w.line) + ": " + w.message);
    }
    return out;
}

TEST(CheckText, WarnsAboutCodesPackagesFillAndControlBytes) {
    // In the Ctrl-A case the line holds two control bytes but gives one warning: the first is
    // described and the second only counted. In the other cases with two codes, each code has a
    // warning of its own.
    const CheckCase cases[] = {
        {"Welcome to @BBS@ on @DATE@",
         {"1: column 12: \"@BBS@\" is a code that Synchronet fills in",
          "1: column 21: \"@DATE@\" is a code that Synchronet fills in"}},
        {"at @POS:20@ now", {"1: column 4: \"@POS:20@\" is a code that Synchronet fills in"}},
        {"Hi |UN from |BN",
         {"1: column 4: \"|UN\" is an MCI code that Mystic",
          "1: column 13: \"|BN\" is an MCI code that Mystic"}},
        {"Hi %UN on %BN",
         {"1: column 4: \"%UN\" is an MCI code that Renegade",
          "1: column 11: \"%BN\" is an MCI code that Renegade"}},
        {"\x1B[2J clear", {"1: column 1: an ESC byte (27) begins a terminal escape sequence"}},
        {"a\x01"
         "Yb\x01N",
         {"1: column 2: a Ctrl-A byte (1) begins a Synchronet Ctrl-A code, "
          "which that BBS acts on and others show as a glyph: the frame "
          "moves; the line holds 1 more control byte"}},
        {"ring\x07", {"1: column 5: a BEL byte (7) rings the caller's bell"}},
        {"x\x0Cy", {"1: column 2: the control byte 12 (Ctrl-L) acts on the caller's terminal"}},
        // The "@" that ends a colour code begins no other code.
        {"@0C@BBS@ x", {"1: column 1: \"@0C@\" is read as"}},
        // Near misses: mail addresses, percentages, lower case, a colour code.
        {"sysop@bbs.example @lower@ 50%OFF |ab @0C@", {"1: column 38: \"@0C@\" is read as"}},
    };
    for (const auto& c : cases) {
        // Through the line reader too: a line it passes over must hold none of these.
        for (const bool whole : {false, true}) {
            // From the file the line comes second, after one without findings. This also shows
            // that a line the reader passes over still counts towards the line numbers.
            const auto ws = whole ? fileWarnings({"plain", c.line}) : warnings({c.line});
            ASSERT_EQ(ws.size(), c.starts.size()) << "line: " << c.line << "\n"
                                                  << ::testing::PrintToString(ws);
            for (std::size_t i = 0; i < ws.size(); ++i) {
                // Puts 2 in place of the leading line number 1 and keeps the rest, from the colon
                // on. This relies on the number in the expectation being a single digit.
                const std::string start = whole ? "2" + c.starts[i].substr(1) : c.starts[i];
                EXPECT_EQ(ws[i].rfind(start, 0), 0u) << "line: " << c.line << "\ngot: " << ws[i];
            }
        }
    }
}

} // namespace
