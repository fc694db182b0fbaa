/*
 * Checks styles that are read from a file, at two levels. The table-driven tests give the writer
 * short made-up records and look at how it nests them into top, bottom and text lines. The
 * Generation tests write a style file, read its frame count and then its records, render a
 * bulletin and compare the resulting lines. Reading the records also changes the bulletin colour
 * in the shared settings, and several tests follow that side effect.
 */
#include "placard/engine/banner_footer.h"
#include "placard/engine/builtin_styles.h"
#include "placard/engine/external_style.h"
#include "placard/engine/generation_driver.h"
#include "placard/engine/title_frame.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace placard;
using testing_support::ch;
using testing_support::crlfJoin;
using testing_support::crlfLines;
using testing_support::readFile;
using testing_support::rep;
using testing_support::sp;
using testing_support::TempDir;
using testing_support::writeFile;

constexpr auto Replace = GenerationMode::ReplaceBulletin;
constexpr auto Add = GenerationMode::AddToBulletin;

// A style whose records name themselves ("T1", "L2", ...), so the order of the pieces shows.
LoadedStyle named(int n) {
    LoadedStyle s;
    // Frames are stored from the outside in, so number 1 is the outermost.
    for (int k = 1; k <= n; ++k) {
        const std::string i = std::to_string(k);
        s.frames.push_back({"T" + i, "L" + i, "R" + i, "B" + i});
    }
    // Deliberately no real colour code, so its position stands out in the joined line.
    s.textColour = "tc";
    return s;
}

// Collects lines in memory, so the pieces can be tested without a file. The views are copied into
// strings, since they may not outlive the call.
struct Lines : LineSink {
    std::vector<std::string> lines;
    void line(std::string_view bytes) override { lines.emplace_back(bytes); }
};

// The frame count and mode go in; the lines expected from writeTop and writeBottom come out, in
// writing order.
struct PiecesCase {
    int frames;
    GenerationMode mode;
    std::vector<std::string> top;
    std::vector<std::string> bottom;
};

// Lets the test framework name the failing case in words instead of printing raw bytes.
std::ostream& operator<<(std::ostream& os, const PiecesCase& c) {
    return os << c.frames << " frames, " << (c.mode == Replace ? "replacing" : "adding");
}

class ExternalPieces : public ::testing::TestWithParam<PiecesCase> {};

TEST_P(ExternalPieces, HeaderAndFooterLinesNestTheFrames) {
    const PiecesCase& c = GetParam();
    const auto writer = makeExternalStyle(named(c.frames));
    Lines top;
    Lines bottom;
    writer->writeTop(top, c.mode);
    writer->writeBottom(bottom, c.mode);
    EXPECT_EQ(top.lines, c.top);
    EXPECT_EQ(bottom.lines, c.bottom);
    // Every frame costs a column on both sides, so three frames leave 79 - 6 = 73.
    EXPECT_EQ(writer->textWidth(), static_cast<std::size_t>(79 - 2 * c.frames));
    EXPECT_EQ(writer->bannerEnd(c.mode), "@00@");
    EXPECT_EQ(writer->footerEnd(), "@00@");
}

// Bottom lines run from the innermost frame outwards. Left pieces stand outermost first and right
// pieces innermost first, so frame 3's bottom is L1 L2 B3 R2 R1. All of them close with "@00@",
// unlike the headers.
const std::vector<std::string> kBottom1 = {"B1@00@"};
const std::vector<std::string> kBottom2 = {"L1B2R1@00@", "B1@00@"};
const std::vector<std::string> kBottom3 = {"L1L2B3R2R1@00@", "L1B2R1@00@", "B1@00@"};
const std::vector<std::string> kBottom4 = {"L1L2L3B4R3R2R1@00@", "L1L2B3R2R1@00@", "L1B2R1@00@",
                                           "B1@00@"};
const std::vector<std::string> kBottom5 = {"L1L2L3L4B5R4R3R2R1@00@", "L1L2L3B4R3R2R1@00@",
                                           "L1L2B3R2R1@00@", "L1B2R1@00@", "B1@00@"};

