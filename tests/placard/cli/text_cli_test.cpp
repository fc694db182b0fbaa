// How generate, check and gallery read a text: its encoding, the warnings generate gives,
// --wrap and the fields, run as a script runs them.
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::runPlacard;
using testing_support::TempDir;
using testing_support::writeFile;

// Block frames a text line as the Bulletin colour, the line fitted to 79 columns and "@0F@".
std::string blockLine(const std::string& text, std::size_t columns = std::string::npos) {
    // Callers pass columns when text holds colour codes, whose bytes take no column on screen.
    // "@0C@" and 77 letters are 81 bytes but 77 columns, so two blanks are still owed. Without it
    // each byte counts as one column, so text must already be in CP437.
    const std::size_t used = columns == std::string::npos ? text.size() : columns;
    // The guard matters because the subtraction is unsigned: a text of 80 bytes would wrap round
    // to a huge pad count instead of getting none.
    return "@0E@" + text + std::string(used < 79 ? 79 - used : 0, ' ') + "@0F@\r\n";
}

// GoogleTest builds a new fixture for each test, so no display file carries over between tests.
// Within a test, each generate run replaces what display() reads, so a result must be checked or
// copied before the next run.
struct TextCli : ::testing::Test {
    TempDir dir;
    void SetUp() override { fs::create_directories(dir / "WC30" / "BULL"); }
    std::string display() const { return readFile(dir / "WC30" / "BULL" / "BULL#.BBS"); }
};

TEST_F(TextCli, AutoReadsValidUtf8AsUtf8AndAnythingElseAsCp437) {
    // Whole 35-byte lines are added until 102,400 bytes are reached, which gives 2,926 lines or
    // 102,410 bytes. That is more than one 64 KiB read buffer, and it ends on a line end, so text
    // added after it starts a line of its own.
    const std::string ascii100k = [] {
        std::string s;
        while (s.size() < 100 * 1024) {
            s += "plain words for the first buffers\r\n";
        }
        return s;
    }();
    struct Case {
        std::string name;
        std::string text;
        std::string encoding; // the option, empty for the default
        std::string line;     // the framed line expected
        bool saysUtf8;
    };
    // Expected lines are CP437 bytes: é is C3 A9 in UTF-8 and 82 in CP437, so a decoded text shows
    // 82 and one taken as CP437 keeps both bytes. One bad byte decides for the whole text: with a
    // later FF, even the valid C3 A9 before it stays two bytes. A forced encoding gives no note,
    // since nothing was decided.
    const Case cases[] = {
        {"utf-8", "Caf\xC3\xA9\r\n", "", blockLine("Caf\x82"), true},
        {"cp437 that is no utf-8", "Caf\x82\r\n", "", blockLine("Caf\x82"), false},
        {"ascii", "plain\r\n", "", blockLine("plain"), false},
        {"utf-8 then a bad byte", "\xC3\xA9 then \xFF\r\n", "", blockLine("\xC3\xA9 then \xFF"),
         false},
        {"forced cp437", "Caf\xC3\xA9\r\n", "--text-encoding cp437", blockLine("Caf\xC3\xA9"),
         false},
        {"forced utf-8", "Caf\x82\r\n", "--text-encoding utf-8", blockLine("Caf?"), false},
        // Decided where the first byte past ASCII stands, after the first read buffer, and for
        // the rest of the text, to its end.
        {"utf-8 late", ascii100k + "Zo\xC3\xAB\r\n", "", blockLine("Zo\x89"), true},
        {"utf-8 late, bad later", ascii100k + "Zo\xC3\xAB\r\n" + ascii100k + "\xFF\r\n", "",
         blockLine("Zo\xC3\xAB"), false},
        // 1872 lines of 35 bytes end at 65,520: the next line crosses the 64 KiB read buffer's
        // end, its first byte past ASCII in the buffer after it.
        {"utf-8 across the buffer's end",
         [] {
             std::string s;
             for (int i = 0; i < 1872; ++i) {
                 s += std::string(33, 'a') + "\r\n";
             }
             // The buffer ends at 65,536, sixteen letters into the run of b. The 30 letters reach
             // 65,550, so C3 stands at offset 65,552, in the second buffer, while its line began
             // in the first.
             return s + std::string(30, 'b') + "Zo\xC3\xAB\r\n";
         }(),
         "", blockLine(std::string(30, 'b') + "Zo\x89"), true},
    };
    for (const Case& c : cases) {
        writeFile(dir / "T.TXT", c.text);
        const auto r = runPlacard(dir.path(), "generate --text T.TXT --style block " + c.encoding);
        // An assertion that stops the test, because after a failed run the display file could
        // still hold the previous case's bulletin.
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
        EXPECT_NE(display().find(c.line), std::string::npos) << c.name;
        // Comparing two truth values checks both ways: the note must be there when it is expected
        // and absent when it is not.
        EXPECT_EQ(r.err.find("T.TXT: read as UTF-8") != std::string::npos, c.saysUtf8)
            << c.name << ": " << r.err;
        // check reads it alike.
        const auto k = runPlacard(dir.path(), "check --text T.TXT " + c.encoding);
        // Only the note is compared here; check's exit status is left out of it.
        EXPECT_EQ(k.err.find("T.TXT: read as UTF-8") != std::string::npos, c.saysUtf8)
            << c.name << ": " << k.err;
    }
}

