/*
 * Runs whole generations in a temporary directory and compares the display file they leave, first
 * as complete bulletins and then with one setting or one kind of text varied at a time. Tests
 * change the settings before calling run, because run prepares banner, footer and title from them
 * anew. Failures are expected as a DosError with a numeric code, and two of those tests also check
 * that an existing file kept its contents.
 */
#include "engine_fixture.h"
#include "platform/dos_error.h"

namespace {

using namespace placard;
using engine_test::Generation;
using testing_support::ch;
using testing_support::crlfJoin;
using testing_support::rep;
using testing_support::sp;

struct ThreeLineTextInTheSingleStyle : Generation {
    void SetUp() override {
        Generation::SetUp();
        settings.bbsName = "The Lighthouse BBS";
        settings.bannerText = "Hot Off The Keyboard!";
        settings.footerText = "Call again soon";
        // With a pause every second line, three text lines give one page pause, before the empty
        // second line. endPause adds the other at the end.
        settings.linePause = "2";
        settings.endPause = "Y";
        text("Welcome!\r\n\r\nNew files today.\r\n");
    }

    // Lines 5 to 13 of a new bulletin of this text: banner to final pause.
    static std::vector<std::string> fromBanner() {
        // Printed columns add up to 79 in every row. The banner is 25 + 2 + 25 + 2 + 25, the first
        // text row is a side, a blank, "Welcome!", 67 blanks, a blank and a side, and the footer
        // is 30 + 20 + 29.
        return {
            "@4E@" + sp(25) + rep(174, 2) + "- Hot Off The Keyboard! -" + rep(175, 2) + sp(25) +
                "@0F@",
            "@2F@" + ch(218) + rep(196, 77) + ch(191) + "@0F@",
            "@00@@2F@" + ch(179) + "@0E@ Welcome!" + sp(67) + " @2F@" + ch(179) + "@0F@",
            "@PAUSE@",
            "@00@@2F@" + ch(179) + "@0E@" + sp(77) + "@2F@" + ch(179) + "@0F@",
            "@00@@2F@" + ch(179) + "@0E@ New files today." + sp(59) + " @2F@" + ch(179) + "@0F@",
            "@2F@" + ch(192) + rep(196, 77) + ch(217) + "@0F@",
            "@5E@" + sp(30) + " [ Call again soon ]" + sp(29) + "@0F@",
            "@PAUSE@",
        };
    }
};

TEST_F(ThreeLineTextInTheSingleStyle, ANewBulletinIsExactlyTheThirteenLines) {
    run(BuiltInStyle::Single, GenerationMode::ReplaceBulletin, 2);
    std::vector<std::string> want = {
        "@CLS@",
        "@1F@" + ch(218) + rep(196, 77) + ch(191) + "@00@",
        "@1F@" + ch(179) + sp(30) + "The Lighthouse BBS" + sp(29) + ch(179) + "@00@",
        "@1F@" + ch(192) + rep(196, 77) + ch(217) + "@00@",
    };
    for (const auto& l : fromBanner()) {
        want.push_back(l);
    }
    // The raw bytes are compared instead of split lines, so a missing or surplus line end also
    // fails.
    EXPECT_EQ(output(), crlfJoin(want)); // nothing follows the last CR LF
}

TEST_F(ThreeLineTextInTheSingleStyle, AnAdditionIsAnEmptyLineAndLinesFiveToThirteen) {
    testing_support::writeFile(dir / "OUT.BBS", "earlier\r\n");
    run(BuiltInStyle::Single, GenerationMode::AddToBulletin);
    // The earlier content stays, and the empty line takes the place of "@CLS@". An addition has no
    // title frame.
    std::vector<std::string> want = {"earlier", ""};
    for (const auto& l : fromBanner()) {
        want.push_back(l);
    }
    EXPECT_EQ(output(), crlfJoin(want));
}

TEST_F(ThreeLineTextInTheSingleStyle, EndPauseOnlyAnUpperCaseNSuppressesTheFinalPause) {
    // The file grows with every pass, but back() is the last line of the newest addition, so the
    // passes don't disturb each other.
    for (auto [endPause, paused] : {std::pair{"N", false}, {"n", true}, {"", true}, {"Y", true}}) {
        settings.endPause = endPause;
        const auto lines = run(BuiltInStyle::Single, GenerationMode::AddToBulletin);
        EXPECT_EQ(lines.back() == "@PAUSE@", paused) << "endPause '" << endPause << "'";
    }
}

TEST_F(Generation, PagePausesStandBeforeEveryNthTextLine) {
    std::string body;
    for (int i = 1; i <= 50; ++i) {
        body += "L" + std::to_string(i) + "\r\n";
    }
    text(body);
    struct Case {
        const char* linePause;
        std::vector<int> pausedBefore;
    };
    // A leading blank and trailing letters are tolerated, so " 7x" counts as 7. Zero, negative,
    // empty, non-numeric and fractional values all mean no pauses, and "2.5" is not read as 2.
    const Case cases[] = {
        {"1", {}}, // filled below: every line
        {"23", {23, 46}}, {" 7x", {7, 14, 21, 28, 35, 42, 49}},
        {"0", {}},        {"", {}},
        {"abc", {}},      {"-3", {}},
        {"2.5", {}},
    };
    for (const Case& c : cases) {
        settings.linePause = c.linePause;
        std::vector<int> want = c.pausedBefore;
        if (std::string(c.linePause) == "1") {
            for (int i = 1; i <= 50; ++i) {
                want.push_back(i);
            }
        }
        std::vector<int> got;
        const auto lines = run(BuiltInStyle::Block, GenerationMode::ReplaceBulletin);
        // Stopping one short keeps lines[i + 1] valid. The fixture's endPause "N" means that a
        // pause found here comes from the page count.
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            if (lines[i] == "@PAUSE@") {
                const std::string& next = lines[i + 1]; // "@0E@L<n>   ...@0F@" after "@00@"
                // The first 'L' belongs to the label, as the codes before it contain none, and
                // stoi stops at the fill blanks: "L23   " gives 23.
                got.push_back(std::stoi(next.substr(next.find('L') + 1)));
            }
        }
        EXPECT_EQ(got, want) << "linePause '" << c.linePause << "'";
    }
}

