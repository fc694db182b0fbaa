// The display file's codes as the one reader sees them, and the caller's screen they make.
#include "placard/callers/caller_screen.h"
#include "placard/callers/display_codes.h"
#include "placard/callers/show_screen.h"
#include "platform/headless/headless_backend.h"
#include "tests/placard/callers/in_memory.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace placard::callers;
using testing_support::ch;
using testing_support::rep;
using testing_support::sp;

// Tokens in a compact form: text as it is, codes as <C:1F>, <CLS>, <PAUSE>.
std::string tokens(std::string_view line) {
    std::string s;
    for (const Token& t : tokenizeLine(line)) {
        switch (t.kind) {
        case TokenKind::Text:
            s += "[" + std::string(t.text) + "]";
            break;
        case TokenKind::Colour: {
            char buf[8];
            std::snprintf(buf, sizeof buf, "<C:%02X>", t.attr);
            s += buf;
            break;
        }
        case TokenKind::ClearScreen:
            s += "<CLS>";
            break;
        case TokenKind::Pause:
            s += "<PAUSE>";
            break;
        }
    }
    return s;
}

struct TokenCase {
    const char* line;
    const char* expected;
};

TEST(DisplayCodes, TokenizesValidCodesAndLeavesEveryOtherAtSignAsText) {
    const TokenCase cases[] = {
        {"", ""},
        {"plain", "[plain]"},
        {"@0F@", "<C:0F>"},
        {"@1F@Hi@00@", "<C:1F>[Hi]<C:00>"},
        {"@8E@blink", "<C:8E>[blink]"},
        {"@FF@", "<C:FF>"},
        {"@CLS@", "<CLS>"},
        {"@PAUSE@", "<PAUSE>"},
        {"a@CLS@b@PAUSE@c", "[a]<CLS>[b]<PAUSE>[c]"},
        // Lower-case digits, a missing closing "@", other words: plain characters.
        {"@0f@", "[@0f@]"},
        {"@0F", "[@0F]"},
        {"@G0@", "[@G0@]"},
        {"@cls@", "[@cls@]"},
        {"@PAUSE", "[@PAUSE]"},
        {"mail me @ home", "[mail me @ home]"},
        {"@@0F@x", "[@]<C:0F>[x]"},
        {"@0F@@", "<C:0F>[@]"},
        {"@X1F", "[@X1F]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tokens(c.line), c.expected) << "line: " << c.line;
    }
}

TEST(DisplayCodes, ColourCodesRoundTripEveryAttribute) {
    for (int a = 0; a < 256; ++a) {
        const std::string code = colourCodeOf(static_cast<std::uint8_t>(a));
        ASSERT_EQ(colourCodeAttr(code), a) << code;
    }
    EXPECT_EQ(colourCodeOf(0xCE), "@CE@");
    EXPECT_FALSE(colourCodeAttr("@0F@x"));
}

// What the reader hands on, compactly: text runs joined as [..], codes as <C:1F>, <CLS>,
// <PAUSE>, line ends as / (CR LF), \\n (LF), \\r (CR), with ! after a code-only line.
class Recorder final : public DisplaySink {
public:
    std::string got;
    void text(std::string_view b) override {
        if (!got.empty() && got.back() == ']') {
            got.pop_back();
        } else {
            got += "[";
        }
        got += std::string(b) + "]";
    }
    void colour(std::uint8_t attr, std::string_view) override {
        char buf[8];
        std::snprintf(buf, sizeof buf, "<C:%02X>", attr);
        got += buf;
    }
    void clearScreen(std::string_view) override { got += "<CLS>"; }
    void pause(std::string_view) override { got += "<PAUSE>"; }
    void lineEnd(std::string_view e, bool codeOnly) override {
        got += e == "\r\n" ? "/" : e == "\n" ? "\\n" : "\\r";
        got += codeOnly ? "!" : "";
    }
};

TEST(DisplayReader, ReadsLinesAtEveryLineEndAndStopsAtCtrlZWhereverTheFileIsCut) {
    struct Case {
        std::string bytes;
        std::string read;
    };
    const Case cases[] = {
        {"", ""},
        {"a\r\nb\r\n", "[a]/[b]/"},
        {"a\r\n\r\n", "[a]//"},
        {"a\nb\rc", "[a]\\n[b]\\r[c]"},
        {"a\r\nb\x1A"
         "c\r\n",
         "[a]/[b]"},
        {"\x1A"
         "a\r\n",
         ""},
        {"x\r\x1A", "[x]\\r"},
        {"@CLS@\r\n@PAUSE@\n@PAUSE@ \r\n@0F@\r\n@CLS@@CLS@\r\n",
         "<CLS>/!<PAUSE>\\n!<PAUSE>[ ]/<C:0F>/<CLS><CLS>/"},
        {"mail@host @0f@ @PAUSE@@1F@!", "[mail@host @0f@ ]<PAUSE><C:1F>[!]"},
        {"@PAUS\r\nE@", "[@PAUS]/[E@]"},
    };
    for (const auto& c : cases) {
        for (const std::size_t piece :
             {std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{1} << 16}) {
            MemorySource source(c.bytes, piece);
            Recorder r;
            readDisplay(source, r);
            EXPECT_EQ(r.got, c.read) << "bytes: " << c.bytes << ", pieces of " << piece;
        }
    }
}

// The text of a page row, CP437 bytes, trailing blanks cut.
std::string rowText(const CallerPage& p, std::size_t r) {
    const std::string s(p.rows.at(r).glyphs.begin(), p.rows.at(r).glyphs.end());
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

TEST(CallerScreen, CodeOnlyLinesLeaveNoRowAndColoursApplyToWhatFollows) {
    const auto pages = callerPages("@CLS@\r\n@1F@AB@00@\r\n@PAUSE@\r\nC@4E@D\r\n");
    ASSERT_EQ(pages.size(), 1u); // nothing stood before the opening clear
    const CallerPage& p = pages[0];
    ASSERT_EQ(p.rows.size(), 2u);
    EXPECT_EQ(rowText(p, 0), "AB");
    EXPECT_EQ(rowText(p, 1), "CD");
    EXPECT_EQ(p.rows[0].attrs[0], 0x1F);
    EXPECT_EQ(p.rows[1].attrs[0], 0x00); // "@00@" ended row 0 and holds on into row 1
    EXPECT_EQ(p.rows[1].attrs[1], 0x4E);
    EXPECT_EQ(p.rows[0].attrs[5], kDefaultAttr); // not written: a blank on black
    EXPECT_EQ(p.pauseRows, std::vector<int>{1});
}

TEST(CallerScreen, EightyColumnsWrapAtOnceSoTheLineEndLeavesAnEmptyRow) {
    const std::string full = rep('x', 80);
    const auto pages = callerPages(full + "\r\n" + rep('y', 79) + "\r\n" + rep('z', 85) + "\r\n");
    const CallerPage& p = pages.at(0);
    ASSERT_EQ(p.rows.size(), 5u);
    EXPECT_EQ(rowText(p, 0), full);
    EXPECT_EQ(rowText(p, 1), "");
    EXPECT_EQ(rowText(p, 2), rep('y', 79));
    EXPECT_EQ(rowText(p, 3), rep('z', 80));
    EXPECT_EQ(rowText(p, 4), rep('z', 5));
}

TEST(CallerScreen, TabsMoveToTheNextMultipleOfEight) {
    const auto pages = callerPages("a\tb\r\n" + rep('c', 8) + "\td\r\n" + rep('e', 78) + "\tf\r\n");
    const CallerPage& p = pages.at(0);
    EXPECT_EQ(rowText(p, 0), "a" + sp(7) + "b");
    EXPECT_EQ(rowText(p, 1), rep('c', 8) + sp(8) + "d");
    EXPECT_EQ(rowText(p, 2), rep('e', 78) + " f"); // the last tab stop is column 80
}

TEST(CallerScreen, EveryClearStartsAPageAndThePagesKeepAllTheirRows) {
    std::string file = "@CLS@\r\n";
    for (int i = 0; i < 30; ++i) {
        file += "line " + std::to_string(i) + "\r\n";
    }
    file += "@CLS@\r\nsecond\r\n@CLS@\r\n";
    const auto pages = callerPages(file);
    ASSERT_EQ(pages.size(), 2u); // the trailing clear leaves an empty page: not kept
    EXPECT_EQ(pages[0].rows.size(), 30u);
    EXPECT_EQ(rowText(pages[0], 29), "line 29");
    EXPECT_EQ(rowText(pages[1], 0), "second");

    // Text before the first clear is a page of its own; an empty file is one blank page.
    EXPECT_EQ(callerPages("added\r\n@CLS@\r\nnew\r\n").size(), 2u);
    const auto none = callerPages("");
    ASSERT_EQ(none.size(), 1u);
    EXPECT_TRUE(none[0].rows.empty());
}

// The screen keeps only the rows around the cursor; the page still comes out whole, with the
// empty rows between, the pause rows marked, and nothing of one page in the next.
TEST(CallerScreen, APageOfAnyLengthComesOutWholeThroughTheFewRowsKept) {
    std::string file = "@CLS@\r\n";
    for (int i = 0; i < 50; ++i) {
        file += "line " + std::to_string(i) + "\r\n";
    }
    for (int i = 0; i < 40; ++i) {
        file += "\r\n";
    }
    file += "after\r\n@PAUSE@\r\n";
    for (int i = 0; i < 60; ++i) {
        file += "\r\n";
    }
    file += "x\r\n@PAUSE@\r\n@CLS@\r\nnext\r\n";
    const auto pages = callerPages(file);
    ASSERT_EQ(pages.size(), 2u);
    const CallerPage& p = pages[0];
    ASSERT_EQ(p.rows.size(), 153u); // 50 lines, 40 empty rows, "after", 60 empty rows, "x", and
                                    // the pause row below it
    EXPECT_EQ(rowText(p, 0), "line 0");
    EXPECT_EQ(rowText(p, 49), "line 49");
    EXPECT_EQ(rowText(p, 70), "");
    EXPECT_EQ(rowText(p, 90), "after");
    EXPECT_EQ(rowText(p, 151), "x");
    EXPECT_EQ(p.pauseRows, (std::vector<int>{91, 152}));
    ASSERT_EQ(pages[1].rows.size(), 1u);
    EXPECT_EQ(rowText(pages[1], 0), "next");

    // As text the pause rows are no rows of their own: the page ends with its last line.
    const std::string text = callers_test::text(file, false);
    const std::string first = text.substr(0, text.find("\x1b[H\x1b[2J"));
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 152);
}

TEST(CallerScreen, TheWindowScrollsOnceTheCursorPassesRow25) {
    CallerScreen s;
    for (int i = 0; i < 26; ++i) {
        s.write("r" + std::to_string(i));
        s.newline();
    }
    EXPECT_EQ(s.cursorRow(), 26);
    EXPECT_EQ(s.windowTop(), 2); // the cursor's empty row is the 25th
    const platform::CellGrid g = s.window();
    EXPECT_EQ(g[0].ch, 'r');
    EXPECT_EQ(g[1].ch, '2');
    EXPECT_EQ(g[23 * 80 + 1].ch, '2'); // "r25" on row 24
    EXPECT_EQ(g[24 * 80].ch, ' ');
}

std::string screenRow(const platform::HeadlessBackend& b, int row) {
    return b.bytes(row);
}

TEST(ShowOnScreen, EachPauseShowsThePromptAtTheCursorWaitsAndErasesIt) {
    platform::HeadlessBackend b;
    b.keepFrames = true;
    b.type("xy");
    callers_test::show("@CLS@\r\n@1F@one@0F@\r\n@PAUSE@\r\ntwo\r\n@PAUSE@\r\n", b);
    EXPECT_EQ(b.keysLeft(), 0u); // one key per pause, none at the end (the file ended in one)
    ASSERT_EQ(b.frames().size(), 2u);
    const platform::CellGrid& first = b.frames()[0];
    const std::string prompt(kPausePrompt);
    for (std::size_t i = 0; i < prompt.size(); ++i) {
        ASSERT_EQ(first[80 + i].ch, static_cast<std::uint8_t>(prompt[i])) << i;
        ASSERT_EQ(first[80 + i].attr, kPromptAttr);
    }
    EXPECT_EQ(first[0].ch, 'o');
    EXPECT_EQ(first[0].attr, 0x1F);
    // The second pause: row 2 holds "two", the first prompt is gone, the new one is on row 3.
    EXPECT_EQ(screenRow(b, 2).substr(0, 3), "two");
    EXPECT_EQ(screenRow(b, 2).substr(3), sp(77));
    EXPECT_EQ(screenRow(b, 3).substr(0, prompt.size()), prompt);
}

TEST(ShowOnScreen, AFileThatDoesNotEndInAPauseShowsTheEndPromptAndWaits) {
    platform::HeadlessBackend b;
    b.type("k");
    callers_test::show("hello\r\n", b);
    EXPECT_EQ(b.keysLeft(), 0u);
    EXPECT_EQ(b.bytes(1).substr(0, 5), "hello");
    // The prompt stands where the cursor was, at the start of row 2, in the prompt's colour.
    const std::string prompt(kEndPrompt);
    EXPECT_EQ(b.bytes(2).substr(0, prompt.size()), prompt);
    EXPECT_EQ(b.at(2, 1).attr, kPromptAttr);
    EXPECT_EQ(b.cursor().row, 2);
    EXPECT_EQ(b.cursor().col, static_cast<int>(prompt.size()) + 1);

    platform::HeadlessBackend none; // no keys at all: the show ends instead of hanging
    callers_test::show("@PAUSE@\r\nmore\r\n", none);
    EXPECT_EQ(none.presentCount(), 1);
}

// q and Esc leave at any wait: nothing after the pause is shown and no other key is read.
TEST(ShowOnScreen, QOrEscLeavesAtAPauseAndAtTheEnd) {
    for (const std::string keys : {"q", "Q", "{Esc}"}) {
        platform::HeadlessBackend b;
        b.type(keys + "x");
        callers_test::show("one\r\n@PAUSE@\r\ntwo\r\n@PAUSE@\r\nthree\r\n", b);
        EXPECT_EQ(b.keysLeft(), 1u) << keys;
        EXPECT_EQ(b.presentCount(), 1) << keys;
        EXPECT_EQ(b.bytes(2).find("two"), std::string::npos) << keys;

        platform::HeadlessBackend end;
        end.type(keys + "x");
        callers_test::show("last\r\n", end);
        EXPECT_EQ(end.keysLeft(), 1u) << keys;
    }
    platform::HeadlessBackend other; // any other key goes on
    other.type("x ");
    callers_test::show("one\r\n@PAUSE@\r\ntwo\r\n", other);
    EXPECT_EQ(other.keysLeft(), 0u);
    EXPECT_EQ(other.bytes(2).substr(0, 3), "two");
}

TEST(RenderAsText, RowsAsGlyphsWithColoursAndTrailingBlackBlanksCut) {
    const std::string out =
        callers_test::text("@CLS@\r\n@1F@" + ch(201) + "@07@ x  \r\n\r\n@CE@!\r\n", false);
    EXPECT_EQ(out, "\x1b[0;97;44m\xE2\x95\x94\x1b[0;37;40m x\x1b[0m\n"
                   "\n"
                   "\x1b[0;5;93;41m!\x1b[0m\n");
    EXPECT_EQ(callers_test::text("@CE@!\r\n", true), "\x1b[0;93;101m!\x1b[0m\n");
    EXPECT_EQ(callers_test::text("a\r\n@CLS@\r\nb\r\n", false),
              "\x1b[0;37;40ma\x1b[0m\n\x1b[H\x1b[2J\x1b[0;37;40mb\x1b[0m\n");
}

// Lines as a bulletin's frame makes them, and the lines around them, as rows: a colour's
// sequence where a cell of a new colour follows (runs of one colour merge across codes), the
// blanks on black at the row's end cut with any colour after its last kept cell, and the same
// bytes wherever the file is cut.
TEST(RenderAsText, LinesAsRowsOfColourRunsWhereverTheFileIsCut) {
    const std::string green = "\x1b[0;97;42m";  // @2F@
    const std::string yellow = "\x1b[0;93;40m"; // @0E@
    const std::string grey = "\x1b[0;37;40m";   // @07@
    const std::string onRed = "\x1b[0;93;41m";  // @4E@
    const std::string reset = "\x1b[0m\n";
    const std::string framed = "@00@@2F@" + ch(0xB3) + "@0E@ab  @2F@" + ch(0xB3) + "@0F@\r\n";
    const std::string framedRow =
        green + "\xE2\x94\x82" + yellow + "ab  " + green + "\xE2\x94\x82" + reset;
    struct Case {
        std::string display;
        std::string text;
    };
    const std::vector<Case> cases = {
        {framed + framed + framed, framedRow + framedRow + framedRow},
        {"a@0E@   @07@\r\n", grey + "a" + reset},
        {"a@0E@" + ch(0) + " " + ch(255) + "\r\n", grey + "a" + reset},
        {"a@4E@  \r\n", grey + "a" + onRed + "  " + reset},
        {"a@0E@@07@b@0E@\r\n@07@c\r\n", grey + "ab" + reset + grey + "c" + reset},
        {"   \r\n\r\n@0E@\r\nb\r\n", "\n\n\n" + yellow + "b" + reset},
        {framed + "@PAUSE@\r\n" + framed + "\r\n\r\n", framedRow + framedRow},
        {framed + "@CLS@\r\n" + framed, framedRow + "\x1b[H\x1b[2J" + framedRow},
        {rep('x', 79) + "\r\n" + rep('y', 80) + "\r\nz\r\n",
         grey + rep('x', 79) + reset + grey + rep('y', 80) + reset + "\n" + grey + "z" + reset},
        {"a\tb\r\n@@0E@ @G1@\r\n",
         grey + "a" + sp(7) + "b" + reset + grey + "@" + yellow + " @G1@" + reset},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(callers_test::text(c.display, false), c.text) << c.display;
        for (std::size_t piece = 1; piece <= c.display.size(); ++piece) {
            ASSERT_EQ(callers_test::text(c.display, false, piece), c.text)
                << c.display << " in pieces of " << piece;
        }
    }
}

} // namespace