// A text from a pipe is standard input ("--text -"; a named pipe is refused unopened).
TEST_F(TextCli, AutoDecidesOnAPipeFromWhatItReads) {
    writeFile(dir / "U.TXT", "first\r\nZo\xC3\xAB\r\n");
    // The pipe binds tighter than &&, so cd covers the whole pipeline, and the status is that of
    // its last command, placard. Its standard error goes to a file in the temporary folder, to be
    // read back below.
    const std::string run = "cd " + testing_support::shellQuoted(dir.path().string()) +
                            " && cat U.TXT | " + testing_support::shellQuoted(PLACARD_PATH) +
                            " generate --text - --style block 2>err";
    ASSERT_EQ(std::system(run.c_str()), 0) << readFile(dir / "err");
    // The two framed lines are joined before the search, so they must follow each other directly,
    // with the ASCII line ahead of the decoded one.
    EXPECT_NE(display().find(blockLine("first") + blockLine("Zo\x89")), std::string::npos);
    EXPECT_NE(readFile(dir / "err")
                  .find("-: read as UTF-8 (valid UTF-8 with characters past "
                        "ASCII, the first on line 2)"),
              std::string::npos)
        << readFile(dir / "err");
}

TEST_F(TextCli, GenerateSaysWhatCheckSaysOneLineForEachKind) {
    struct Case {
        std::string text;
        std::string err; // what generate writes on standard error, line by line
    };
    // 70 letters and the 13 characters of " and the rest" make 83. Roman fits 67, so 16 are cut:
    // the last three x and those 13. The text holds this line twice, to show that the second is
    // only counted in the first one's warning.
    const std::string longLine = std::string(70, 'x') + " and the rest";
    const Case cases[] = {
        {"fine\r\n", ""},
        {longLine + "\r\n" + longLine + "\r\n",
         "placard: T.TXT:1: the line is 83 characters; the style Roman fits 67 and cuts the last "
         "16: \"xxx and the rest\" (and 1 more like it on 1 other line; placard check lists "
         "them)\n"},
        {"a\tb\r\n@0C@Hot\r\n",
         "placard: T.TXT:1: column 2: a tab counts as one column in the frame but moves up to 8 "
         "columns on a caller's screen, so the line's right side piece moves\n"
         "placard: T.TXT:2: column 1: \"@0C@\" is read as a colour code: the colour changes "
         "there, and the line shows 4 columns narrower, so its right side piece moves 4 columns "
         "left\n"},
        // Read as UTF-8: widths in characters, and what has no CP437 form said once, by the
        // decoder.
        {"5\xE2\x82\xAC\r\n" + std::string(70, 'x') +
             [] {
                 std::string e;
                 // Ten é after 70 letters make 80 characters but 90 bytes. The warning must say 80
                 // and cut 13, the last three x and all ten é, which shows that widths are counted
                 // after decoding.
                 for (int i = 0; i < 10; ++i) {
                     e += "\xC3\xA9";
                 }
                 return e;
             }() +
             "\r\n",
         "placard: T.TXT: read as UTF-8 (valid UTF-8 with characters past ASCII, the first on "
         "line 1); --text-encoding cp437 takes its bytes as they stand\n"
         "placard: T.TXT line 1: 1 character written as \"?\": column 2: U+20AC (\xE2\x82\xAC) "
         "has no CP437 form\n"
         "placard: T.TXT:2: the line is 80 characters; the style Roman fits 67 and cuts the last "
         "13: "
         "\"xxx\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\""
         "\n"},
        {"hi @BBS@ \x07\r\n",
         "placard: T.TXT:1: column 4: \"@BBS@\" is a code that Synchronet fills in as it shows "
         "the file: its value takes a width of its own, so the line's right side piece moves (a "
         "${NAME:W} field is filled at generation, at a fixed width)\n"
         "placard: T.TXT:1: column 10: a BEL byte (7) rings the caller's bell and takes no "
         "column there: the line's right side piece moves\n"},
    };
    for (const Case& c : cases) {
        writeFile(dir / "T.TXT", c.text);
        const auto r = runPlacard(dir.path(), "generate --text T.TXT --style roman");
        EXPECT_EQ(r.status, 0) << c.text;
        // The whole of standard error is compared, so an extra, missing or reordered line fails,
        // and the plain text must give no output at all.
        EXPECT_EQ(r.err, c.err) << c.text;
        // Kept now, because the quiet run below writes the same display file again.
        const std::string said = display();
        // --quiet keeps only what is lost: the characters without a CP437 form.
        const auto quiet = runPlacard(dir.path(), "generate --text T.TXT --style roman --quiet");
        EXPECT_EQ(quiet.status, 0);
        std::string lost;
        // Picks from the expected output the lines with a space after the file name; the other
        // warnings have a colon there. Each pass copies through the newline and goes on after it.
        // Every expected line must therefore end in a newline: without one, npos + 1 is 0 and the
        // search would start over for ever.
        for (std::size_t at = 0; (at = c.err.find("placard: T.TXT line ", at)) != std::string::npos;
             at = c.err.find('\n', at) + 1) {
            lost += c.err.substr(at, c.err.find('\n', at) + 1 - at);
        }
        EXPECT_EQ(quiet.err, lost) << c.text;
        EXPECT_EQ(display(), said) << "the warnings change nothing written";
    }
}