// Header 2 never closes; header 3 closes only when adding; headers 4 and 5 always close.
INSTANTIATE_TEST_SUITE_P(
    Table, ExternalPieces,
    ::testing::Values(
        PiecesCase{1, Replace, {"T1@00@"}, kBottom1}, PiecesCase{1, Add, {"T1@00@"}, kBottom1},
        PiecesCase{2, Replace, {"T1@00@", "L1T2R1"}, kBottom2},
        PiecesCase{2, Add, {"T1@00@", "L1T2R1"}, kBottom2},
        PiecesCase{3, Replace, {"T1@00@", "L1T2R1", "L1L2T3R2R1"}, kBottom3},
        PiecesCase{3, Add, {"T1@00@", "L1T2R1", "L1L2T3R2R1@00@"}, kBottom3},
        PiecesCase{4, Replace, {"T1@00@", "L1T2R1", "L1L2T3R2R1", "L1L2L3T4R3R2R1@00@"}, kBottom4},
        PiecesCase{4, Add, {"T1@00@", "L1T2R1", "L1L2T3R2R1@00@", "L1L2L3T4R3R2R1@00@"}, kBottom4},
        PiecesCase{
            5,
            Replace,
            {"T1@00@", "L1T2R1", "L1L2T3R2R1", "L1L2L3T4R3R2R1@00@", "L1L2L3L4T5R4R3R2R1@00@"},
            kBottom5},
        PiecesCase{
            5,
            Add,
            {"T1@00@", "L1T2R1", "L1L2T3R2R1@00@", "L1L2L3T4R3R2R1@00@", "L1L2L3L4T5R4R3R2R1@00@"},
            kBottom5}));

TEST(ExternalPieces, TextLinesSitInsideAllFramesInTheTextColour) {
    for (const GenerationMode mode : {Replace, Add}) {
        std::string line;
        makeExternalStyle(named(3))->textLine(line, "text", mode);
        EXPECT_EQ(line, "L1L2L3tctextR3R2R1@00@");
        // The same string is used for both calls, so it is emptied before the second.
        line.clear();
        LoadedStyle noColour = named(1);
        // With no text colour, nothing is put in its place: the text follows the left piece
        // directly.
        noColour.textColour.clear();
        makeExternalStyle(noColour)->textLine(line, "text", mode);
        EXPECT_EQ(line, "L1textR1@00@");
    }
}

// The three-frame style of a real file: double lines in @1F@, single lines in @2E@, and an
// inner frame of blocks whose colours were never chosen; the text in @1E@.
struct ThreeFrames {
    // Widths shrink by two per frame: 77, 75 and 73 characters between the corners, so a top line
    // fits between the sides of the frames around it.
    std::string t1 = "@1F@" + ch(201) + "@1F@" + rep(205, 77) + "@1F@" + ch(187);
    std::string l1 = "@1F@" + ch(186);
    std::string r1 = l1;
    std::string b1 = "@1F@" + ch(200) + "@1F@" + rep(205, 77) + "@1F@" + ch(188);
    std::string t2 = "@2E@" + ch(218) + "@2E@" + rep(196, 75) + "@2E@" + ch(191);
    std::string l2 = "@2E@" + ch(179);
    std::string r2 = l2;
    std::string b2 = "@2E@" + ch(192) + "@2E@" + rep(196, 75) + "@2E@" + ch(217);
    std::string t3 = ch(219) + rep(223, 73) + ch(219);
    std::string l3 = ch(219);
    std::string r3 = ch(219);
    std::string b3 = ch(219) + rep(220, 73) + ch(219);

    // The text colour is the fifth record, after the first frame's four, and the other frames
    // follow it. Changing count alters just the first line; the records of all three frames are
    // still written.
    std::string file(const std::string& count = "3") const {
        auto q = [](const std::string& r) { return "\"" + r + "\"\r\n"; };
        return count + "\r\n" + q(t1) + q(l1) + q(r1) + q(b1) + q("@1E@") + q(t2) + q(l2) + q(r2) +
               q(b2) + q(t3) + q(l3) + q(r3) + q(b3);
    }
    // Cuts to 73 before filling, so long and short lines both end up at the width that three
    // frames leave. The right pieces close in reverse order.
    std::string text(const std::string& line) const {
        std::string fitted = line.substr(0, 73);
        fitted.resize(73, ' ');
        return l1 + l2 + l3 + "@1E@" + fitted + r3 + r2 + r1 + "@00@";
    }
};

// A fixture of its own, apart from the shared one: it begins with pauses and a footer switched on,
// and run goes through the style file instead of a built-in style.
struct Generation : ::testing::Test {
    TempDir dir;
    platform::DosFs fs{dir.path()};
    GeneratorSettings settings;
    EngineState state;
    ThreeFrames style;

