// The converters, each against bytes written from its format's layout.
#include "placard/callers/dialects/ansi_bbs.h"
#include "placard/callers/exporters.h"
#include "placard/callers/png_export.h"
#include "tests/placard/callers/in_memory.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace placard::callers;
using namespace placard::callers::dialects;
using testing_support::ch;
using testing_support::rep;
using testing_support::sp;

const std::string kEsc = "\x1b[";

// A small bulletin: the opening clear, a coloured line, a pause, a blinking word and a plain
// "@" that is no code.
const std::string kDisplay = "@CLS@\r\n"
                             "@1F@" +
                             ch(201) +
                             "AB@00@\r\n"
                             "@PAUSE@\r\n"
                             "@8E@C@0F@ x@y\r\n";

std::string le16(int v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
std::string le32(std::uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
            static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
}

TEST(ExportAns, SgrAtEachChangeCrLfClearAndTheSauceRecord) {
    AnsOptions o;
    o.title = "The Lighthouse BBS";
    o.author = "Jo Sysop";
    o.date = "20261220";
    const std::string data = kEsc + "0m" + kEsc + "2J" + kEsc + "H" + // "@CLS@", its line gone
                             kEsc + "0;1;37;44m" + ch(201) + "AB" + kEsc + "0;30;40m" +
                             "\r\n" + // the line ends in its last colour
                             // the pause line is gone
                             kEsc + "0;1;5;33;40m" + "C" + kEsc + "0;1;37;40m" + " x@y" + "\r\n" +
                             kEsc + "0m";
    const std::string sauce = std::string("SAUCE") + "00" + "The Lighthouse BBS" + sp(35 - 18) +
                              "Jo Sysop" + sp(20 - 8) + sp(20) + // group
                              "20261220" + le32(static_cast<std::uint32_t>(data.size())) +
                              "\x01"
                              "\x01" + // character / ANSi
                              le16(80) +
                              le16(2) + le16(0) + le16(0) + std::string(1, '\0') + // comments
                              std::string(1, '\0') +                               // flags: blink
                              "IBM VGA" + std::string(22 - 7, '\0');
    ASSERT_EQ(sauce.size(), 128u);
    EXPECT_EQ(callers_test::ans(kDisplay, o), data + "\x1A" + sauce);

    o.ice = true;
    const std::string ice = callers_test::ans(kDisplay, o);
    EXPECT_EQ(ice.substr(0, 6), kEsc + "?33h");
    EXPECT_EQ(ice[ice.size() - 128 + 105], '\x01'); // flags: iCE colours
    EXPECT_EQ(ice.substr(ice.size() - 128 + 90, 4),
              le32(static_cast<std::uint32_t>(data.size() + 6)));
}

TEST(ExportAns, LongNamesAreCutToTheirFields) {
    AnsOptions o;
    o.title = rep('T', 50);
    o.author = rep('A', 30);
    o.date = "19941231";
    const std::string out = callers_test::ans("", o);
    const std::string sauce = out.substr(out.size() - 128);
    EXPECT_EQ(sauce.substr(7, 35), rep('T', 35));
    EXPECT_EQ(sauce.substr(42, 20), rep('A', 20));
    EXPECT_EQ(sauce.substr(82, 8), "19941231");
    EXPECT_EQ(out.size(), 129u); // no data at all: the Ctrl-Z and the record
}

TEST(AnsPages, OnePerClearWithoutTheClearItself) {
    const auto pages = callers_test::ansPages("@CLS@\r\n@1F@a\r\n@CLS@\r\nb\r\n@PAUSE@\r\n");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], kEsc + "0;1;37;44ma\r\n");
    EXPECT_EQ(pages[1], kEsc + "0;1;37;44mb\r\n"); // each page sets its colour afresh
    EXPECT_EQ(callers_test::ansPages("").size(), 1u);
}