TEST_F(TextCli, WrapBreaksAtTheLastBlankThatFits) {
    const std::string words = "word word word word word word word word word word word word word "
                              "word word word word word word word"; // 99 columns
    const std::string x79(79, 'x');
    struct Case {
        std::string name;
        std::string text;
        std::string lines;
    };
    // Twenty words of four letters with 19 blanks are 99 columns. After "ab " only fifteen words
    // fit, 3 + 74 = 77 columns, as a sixteenth would need 82. The blank at the break is dropped,
    // hence 74 and then 75. A word with no blank is split at 79, a tab fills up to the next
    // multiple of eight, and the colour code in force is repeated on the continued line.
    const Case cases[] = {
        // Sixteen words take 79 columns; the blank after them is where the line breaks.
        {"words", words, blockLine(words.substr(0, 79)) + blockLine("word word word word")},
        {"the last blank that fits", "ab " + words,
         blockLine("ab " + words.substr(0, 74)) + blockLine(words.substr(75))},
        {"a long word", x79 + "yz", blockLine(x79) + blockLine("yz")},
        {"a tab", "a\tb", blockLine("a       b")},
        {"codes take no column", "@0C@" + std::string(77, 'x') + " yy",
         blockLine("@0C@" + std::string(77, 'x'), 77) + blockLine("@0C@yy", 2)},
        {"a line that fits", "short", blockLine("short")},
    };
    for (const Case& c : cases) {
        writeFile(dir / "T.TXT", c.text + "\r\n");
        const auto r = runPlacard(dir.path(), "generate --text T.TXT --style block --wrap --quiet");
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
        // The line end in front makes the match begin at the start of a line, so nothing may stand
        // before the first wrapped piece.
        EXPECT_NE(display().find("\r\n" + c.lines), std::string::npos) << c.name << "\n"
                                                                       << display();
    }
    // Without --wrap the long line is cut as ever; check --wrap finds no cut.
    writeFile(dir / "T.TXT", words + "\r\n");
    ASSERT_EQ(runPlacard(dir.path(), "generate --text T.TXT --style block --quiet").status, 0);
    EXPECT_NE(display().find(blockLine(words.substr(0, 79))), std::string::npos);
    // The same 99-column text passes with --wrap and gives status 1 without it, so the option
    // alone makes the difference.
    EXPECT_EQ(runPlacard(dir.path(), "check --text T.TXT --style block --wrap").status, 0);
    EXPECT_EQ(runPlacard(dir.path(), "check --text T.TXT --style block").status, 1);
}