    Generation() {
        settings.bbsName = "The Lighthouse BBS";
        settings.outputPath = "BULL1.BBS";
        settings.linePause = "2";
        settings.endPause = "Y";
        // In the order in which the tests see them used: title frame, banner, bulletin text,
        // footer, and one more for the frame colour.
        settings.colourCodes = {"@1F@", "@4E@", "@0E@", "@5E@", "@2F@"};
        state.bannerLine = prepareBannerLine("Hot Off The Keyboard!", BannerDecoration::External);
        state.footerLine = prepareFooterLine("Call again soon");
        writeFile(dir / "TEXT.TXT", "Welcome!\r\n\r\nNew files today.\r\n");
        writeFile(dir / "FRAMES.STY", style.file());
    }

    std::vector<std::string> run(GenerationMode mode, int titleKind = kNoTitleFrame) {
        // The file is read in two steps, and the count from the first tells the second how many
        // frames to load. The names lack the extension and differ in case, yet both lead to
        // FRAMES.STY.
        const int n = readFrameCount(fs, "frames");
        // This must come before rendering for another reason too: it stores the file's text colour
        // in settings.
        const LoadedStyle loaded = readLoadedStyle(fs, "Frames", n, settings);
        GenerationRequest request;
        request.mode = mode;
        request.textPath = "TEXT.TXT";
        if (mode == Replace) {
            centreBbsName(settings.bbsName);
            request.titleFrame = titleFrameLines(titleKind, settings.bbsName);
        }
        renderExternalStyle(settings, state, fs, loaded, request);
        return crlfLines(readFile(dir / "BULL1.BBS"));
    }

    // Everything after the title frame, the same in both modes but for header 3's closing.
    std::vector<std::string> body(GenerationMode mode) const {
        // The External banner has no arrows, just 29 + 21 + 29 = 79 columns. linePause "2" puts a
        // pause before the second of three text lines, and endPause gives the last line.
        return {"@4E@" + sp(29) + "Hot Off The Keyboard!" + sp(29) + "@00@",
                style.t1 + "@00@",
                style.l1 + style.t2 + style.r1,
                style.l1 + style.l2 + style.t3 + style.r2 + style.r1 + (mode == Add ? "@00@" : ""),
                style.text("Welcome!"),
                "@PAUSE@",
                style.text(""),
                style.text("New files today."),
                style.l1 + style.l2 + style.b3 + style.r2 + style.r1 + "@00@",
                style.l1 + style.b2 + style.r1 + "@00@",
                style.b1 + "@00@",
                "@5E@" + sp(31) + "[ Call again soon ]" + sp(29) + "@00@",
                "@PAUSE@"};
    }
};

TEST_F(Generation, ANewBulletinInThreeFrames) {
    std::vector<std::string> expected = {
        "@CLS@", "@1F@" + ch(218) + rep(196, 77) + ch(191) + "@00@",
        "@1F@" + ch(179) + sp(30) + "The Lighthouse BBS" + sp(29) + ch(179) + "@00@",
        "@1F@" + ch(192) + rep(196, 77) + ch(217) + "@00@"};
    for (const auto& l : body(Replace)) {
        expected.push_back(l);
    }
    EXPECT_EQ(run(Replace, 2), expected);
}

TEST_F(Generation, AnAdditionInThreeFramesClosesHeaderThree) {
    writeFile(dir / "BULL1.BBS", "old line\r\n");
    std::vector<std::string> expected = {"old line", ""};
    for (const auto& l : body(Add)) {
        expected.push_back(l);
    }
    EXPECT_EQ(run(Add), expected);
}

TEST_F(Generation, OneFrameAddedIsTheNewBulletinWithoutClsAndTitle) {
    // The file still holds three frames' records, but a count of 1 uses the first five and ignores
    // the rest.
    writeFile(dir / "FRAMES.STY", style.file("1"));
    // The order matters: the second run appends to the first one's file, so added begins with all
    // of replaced.
    std::vector<std::string> replaced = run(Replace);
    std::vector<std::string> added = run(Add);
    ASSERT_GT(added.size(), replaced.size());
    // The addition follows the first bulletin: an empty line, then the same lines but "@CLS@".
    const std::vector<std::string> tail(added.begin() + static_cast<long>(replaced.size()),
                                        added.end());
    std::vector<std::string> expected = {""};
    // Skips "@CLS@", whose place the empty line takes.
    expected.insert(expected.end(), replaced.begin() + 1, replaced.end());
    EXPECT_EQ(tail, expected);
    EXPECT_EQ(replaced[2], style.t1 + "@00@");
    // One frame leaves 77 columns, so the 8 characters of "Welcome!" are followed by 69 blanks.
    EXPECT_EQ(replaced[3], style.l1 + "@1E@" + "Welcome!" + sp(69) + style.r1 + "@00@");
}