TEST(ExportPcboard, AtXCodesAndTheOtherCodesKept) {
    // A line of only a clear or a pause: the code stays, its line end (a row there) goes.
    EXPECT_EQ(callers_test::pcboard(kDisplay), "@CLS@"
                                               "@X1F" +
                                                   ch(201) +
                                                   "AB@X80\r\n"
                                                   "@PAUSE@"
                                                   "@X8EC@X0F x@y\r\n");
    EXPECT_EQ(callers_test::pcboard("no end"), "no end");
}

TEST(ExportPcboardAndPipe, LineEndsStayAsTheFileHasThem) {
    struct Case {
        std::string display, pcboard, pipe;
    };
    const Case cases[] = {
        {"a\rb\nc\r\n", "a\rb\nc\r\n", "a\rb\nc\r\n"},
        {"@0F@x\n\n@CLS@\r", "@X0Fx\n\n@CLS@", "|15|16x\n\n|CL"},
        {"\n\r\r\n", "\n\r\r\n", "\n\r\r\n"}, // LF, CR, CR LF: three lines
        {"end\r\x1A\r\n", "end\r", "end\r"},  // nothing after the Ctrl-Z
    };
    for (const Case& c : cases) {
        EXPECT_EQ(callers_test::pcboard(c.display), c.pcboard) << c.display;
        EXPECT_EQ(callers_test::pipe(c.display), c.pipe) << c.display;
    }
}

TEST(ExportPipe, ForegroundAndBackgroundCodesClearAndPause) {
    // Mystic's codes; its pipe colours have no blink. A line of only a clear or a pause: the
    // code stays, its line end (a row there) goes.
    EXPECT_EQ(callers_test::pipe(kDisplay), "|CL"
                                            "|15|17" +
                                                ch(201) +
                                                "AB|00|16\r\n"
                                                "|PA"
                                                "|14|16C|15|16 x@y\r\n");
}

TEST(ExportUtf8, CodesRemovedGlyphsAsUnicodeLf) {
    EXPECT_EQ(callers_test::utf8(kDisplay), "\xE2\x95\x94"
                                            "AB\nC x@y\n");
    EXPECT_EQ(callers_test::utf8("a\tb" + ch(1) + ch(0xB0) + "\r\n"),
              "a\tb\xE2\x98\xBA\xE2\x96\x91\n");
}

TEST(ExportHtml, OneScreenPerPageInPaletteClassesWithBlinkAndPauseMarks) {
    HtmlOptions o;
    o.title = "A & B <BBS>";
    const std::string html =
        callers_test::html("@1F@<&>@CLS@\r\n@CE@z\r\n@PAUSE@\r\n@CLS@\r\nsecond\r\n", o);
    EXPECT_NE(html.find("<title>A &amp; B &lt;BBS&gt;</title>"), std::string::npos);
    EXPECT_EQ(html.find("http"), std::string::npos); // nothing fetched from anywhere
    EXPECT_NE(html.find(".b6 { background: #AA5500; }"), std::string::npos);
    EXPECT_NE(html.find(".f14 { color: #FFFF55; }"), std::string::npos);
    EXPECT_NE(html.find("@keyframes blink"), std::string::npos);
    EXPECT_NE(html.find("id=\"page-1\""), std::string::npos);
    EXPECT_NE(html.find("id=\"page-2\""), std::string::npos);
    EXPECT_NE(html.find("id=\"page-3\""), std::string::npos);
    EXPECT_EQ(html.find("id=\"page-4\""), std::string::npos);
    EXPECT_NE(html.find("<span class=\"f15 b1\">&lt;&amp;&gt;</span>"), std::string::npos);
    EXPECT_NE(html.find("<span class=\"f14 b4 k\">z</span>"), std::string::npos);
    EXPECT_NE(html.find("class=\"pause\""), std::string::npos);
    // A screen holds the rows its page uses, and the style makes every screen 25 rows high at
    // least. Page 2: the row the first line's end left, "z", and the row where the screen waits.
    const auto rowsBetween = [&html](std::size_t from, std::size_t to) {
        std::size_t rows = 0;
        for (std::size_t at = html.find("class=\"row\"", from); at < to;
             at = html.find("class=\"row\"", at + 1)) {
            ++rows;
        }
        return rows;
    };
    EXPECT_EQ(rowsBetween(html.find("id=\"page-2\""), html.find("id=\"page-3\"")), 3u);
    EXPECT_EQ(rowsBetween(html.find("id=\"page-3\""), std::string::npos), 1u);
    EXPECT_NE(html.find("min-height: 25lh;"), std::string::npos);

    o.ice = true;
    EXPECT_NE(callers_test::html("@CE@z\r\n", o).find("<span class=\"f14 b12\">z</span>"),
              std::string::npos);
}

