/*
 * Checks the backend that takes keys from a script and keeps the screen in memory, which lets
 * other tests run without a terminal. Text such as "{F1}a{wait}" is parsed into key codes, type
 * queues them and readKey hands them out, with -1 for a waiting read and 0 for a poll. For output,
 * present takes a grid of cells, and the reading methods return it as raw bytes, UTF-8 text or
 * attributes, by rows and columns counted from 1.
 */
#include "platform/headless/headless_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using platform::HeadlessBackend;
using platform::kExtendedKey;
using platform::kNoKey;
using platform::kWaitMark;

struct ScriptCase {
    std::string script;
    std::vector<int> keys;
    // Lets the test framework show the script itself when a case fails.
    friend std::ostream& operator<<(std::ostream& os, const ScriptCase& c) {
        return os << '"' << c.script << '"';
    }
};

class KeyScript : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(KeyScript, Parses) {
    EXPECT_EQ(platform::parseKeyScript(GetParam().script), GetParam().keys)
        << "script: " << GetParam().script;
}

// Named special keys are kExtendedKey plus a scan code, so "{ext:59}" gives the same key as
// "{F1}". A bare number is a plain code, "*n" repeats a key, and "*0" leaves it out.
INSTANTIATE_TEST_SUITE_P(
    Headless, KeyScript,
    ::testing::Values(
        ScriptCase{"aZ 1", {'a', 'Z', ' ', '1'}},
        ScriptCase{"{Enter}{Esc}{Tab}{Bksp}", {13, 27, 9, 8}},
        ScriptCase{"{Up}{Down}{Left}{Right}",
                   {kExtendedKey + 72, kExtendedKey + 80, kExtendedKey + 75, kExtendedKey + 77}},
        ScriptCase{"{Home}{End}{PgUp}{PgDn}",
                   {kExtendedKey + 71, kExtendedKey + 79, kExtendedKey + 73, kExtendedKey + 81}},
        ScriptCase{"{Ins}{Del}{CtrlEnd}",
                   {kExtendedKey + 82, kExtendedKey + 83, kExtendedKey + 117}},
        ScriptCase{"{F1}{F2}{F10}", {kExtendedKey + 59, kExtendedKey + 60, kExtendedKey + 68}},
        ScriptCase{"{F11}{F12}{ShiftTab}",
                   {kExtendedKey + 133, kExtendedKey + 134, kExtendedKey + 15}},
        ScriptCase{"{CtrlHome}{CtrlLeft}{CtrlRight}{CtrlPgUp}{CtrlPgDn}",
                   {kExtendedKey + 119, kExtendedKey + 115, kExtendedKey + 116, kExtendedKey + 132,
                    kExtendedKey + 118}},
        ScriptCase{"{Alt+X}{Alt+A}{Alt+Z}",
                   {kExtendedKey + 45, kExtendedKey + 30, kExtendedKey + 44}},
        ScriptCase{"{176}{ext:59}{0}", {176, kExtendedKey + 59, 0}},
        ScriptCase{"{Right*3}x{Up*0}",
                   {kExtendedKey + 77, kExtendedKey + 77, kExtendedKey + 77, 'x'}},
        ScriptCase{"{{}}", {'{', '}'}}, ScriptCase{"a{wait}b", {'a', kWaitMark, 'b'}}));

TEST(KeyScriptErrors, UnknownOrUnclosedNamesAreRefused) {
    // Numbers above 255 are refused in both forms, and "{Alt+x}" fails where "{Alt+X}" is
    // accepted, so letter case matters.
    for (const char* bad :
         {"{Nope}", "{Enter", "{F13}", "{256}", "{ext:300}", "{Up*x}", "{Alt+x}", "{Alt+}"}) {
        EXPECT_THROW(platform::parseKeyScript(bad), std::invalid_argument) << bad;
    }
}

TEST(HeadlessKeys, AUsedUpScriptEndsAWaitingRead) {
    HeadlessBackend b;
    b.type("a");
    EXPECT_EQ(b.readKey(-1), 'a');
    // No further key can come, so an error ends the read that would otherwise wait without end.
    EXPECT_THROW(b.readKey(-1), platform::InputClosed);
}

TEST(HeadlessKeys, EndlessPollingOfAUsedUpScriptEndsToo) {
    HeadlessBackend b;
    EXPECT_EQ(b.readKey(0), kNoKey);
    EXPECT_THROW(
        {
            for (;;) {
                // The first poll above still reports no key; the loop shows that repeated polls
                // end in the same error, so a program that polls for input cannot hang a test.
                b.readKey(0);
            }
        },
        platform::InputClosed);
}

TEST(HeadlessKeys, AWaitMarkHidesTheRestFromOnePoll) {
    HeadlessBackend b;
    // The second poll uses up the first mark and finds nothing, which makes 'b' available to the
    // third.
    b.type("a{wait}b{wait}c");
    EXPECT_EQ(b.readKey(0), 'a');
    EXPECT_EQ(b.readKey(0), kNoKey);
    EXPECT_EQ(b.readKey(0), 'b');
    EXPECT_EQ(b.readKey(-1), 'c'); // a waiting read goes past the mark
}

TEST(HeadlessScreen, ReadsBackBytesGlyphsAndAttributes) {
    HeadlessBackend b;
    platform::CellGrid cells{};
    cells.fill(platform::Cell{' ', 0x07});
    cells[0] = {201, 0x1F};
    cells[1] = {205, 0x1E};
    // The grid counts from 0, so cell 79 is column 80 of row 1.
    cells[79] = {'x', 0x70};
    b.present(cells, platform::CursorState{});
    EXPECT_EQ(b.bytes(1, 1, 2), "\xC9\xCD");
    EXPECT_EQ(b.text(1, 1, 2), "╔═");
    EXPECT_EQ(b.attrs(1, 1, 2), (std::vector<std::uint8_t>{0x1F, 0x1E}));
    EXPECT_EQ(b.text(1, 80, 1), "x");
    const std::string all = b.screenText();
    // Each of the two box characters takes 3 bytes in UTF-8, hence 6 bytes for two columns.
    EXPECT_EQ(all.substr(0, 6), "╔═");
    // 25 rows have 24 line breaks between them.
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 24);
}

TEST(HeadlessScreen, FindsTextAndReadsRegionsAsLines) {
    HeadlessBackend b;
    platform::CellGrid cells{};
    cells.fill(platform::Cell{' ', 0x07});
    const std::string frame = "\xDA\xC4\xBF";
    for (int i = 0; i < 3; ++i) {
        // 4 * 80 + 9 is row 5, column 10; the Q below, at 5 * 80 + 10, is row 6, column 11.
        cells[static_cast<std::size_t>(4 * 80 + 9 + i)].ch = static_cast<std::uint8_t>(frame[i]);
    }
    cells[5 * 80 + 10].ch = 'Q';
    b.present(cells, platform::CursorState{});
    // find takes the bytes as stored in the cells, while region returns the glyphs as UTF-8.
    EXPECT_EQ(b.find("\xDA\xC4"), (HeadlessBackend::Place{5, 10}));
    EXPECT_EQ(b.find("Q"), (HeadlessBackend::Place{6, 11}));
    EXPECT_EQ(b.find("missing"), (HeadlessBackend::Place{}));
    // Empty text counts as not found, not as a match at the first cell.
    EXPECT_EQ(b.find(""), (HeadlessBackend::Place{}));
    EXPECT_EQ(b.region(5, 10, 2, 3), (std::vector<std::string>{"┌─┐", " Q "}));
}

} // namespace