TEST_F(Generation, ACountOfSevenRendersOneFrameFromTheFirstFiveRecords) {
    // Only the first six lines: a seven would otherwise need thirty.
    const std::string full = style.file("7");
    // Each pass moves past one line end, so at stops after the count and five records: one frame
    // and the text colour.
    std::size_t at = 0;
    for (int i = 0; i < 6; ++i) {
        at = full.find("\r\n", at) + 2;
    }
    writeFile(dir / "FRAMES.STY", full.substr(0, at));
    const std::vector<std::string> lines = run(Replace);
    // "@CLS@", banner, top, three text lines with one pause among them, bottom, footer and final
    // pause make 10, which puts the bottom at index 7.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[2], style.t1 + "@00@");
    EXPECT_EQ(lines[3], style.l1 + "@1E@" + "Welcome!" + sp(69) + style.r1 + "@00@");
    EXPECT_EQ(lines[7], style.b1 + "@00@");
}

TEST_F(Generation, TheTextColourReplacesTheBulletinColourForLaterBuiltInStyles) {
    (void)run(Replace);
    EXPECT_EQ(settings.colourCode(ColourItem::Bulletin), "@1E@");
    std::string line;
    makeBuiltInStyle(BuiltInStyle::Single, settings, state)->textLine(line, "x", Replace);
    // The Single style writes a blank before the text, hence the blank between the code and "x".
    EXPECT_NE(line.find("@1E@ x"), std::string::npos) << line;

    std::string empty = style.file();
    // The quotes are part of the six characters replaced, so the record remains as an empty one
    // and the count of records is unchanged.
    empty.replace(empty.find("\"@1E@\""), 6, "\"\"");
    writeFile(dir / "FRAMES.STY", empty);
    (void)readLoadedStyle(fs, "FRAMES", 3, settings);
    // An empty record is taken over as it is and clears the colour; the earlier "@1E@" doesn't
    // survive.
    EXPECT_EQ(settings.colourCode(ColourItem::Bulletin), "");
}

TEST_F(Generation, AMissingStyleFileIsFileNotFound) {
    try {
        (void)readFrameCount(fs, "NOSUCH");
        ADD_FAILURE() << "read a missing file";
    } catch (const platform::DosError& e) {
        EXPECT_EQ(e.code(), platform::code::FileNotFound);
    }
}

TEST_F(Generation, AShortStyleFileFailsWith62AndKeepsTheBulletinColour) {
    std::string f = style.file();
    // Starting at size - 4 passes over the final quote and line end, so the search finds the last
    // record's opening quote and the erase removes that whole record.
    f.erase(f.rfind("\"", f.size() - 4));
    writeFile(dir / "FRAMES.STY", f);
    // Reading the count looks no further than the first line, so the short file is noticed when
    // the records are loaded.
    const int n = readFrameCount(fs, "FRAMES");
    EXPECT_EQ(n, 3);
    try {
        (void)readLoadedStyle(fs, "FRAMES", n, settings);
        ADD_FAILURE() << "read a short file";
    } catch (const platform::DosError& e) {
        EXPECT_EQ(e.code(), platform::code::ReadPastEnd);
    }
    // The text colour comes well before the missing record, so it may be stored in settings only
    // once every record has been read.
    EXPECT_EQ(settings.colourCode(ColourItem::Bulletin), "@0E@");
}

TEST_F(Generation, WiderRecordsAreWrittenUnchanged) {
    // text() uses the same l1, so the expected line grows by two as well. The text is still fitted
    // to 73, which makes the row wider than 79.
    style.l1 += "++";
    writeFile(dir / "FRAMES.STY", style.file());
    const std::vector<std::string> lines = run(Add);
    // With no earlier file, the empty line, the banner and three header lines come first, so the
    // first text line is at index 5.
    EXPECT_EQ(lines[5], style.text("Welcome!"));
}

} // namespace