// A file of many one-character screens: each costs its one row and its screen's frame, never
// 25 rows of blanks.
TEST(ExportHtml, GrowsWithTheTextNotWithTheScreens) {
    std::string display;
    for (int i = 0; i < 1000; ++i) {
        display += "@CLS@\r\nx\r\n";
    }
    const std::string one = callers_test::html("@CLS@\r\nx\r\n", HtmlOptions{});
    const std::string many = callers_test::html(display, HtmlOptions{});
    const std::size_t perScreen = (many.size() - one.size()) / 999;
    // A row of 80 cells in one colour is about 120 bytes, its screen's frame some 40 more.
    EXPECT_LT(perScreen, 250u);
    EXPECT_NE(many.find("id=\"page-1000\""), std::string::npos);
}

// Rows as html: each row whole, 80 cells, in runs of one colour, and the row a pause waits on
// marked when a line is written on it, wherever the file is cut.
TEST(ExportHtml, LinesAsRowsOfSpansWithThePauseMarkOnTheRowAfterIt) {
    const std::string display = "a\r\n@PAUSE@\r\n@0E@b\r\nc\r\n";
    const std::string row = "<div class=\"row\">";
    const std::string grey = "<span class=\"f7 b0\">";
    const std::string yellow = "<span class=\"f14 b0\">";
    const std::string mark =
        "<span class=\"pause\" title=\"@PAUSE@\">\u25C4 waits for a key</span>";
    const std::string rows = row + grey + "a" + sp(79) + "</span></div>\n" + row + yellow + "b" +
                             "</span>" + grey + sp(79) + "</span>" + mark + "</div>\n" + row +
                             yellow + "c</span>" + grey + sp(79) + "</span></div>\n";
    const std::string whole = callers_test::html(display, HtmlOptions{});
    EXPECT_NE(whole.find("<div class=\"screen\" id=\"page-1\">\n" + rows + "</div>\n"),
              std::string::npos);
    for (std::size_t piece = 1; piece <= display.size(); ++piece) {
        ASSERT_EQ(callers_test::html(display, HtmlOptions{}, piece), whole) << piece;
    }
}

// Framed lines (the same codes and frame around as many cells of text) as rows of spans:
// escaped bytes in the text, a line a cell wider, the row a pause waits on.
TEST(ExportHtml, FramedLinesOfOneShapeAsRowsOfSpans) {
    const std::string bar = ch(0xB3);
    // Text of 70 cells, or 71, framed: a row of 72 or 73 cells and its blanks.
    const auto text = [](const std::string& words, std::size_t cells = 70) {
        return words + sp(cells - words.size());
    };
    const auto line = [&](const std::string& t) {
        return "@1F@" + bar + "@0E@" + t + "@1F@" + bar + "@07@\r\n";
    };
    const std::string display = "@CLS@\r\n" + line(text("files new")) + line(text("door")) +
                                line(text("a & b <c>")) + line(text("games")) + "@PAUSE@\r\n" +
                                line(text("ratio net")) + line(text("wider one", 71)) +
                                line(text("last one"));
    const std::string frame = "<span class=\"f15 b1\">\u2502</span>";
    const std::string mark =
        "<span class=\"pause\" title=\"@PAUSE@\">\u25C4 waits for a key</span>";
    const auto row = [&](const std::string& t, std::size_t cells, const std::string& after) {
        return "<div class=\"row\">" + frame + "<span class=\"f14 b0\">" + t + "</span>" + frame +
               "<span class=\"f7 b0\">" + sp(78 - cells) + "</span>" + after + "</div>\n";
    };
    const std::string rows = row(text("files new"), 70, "") + row(text("door"), 70, "") +
                             row("a &amp; b &lt;c&gt;" + sp(61), 70, "") +
                             row(text("games"), 70, "") + row(text("ratio net"), 70, mark) +
                             row(text("wider one", 71), 71, "") + row(text("last one"), 70, "");
    const std::string whole = callers_test::html(display, HtmlOptions{});
    EXPECT_NE(whole.find("<div class=\"screen\" id=\"page-1\">\n" + rows + "</div>\n"),
              std::string::npos);
    for (std::size_t piece = 1; piece <= display.size(); ++piece) {
        ASSERT_EQ(callers_test::html(display, HtmlOptions{}, piece), whole) << piece;
    }
}