TEST_F(TextCli, FieldsAreFilledOnlyWhenAskedFor) {
    // 86399 is the last second of 1 January 1970 in UTC, 23:59:59, which makes the dates and times
    // below fixed values.
    const testing_support::RunOptions epoch{.env = "SOURCE_DATE_EPOCH=86399"};
    struct Case {
        std::string text;
        std::string options;
        std::string line;
    };
    // --define fills fields without --fill. A width counts characters: Zoë is four bytes in UTF-8
    // yet fits 3 columns, and Ann is padded to 6. "$${" gives a plain "${", and a "$" before
    // anything else stays as it is.
    const Case cases[] = {
        {"On ${DATE} at ${TIME}", "--fill", "On 1970-01-01 at 23:59"},
        {"${DATE}", "--fill --date-format '%d %b %Y' --time-format %T", "01 Jan 1970"},
        {"[${TIME:8}] [${WHO:3}]", "--define WHO=Zo\xC3\xAB --time-format %T",
         "[23:59:59] [Zo\x89]"},
        {"[${WHO:6}]", "--define WHO=Ann", "[Ann   ]"},
        {"$${DATE} and $5", "--fill", "${DATE} and $5"},
        {"${DATE} as it stands", "", "${DATE} as it stands"},
    };
    for (const Case& c : cases) {
        writeFile(dir / "T.TXT", c.text + "\r\n");
        const auto r = runPlacard(
            dir.path(), "generate --text T.TXT --style block --quiet " + c.options, epoch);
        ASSERT_EQ(r.status, 0) << c.text << ": " << r.err;
        EXPECT_NE(display().find(blockLine(c.line)), std::string::npos) << c.text << "\n"
                                                                        << display();
    }
}

TEST_F(TextCli, AFieldThatCannotBeFilledIsAUsageErrorAndWritesNothing) {
    writeFile(dir / "T.TXT", "fine\r\n");
    // A good run comes first so that there is a bulletin to lose; each failing run below must
    // leave it byte for byte the same.
    ASSERT_EQ(runPlacard(dir.path(), "generate --text T.TXT --style block").status, 0);
    const std::string before = display();
    struct Case {
        std::string text;
        std::string options;
        std::string message;
    };
    // Columns count characters: after "Café " the field is at column 6, though it is the seventh
    // byte. The last text has no field at all, so its error can come only from the option, whose
    // name begins with a digit.
    const Case cases[] = {
        {"ok\r\nsee ${NOPE} here", "--fill",
         "placard: T.TXT: line 2, column 5: the field ${NOPE} is not defined"},
        {"Caf\xC3\xA9 ${NOPE}", "--fill", "placard: T.TXT: line 1, column 6: the field ${NOPE}"},
        {"${DATE", "--fill", "line 1, column 1: \"${\" begins a field that has no closing \"}\""},
        {"${DATE:0}", "--fill", "the width after \":\" is a number of columns, 1 to 255"},
        {"x", "--define 1X=2", "--define takes NAME=VALUE"},
    };
    for (const Case& c : cases) {
        writeFile(dir / "T.TXT", c.text + "\r\n");
        const auto r = runPlacard(dir.path(), "generate --text T.TXT --style block " + c.options);
        EXPECT_EQ(r.status, 2) << c.text;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(display(), before) << c.text;
    }
}

} // namespace

namespace {

TEST(GalleryText, ReadsAUtf8TextAsGenerateDoesAndSaysSoOnce) {
    const TempDir dir;
    writeFile(dir / "U.TXT", "D\xC3\xA9mos\r\n");
    const auto r = runPlacard(dir.path(), "gallery --text U.TXT");
    ASSERT_EQ(r.status, 0) << r.err;
    // The page shows CP437 130 as its glyph, once for every style.
    EXPECT_NE(r.out.find("D\xC3\xA9mos"), std::string::npos);
    // C3 and A9 are these two glyphs in CP437, so finding them would mean that the text's bytes
    // were taken as they stand.
    EXPECT_EQ(r.out.find("D\xE2\x94\x9C\xE2\x8C\x90mos"), std::string::npos); // not as ├⌐
    const std::string note = "U.TXT: read as UTF-8";
    // This has to stop the test: with no note at all, the search for a second one below would find
    // nothing and pass.
    ASSERT_NE(r.err.find(note), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(note, r.err.find(note) + 1), std::string::npos) << r.err;
}

} // namespace