TEST_F(Generation, TextLinesAreFittedToTheStyleWidth) {
    const std::string exact(79, 'e');
    const std::string longer = std::string(79, 'k') + "CUT";
    const std::string huge(1000, 'h');
    // Covers a line of exactly 79, one that is too long, an empty one, a very long one, and one
    // with a tab and a colour code inside.
    text(exact + "\r\n" + longer + "\r\n\r\n" + huge + "\r\n" + "tab\there @0C@Hot!\r\n");
    const auto lines = run(BuiltInStyle::Block, GenerationMode::ReplaceBulletin);
    ASSERT_EQ(lines.size(), 7u); // @CLS@, banner, five text lines
    EXPECT_EQ(lines[2], "@0E@" + exact + "@0F@");
    EXPECT_EQ(lines[3], "@0E@" + std::string(79, 'k') + "@0F@");
    EXPECT_EQ(lines[4], "@0E@" + sp(79) + "@0F@");
    EXPECT_EQ(lines[5], "@0E@" + std::string(79, 'h') + "@0F@"); // a long line stays one line
    // A tab counts as one character and an embedded colour code as four: 3 + 1 + 4 + 1 + 4 + 4 =
    // 17, so 62 blanks follow.
    EXPECT_EQ(lines[6], "@0E@tab\there @0C@Hot!" + sp(79 - 17) + "@0F@");
}

TEST(FitText, FillsWithBlanksThenCuts) {
    EXPECT_EQ(fitText("abc", 5), "abc  ");
    EXPECT_EQ(fitText("abcdef", 5), "abcde");
    EXPECT_EQ(fitText("", 3), "   ");
    EXPECT_EQ(fitText("exact", 5), "exact");
}

TEST_F(Generation, AnEmptyTextGivesTheFrameWithNothingBetween) {
    text("");
    const auto lines = run(BuiltInStyle::DualFrame, GenerationMode::ReplaceBulletin);
    ASSERT_EQ(lines.size(), 6u); // @CLS@, banner, top 1, top 2, bottom 1, bottom 2
    EXPECT_EQ(lines[3].substr(0, 6), "@2F@" + ch(176) + ch(177));
    // Offset 10 is the frame code (4), two strip characters and the closing code (4), which puts
    // the corner of the bottom line right after the strip.
    EXPECT_EQ(lines[4].find(ch(192)), 10u);
}

TEST_F(Generation, TheTextEndsAtACtrlZ) {
    // The part before the Ctrl-Z still counts as a line although no line end follows it; the "o"
    // and the third line are gone.
    text("one\r\ntw\x1Ao\r\nthree\r\n");
    const auto lines = run(BuiltInStyle::Block, GenerationMode::ReplaceBulletin);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3], "@0E@tw" + sp(77) + "@0F@");
}

TEST_F(Generation, FootersOfNothingOrOneBlankAreNotWritten) {
    text("x\r\n");
    for (auto [footer, written] : {std::pair{"", false}, {" ", false}, {"  ", true}}) {
        settings.footerText = footer;
        const auto lines = run(BuiltInStyle::Block, GenerationMode::AddToBulletin);
        // rfind with position 0 asks whether the line starts with the footer colour. Without a
        // footer, the last line is a text line.
        EXPECT_EQ(lines.back().rfind("@5E@", 0) == 0, written) << "'" << footer << "'";
    }
}

TEST_F(Generation, AnAdditionToAMissingFileCreatesIt) {
    text("x\r\n");
    const auto lines = run(BuiltInStyle::Arrow, GenerationMode::AddToBulletin);
    EXPECT_EQ(lines.front(), "");
    EXPECT_EQ(output().find("@CLS@"), std::string::npos);
}

// Replacing would overwrite the display file, so the text has to be found missing before that file
// is emptied.
TEST_F(Generation, AMissingTextLeavesTheDisplayFileUntouched) {
    testing_support::writeFile(dir / "OUT.BBS", "callers read this\r\n");
    try {
        run(BuiltInStyle::Single, GenerationMode::ReplaceBulletin);
        FAIL() << "no error";
    } catch (const platform::DosError& e) {
        EXPECT_EQ(e.code(), 53);
    }
    EXPECT_EQ(output(), "callers read this\r\n");
}

TEST_F(Generation, AMissingDisplayFolderIsError76) {
    text("x\r\n");
    // The temporary directory has no such folders, so the text is readable and the output path is
    // what fails.
    settings.outputPath = "\\WC30\\BULL\\BULL#.BBS";
    try {
        run(BuiltInStyle::Single, GenerationMode::ReplaceBulletin);
        FAIL() << "no error";
    } catch (const platform::DosError& e) {
        EXPECT_EQ(e.code(), 76);
    }
}

TEST_F(Generation, AFullDiskIsError61AndLosesNothing) {
    text("x\r\n");
    // On Linux, writing to this device fails as if the disk were full. The test depends on it
    // being present.
    settings.outputPath = "/dev/full";
    try {
        run(BuiltInStyle::Single, GenerationMode::ReplaceBulletin);
        FAIL() << "no error";
    } catch (const platform::DosError& e) {
        EXPECT_EQ(e.code(), 61);
    }
    EXPECT_EQ(testing_support::readFile(dir / "TEXT.TXT"), "x\r\n");
}

} // namespace