// The reader takes a file in pieces; a code, a CR LF or a Ctrl-Z cut by a seam must read as if
// it stood whole.
TEST(Converters, GiveTheSameBytesWhereverTheFileIsCut) {
    const std::string display = "@CLS@\r\n@1F@" + ch(201) + "@PAUSE@\r\n@PAUSE@\r\n" +
                                rep('x', 83) +
                                "@8E@\t@@0F@@X1F@0\r\r\n\n@CLS@\r\nlast@CLS@\r\n@4F@z\x1A@0F@";
    AnsOptions a;
    a.date = "20261220";
    HtmlOptions h;
    const std::vector<std::string> wholePages = callers_test::ansPages(display);
    for (std::size_t piece = 1; piece <= 9; ++piece) {
        EXPECT_EQ(callers_test::ans(display, a, piece), callers_test::ans(display, a)) << piece;
        EXPECT_EQ(callers_test::pcboard(display, piece), callers_test::pcboard(display)) << piece;
        EXPECT_EQ(callers_test::pipe(display, piece), callers_test::pipe(display)) << piece;
        EXPECT_EQ(callers_test::utf8(display, piece), callers_test::utf8(display)) << piece;
        EXPECT_EQ(callers_test::html(display, h, piece), callers_test::html(display, h)) << piece;
        EXPECT_EQ(callers_test::text(display, false, piece), callers_test::text(display, false))
            << piece;
        EXPECT_EQ(callers_test::ansPages(display, piece), wholePages) << piece;
    }
    // And the whole reading is what the codes say.
    EXPECT_EQ(callers_test::pcboard(display),
              "@CLS@@X1F" + ch(201) + "@PAUSE@\r\n@PAUSE@" + rep('x', 83) +
                  "@X8E\t@@X0F@X1F@0\r\r\n\n@CLS@last@CLS@\r\n@X4Fz");
}

// A file of more than one piece, and more than one read of the file: the codes and line ends
// the pieces cut read as if they stood whole. The 23 bytes of a line and the pieces' sizes
// have no common factor, so the cuts fall at every place in a line.
TEST(Converters, ReadAFileOfManyPiecesAsOne) {
    const std::string line = "@1F@ab@PAUSE@ccc@0E@d\r\n";
    const std::size_t lines = (1 << 20) / line.size() + 3000;
    std::string display;
    std::string pcboard;
    std::string pipe;
    std::string ans;
    for (std::size_t i = 0; i < lines; ++i) {
        display += line;
        pcboard += "@X1Fab@PAUSE@ccc@X0Ed\r\n";
        pipe += "|15|17ab|PAccc|14|16d\r\n";
        ans += kEsc + "0;1;37;44mabccc" + kEsc + "0;1;33;40md\r\n";
    }
    ans += kEsc + "0m\x1A";
    EXPECT_EQ(callers_test::pcboard(display), pcboard);
    EXPECT_EQ(callers_test::pipe(display), pipe);
    AnsOptions a;
    a.date = "20261220";
    const std::string got = callers_test::ans(display, a);
    EXPECT_EQ(got.substr(0, got.size() - 128), ans);
}

TEST(PngExport, PageNames) {
    EXPECT_EQ(pngPageName("bull.png", 1), "bull-1.png");
    EXPECT_EQ(pngPageName("bull.png", 2), "bull-2.png");
    EXPECT_EQ(pngPageName("BULL.PNG", 1), "BULL-1.png");
    EXPECT_EQ(pngPageName("out", 1), "out-1.png");
}

std::uint32_t be32(const std::string& s, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

TEST(PngExport, APicturePerPageOfEightyColumnsAndTheRowsUsed) {
    ASSERT_TRUE(pngAvailable());
    const auto pngs =
        callers_test::pngPages("@CLS@\r\na\r\nb\r\n@CLS@\r\n@1F@" + rep(219, 80) + "\r\n", false);
    ASSERT_EQ(pngs.size(), 2u);
    for (const std::string& p : pngs) {
        ASSERT_EQ(p.substr(0, 8), "\x89PNG\r\n\x1A\n");
        EXPECT_EQ(be32(p, 16), 640u); // 80 columns of 8 pixels
    }
    EXPECT_EQ(be32(pngs[0], 20), 2u * 16u);
    EXPECT_EQ(be32(pngs[1], 20), 1u * 16u);
}

// The rows the measure gives are the rows the renderer draws, for the ways its cursor moves:
// line ends, the wrap after 80 columns, tabs, cursor sequences, a clear, Ctrl-Z.
TEST(PngExport, TheMeasuredRowsAreTheRenderersRows) {
    ASSERT_TRUE(pngAvailable());
    const std::string esc = "\x1b[";
    const struct {
        const char* what;
        std::string page;
    } cases[] = {
        {"one row", "a"},
        {"rows to the last that holds a character", "a\r\nb\r\n\r\n"},
        {"blank rows before a character count", "\r\n\r\n\r\nx"},
        {"80 columns and a line end stay one row", rep('x', 80) + "\r\n"},
        {"the 81st column wraps", rep('x', 81)},
        {"80 columns, a line end and a character", rep('x', 80) + "\r\ny"},
        {"tabs move 8 columns", std::string(10, '\t') + "x"},
        {"cursor down", esc + "5Bx"},
        {"cursor down without a number", esc + "Bx"},
        {"cursor up stops at the top", "a\r\nb" + esc + "9Ax"},
        {"cursor position", esc + "12;3Hx"},
        {"cursor position of the column only", "a\r\nb\r\n" + esc + ";5Hx"},
        {"cursor forward to the edge wraps", esc + "200Cx"},
        {"saved and restored", "a" + esc + "s" + esc + "20B" + esc + "ux"},
        {"a clear forgets the rows before it", "a\r\nb\r\nc\r\n" + esc + "2Jx"},
        {"a sequence the renderer does not know", esc + "?25z\r\nx"},
        {"an escape without a bracket", std::string("\x1b") + "Dx\r\ny"},
        {"Ctrl-Z ends the page", "a\r\n\x1A\r\n\r\nb"},
        {"colours move nothing", esc + "0;1;37;44mx\r\n" + esc + "0mz"},
    };
    for (const auto& c : cases) {
        std::string page = c.page;
        const long rows = pngTextRows(page);
        const std::string png = drawPngPage(page, false);
        EXPECT_EQ(static_cast<long>(be32(png, 20)), rows * 16) << c.what;
    }
}

// Past libpng's limit nothing is drawn: the page is refused at once with its number and rows.
TEST(PngExport, APagePastTheLimitIsRefusedBeforeItIsDrawn) {
    std::string page = std::string(static_cast<std::size_t>(kPngMaxTextRows), '\n') + "x";
    EXPECT_EQ(pngTextRows(page), kPngMaxTextRows + 1);
    try {
        (void)drawPngPage(page, false, 3);
        FAIL() << "drawn";
    } catch (const PictureTooTall& e) {
        EXPECT_EQ(e.page(), 3u);
        EXPECT_EQ(e.rows(), kPngMaxTextRows + 1);
    }
    std::string within = std::string(9, '\n') + "x";
    EXPECT_EQ(pngTextRows(within), 10);
}

} // namespace
