// The exports against renderers written elsewhere: ansilove draws the .ANS form and the "@X"
// form of every built-in style alike, headless Chromium shows the HTML page in the PC palette,
// and tmux holds a real terminal for placard show.
#include "tests/support/tmux_driver.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_support::cellText;
using testing_support::ch;
using testing_support::PaneCell;
using testing_support::readFile;
using testing_support::rep;
using testing_support::runPlacard;
using testing_support::sp;
using testing_support::TempDir;
using testing_support::TmuxPane;
using testing_support::writeFile;

std::string quoted(const std::string& s) {
    return testing_support::shellQuoted(s);
}

using testing_support::runShell;
using testing_support::ShellRun;

// The display file with its codes as the "@X" dialect writes them: a colour code becomes "@X"
// and its two digits; a line holding only "@PAUSE@" goes, since a picture cannot wait; a line
// holding only "@CLS@" keeps the code but not its line end, as the BBS takes the line away.
std::string asAtXCodes(const std::string& display) {
    static const std::regex colour("@([0-9A-F])([0-9A-F])@");
    std::string out;
    std::size_t at = 0;
    while (at < display.size()) {
        const std::size_t end = display.find("\r\n", at);
        const std::string line = display.substr(at, end - at);
        at = end == std::string::npos ? display.size() : end + 2;
        if (line == "@PAUSE@") {
            continue;
        }
        if (line == "@CLS@") {
            out += line;
            continue;
        }
        out +=
            std::regex_replace(line, colour, "@X$1$2") + (end == std::string::npos ? "" : "\r\n");
    }
    return out;
}

std::string bulletinText() {
    std::string t = "Welcome to the board! " + ch(3) + " " + ch(176) + ch(177) + ch(178) + "\r\n";
    t += "\r\n";
    // Short enough for every width: a code cut in two would leave an "@" that the "@X" reader
    // drops and the ANSI form shows.
    t += "@CE@NEW@0E@ files: @9B@blink@0E@ and @4F@red@0E@\r\n";
    t += rep('=', 90) + "\r\n"; // longer than every text width
    for (int i = 1; i <= 26; ++i) {
        t += "Line " + std::to_string(i) + ": " + ch(201) + rep(205, 10) + ch(187) + " " +
             ch(0x82) + ch(0x84) + "\r\n";
    }
    return t;
}

TEST(Ansilove, AnsAndAtXFormsDrawTheSamePicturesForEveryBuiltInStyle) {
    TempDir dir;
    writeFile(dir / "BULL.TXT", bulletinText());
    for (int style = 1; style <= 14; ++style) {
        SCOPED_TRACE("style " + std::to_string(style));
        const std::string base = "S" + std::to_string(style);
        const std::string title = std::to_string((style - 1) % 7 + 1);
        auto r =
            runPlacard(dir.path(), "generate --text BULL.TXT --style " + std::to_string(style) +
                                       " --title-frame " + title + " --output " + base + ".BBS");
        ASSERT_EQ(r.status, 0) << r.err;
        if (style % 2 == 0) { // a bulletin with an added block
            r = runPlacard(dir.path(), "generate --text BULL.TXT --add --style " +
                                           std::to_string(style) + " --output " + base + ".BBS");
            ASSERT_EQ(r.status, 0) << r.err;
        }
        r = runPlacard(dir.path(), "export --to ans --ice " + base + ".BBS -o " + base + ".ans");
        ASSERT_EQ(r.status, 0) << r.err;
        writeFile(dir / (base + ".pcb"), asAtXCodes(readFile(dir / (base + ".BBS"))));

        const std::string d = quoted(dir.path().string()) + "/";
        // -S: columns and iCE colours from the SAUCE record.
        ShellRun a = runShell("ansilove -S -o " + d + base + "-ans.png " + d + base + ".ans");
        ASSERT_EQ(a.status, 0) << a.out;
        ShellRun b = runShell("ansilove -t pcb -o " + d + base + "-pcb.png " + d + base + ".pcb");
        ASSERT_EQ(b.status, 0) << b.out;
        ShellRun size = runShell("identify -format '%w %h' " + d + base + "-ans.png");
        EXPECT_EQ(size.out.substr(0, 4), "640 ");
        ShellRun cmp =
            runShell("compare -metric AE " + d + base + "-ans.png " + d + base + "-pcb.png null:");
        EXPECT_EQ(cmp.out, "0") << "pixels that differ";
    }
}

// A picture as raw RGB, read back through ImageMagick.
struct Picture {
    int w = 0, h = 0;
    std::string rgb;
    std::uint32_t at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                               static_cast<std::size_t>(x)) *
                              3;
        return (static_cast<std::uint32_t>(static_cast<unsigned char>(rgb[i])) << 16) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(rgb[i + 1])) << 8) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(rgb[i + 2]));
    }
};

Picture loadPicture(const fs::path& png) {
    Picture p;
    const ShellRun size = runShell("identify -format '%w %h' " + quoted(png.string()));
    std::sscanf(size.out.c_str(), "%d %d", &p.w, &p.h);
    const fs::path raw = png.string() + ".rgb";
    runShell("convert " + quoted(png.string()) + " -depth 8 rgb:" + quoted(raw.string()));
    p.rgb = readFile(raw);
    return p;
}

constexpr std::uint32_t kPageBackground = 0x1E1E28;
// The VGA text palette, colours 0..15.
constexpr std::uint32_t kVga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                    0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                    0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

struct Box {
    int x, y, w, h;
};

// The screen whose top edge is the first row at or below `fromY` that is not page background.
Box findScreen(const Picture& p, int fromY) {
    for (int y = fromY; y < p.h; ++y) {
        for (int x = 0; x < p.w; ++x) {
            if (p.at(x, y) != kPageBackground) {
                Box b{x, y, 0, 0};
                while (b.x + b.w < p.w && p.at(b.x + b.w, y + 1) != kPageBackground) {
                    ++b.w;
                }
                while (b.y + b.h < p.h && p.at(x + 1, b.y + b.h) != kPageBackground) {
                    ++b.h;
                }
                return b;
            }
        }
    }
    return {0, 0, 0, 0};
}

TEST(Chromium, TheHtmlPageShowsEachCellInThePaletteColour) {
    TempDir dir;
    // Row 1: the sixteen foregrounds as full blocks; row 2: the eight backgrounds; row 3: the
    // blink-bit backgrounds, four cells each; page 2 begins green.
    std::string display = "@CLS@\r\n";
    for (int c = 0; c < 16; ++c) {
        display += "@0" + std::string(1, "0123456789ABCDEF"[c]) + "@" + rep(219, 4);
    }
    display += "\r\n";
    for (int c = 0; c < 8; ++c) {
        display += "@" + std::string(1, "01234567"[c]) + "F@" + sp(4);
    }
    display += "\r\n";
    for (int c = 0; c < 8; ++c) {
        display += "@" + std::string(1, "89ABCDEF"[c]) + "F@" + sp(4);
    }
    display += "@0F@\r\n@PAUSE@\r\n@CLS@\r\n@20@" + sp(8) + "@07@second page\r\n";
    writeFile(dir / "B.BBS", display);
    ASSERT_EQ(runPlacard(dir.path(), "export --to html B.BBS -o b.html").status, 0);

    const std::string d = dir.path().string();
    fs::create_directories(dir / "profile");
    std::string cmd = "timeout 120 chromium --headless --disable-gpu --disable-quic --no-first-run "
                      "--disable-background-networking --disable-component-update --disable-sync "
                      "--hide-scrollbars --force-device-scale-factor=1 --window-size=1000,1200 "
                      "--user-data-dir=" +
                      quoted(d + "/profile") + " --screenshot=" + quoted(d + "/shot.png");
    if (::geteuid() == 0) {
        cmd += " --no-sandbox";
    }
    const ShellRun run = runShell(cmd + " " + quoted("file://" + d + "/b.html"));
    ASSERT_TRUE(fs::exists(dir / "shot.png")) << run.out;
    const Picture p = loadPicture(dir / "shot.png");
    ASSERT_GT(p.w, 0);

    const Box s = findScreen(p, 0);
    ASSERT_GT(s.w, 600) << "screen not found";
    const double cw = s.w / 80.0;
    const double chh = s.h / 25.0; // the first page has 25 rows
    const auto cell = [&](const Box& b, int row, int col) {
        return p.at(b.x + static_cast<int>((col + 0.5) * cw),
                    b.y + static_cast<int>((row + 0.5) * chh));
    };
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(cell(s, 0, c * 4 + 1), kVga[c]) << "foreground " << c;
    }
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(cell(s, 1, c * 4 + 1), kVga[c]) << "background " << c;
        EXPECT_EQ(cell(s, 2, c * 4 + 1), kVga[c]) << "blink-bit background " << c + 8;
    }
    EXPECT_EQ(cell(s, 3, 1), 0x000000u);

    const Box s2 = findScreen(p, s.y + s.h);
    ASSERT_NEAR(s2.x, s.x, 1) << "no second screen";
    EXPECT_EQ(cell(s2, 0, 3), kVga[2]);
}

// The gallery's page as a browser takes it: every entry under its label, each picture a
// screen of the page, drawn in the palette.
TEST(Chromium, TheGalleryPageOpensWithEveryEntryAndItsScreens) {
    TempDir dir;
    writeFile(dir / "TEXT.TXT", "First line of the news\r\nSecond line\r\n");
    writeFile(dir / "BROKEN.STY", "3\r\n");
    for (int i = 0; i < 6; ++i) { // the settings files, made by the runs that miss them
        runPlacard(dir.path(), "generate --text TEXT.TXT --style 1 --output WARM.BBS");
    }
    ASSERT_EQ(runPlacard(dir.path(), "gallery --text TEXT.TXT --output g.html").status, 0);

    const std::string d = dir.path().string();
    fs::create_directories(dir / "profile");
    std::string cmd = "timeout 120 chromium --headless --disable-gpu --disable-quic --no-first-run "
                      "--disable-background-networking --disable-component-update --disable-sync "
                      "--hide-scrollbars --force-device-scale-factor=1 --window-size=1000,1200 "
                      "--user-data-dir=" +
                      quoted(d + "/profile");
    if (::geteuid() == 0) {
        cmd += " --no-sandbox";
    }
    const std::string page = quoted("file://" + d + "/g.html");
    const ShellRun dom = runShell(cmd + " --dump-dom " + page + " 2>/dev/null");
    ASSERT_EQ(dom.status, 0) << dom.out;
    std::size_t sections = 0;
    std::size_t screens = 0;
    for (std::size_t at = dom.out.find("<section"); at != std::string::npos;
         at = dom.out.find("<section", at + 1)) {
        ++sections;
    }
    for (std::size_t at = dom.out.find("class=\"screen\""); at != std::string::npos;
         at = dom.out.find("class=\"screen\"", at + 1)) {
        ++screens;
    }
    EXPECT_EQ(sections, 15u); // fourteen built-in styles and the broken file
    EXPECT_EQ(screens, 14u);
    EXPECT_NE(dom.out.find("--style 14 (arrow)"), std::string::npos);
    EXPECT_NE(dom.out.find("BROKEN.STY ends before"), std::string::npos);

    runShell(cmd + " --screenshot=" + quoted(d + "/shot.png") + " " + page);
    ASSERT_TRUE(fs::exists(dir / "shot.png"));
    const Picture p = loadPicture(dir / "shot.png");
    // Below the first label's letters, the first style's screen.
    Box s{0, 0, 0, 0};
    for (int y = 0; y < p.h; y = s.y + 1) {
        s = findScreen(p, y);
        if (s.w > 600 || s.h == 0) {
            break;
        }
    }
    ASSERT_GT(s.w, 600) << "no screen drawn";
    EXPECT_GT(s.h, s.w / 80 * 25) << "a screen of at least 25 rows";
}

// tmux holds a real terminal for show.
class ShowPane : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing_support::tmuxInstalled()) {
            GTEST_SKIP() << "tmux is not installed";
        }
    }
};

bool isBrightWhite(const PaneCell& c) {
    return c.fg == 15 || (c.fg == 7 && c.bold);
}

TEST_F(ShowPane, ShowDrawsGlyphsAndColoursAndWaitsAtEachPause) {
    TempDir dir;
    writeFile(dir / "B.BBS", "@CLS@\r\n@1F@" + ch(201) + rep(205, 20) + ch(187) + "@00@\r\n" +
                                 "@4E@ Hot news " + ch(176) +
                                 "@0F@\r\n@CE@blink@0F@\r\n@PAUSE@\r\n@CLS@\r\n" +
                                 "@0A@second page@0F@\r\n@PAUSE@\r\n");
    TmuxPane t(quoted(PLACARD_PATH) + " show B.BBS", {.workDir = dir.path().string()});
    ASSERT_TRUE(t.waitForText("Press any key to continue...")) << t.text();
    const std::string plain = t.text();
    EXPECT_NE(plain.find("\xE2\x95\x94" + std::string("\xE2\x95\x90") + "\xE2\x95\x90"),
              std::string::npos)
        << plain; // ╔══
    EXPECT_NE(plain.find(" Hot news \xE2\x96\x91"), std::string::npos) << plain;

    // The colours, row by row: the frame on blue in bright white, the news in yellow on red,
    // the blinking word blinking.
    const PaneCell frame = t.cell(1, 1);
    EXPECT_EQ(frame.bg, 4) << cellText(frame);
    EXPECT_TRUE(isBrightWhite(frame)) << cellText(frame);
    const PaneCell news = t.cell(2, 2);
    EXPECT_EQ(news.bg, 1) << cellText(news);
    EXPECT_TRUE(news.fg == 11 || (news.fg == 3 && news.bold)) << cellText(news);
    const PaneCell blinking = t.cell(3, 1);
    EXPECT_EQ(blinking.bg, 1) << cellText(blinking);
    EXPECT_TRUE(blinking.blink) << cellText(blinking);

    // Still waiting a moment later; a key goes on to the second page.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(t.exited());
    EXPECT_NE(t.text().find("Press any key"), std::string::npos);
    t.keys("Space");
    ASSERT_TRUE(t.waitForText("second page")) << t.text();
    EXPECT_EQ(t.text().find("Hot news"), std::string::npos); // the screen was cleared
    EXPECT_NE(t.text().find("Press any key"), std::string::npos);
    EXPECT_FALSE(t.exited());
    t.keys("Enter");
    EXPECT_TRUE(t.waitForExit()) << "show did not end after the last pause";
    EXPECT_EQ(t.exitLine(), "rc=0");
}

TEST_F(ShowPane, ShowWithIceShowsTheBlinkBitAsABrightBackgroundAndRestoresTheTerminal) {
    TempDir dir;
    writeFile(dir / "B.BBS", "@CLS@\r\n@CE@bright@0F@\r\n@PAUSE@\r\n");
    TmuxPane t(quoted(PLACARD_PATH) + " show --ice B.BBS", {.workDir = dir.path().string()});
    ASSERT_TRUE(t.waitForText("Press any key")) << t.text();
    const PaneCell bright = t.cell(1, 1);
    EXPECT_EQ(bright.bg, 9) << cellText(bright);    // bright red behind
    EXPECT_FALSE(bright.blink) << cellText(bright); // and no blinking
    t.keys("Space");
    ASSERT_TRUE(t.waitForExit()) << t.text();
    ASSERT_TRUE(t.waitForText("AFTER")) << t.text();
    EXPECT_EQ(t.text().find("bright"), std::string::npos); // the shell's screen is back
    EXPECT_EQ(t.modesAfter(), t.modesBefore());
}

// The end of a file without a pause of its own shows the end prompt; q at a pause and Esc at
// the end leave at once, the terminal restored.
TEST_F(ShowPane, ShowPromptsAtTheEndAndQOrEscLeavesAtAnyWait) {
    TempDir dir;
    writeFile(dir / "END.BBS", "@CLS@\r\n@0A@the last line@0F@\r\n");
    writeFile(dir / "TWO.BBS", "@CLS@\r\nfirst\r\n@PAUSE@\r\n@CLS@\r\nsecond\r\n");
    {
        TmuxPane t(quoted(PLACARD_PATH) + " show END.BBS", {.workDir = dir.path().string()});
        ASSERT_TRUE(t.waitForText("End of the bulletin. Press any key...")) << t.text();
        EXPECT_NE(t.text().find("the last line"), std::string::npos);
        t.keys("Escape");
        ASSERT_TRUE(t.waitForExit()) << "Esc did not leave at the end";
        EXPECT_EQ(t.exitLine(), "rc=0");
        EXPECT_EQ(t.modesAfter(), t.modesBefore());
    }
    TmuxPane t(quoted(PLACARD_PATH) + " show TWO.BBS", {.workDir = dir.path().string()});
    ASSERT_TRUE(t.waitForText("Press any key to continue...")) << t.text();
    t.keys("q");
    ASSERT_TRUE(t.waitForExit()) << "q did not leave at the pause: " << t.text();
    EXPECT_EQ(t.exitLine(), "rc=0");
    EXPECT_EQ(t.text().find("second"), std::string::npos) << t.text();
}

// A SysOp's terminal must come back as it was when show is ended by a signal while it waits:
// the modes, the normal screen, the cursor; the exit status is the signal's own.
TEST_F(ShowPane, ShowEndedBySigtermWhileItWaitsRestoresTheTerminal) {
    TempDir dir;
    writeFile(dir / "B.BBS", "@CLS@\r\n@CE@waiting@0F@\r\n@PAUSE@\r\nnever\r\n");
    TmuxPane t(quoted(PLACARD_PATH) + " show --ice B.BBS", {.workDir = dir.path().string()});
    ASSERT_TRUE(t.waitForText("Press any key")) << t.text();
    EXPECT_EQ(t.format("#{alternate_on}"), "1");
    ASSERT_FALSE(t.pid().empty());
    ASSERT_EQ(runShell("kill -TERM " + t.pid()).status, 0);
    ASSERT_TRUE(t.waitForExit()) << t.text();
    EXPECT_EQ(t.exitLine(), "rc=143");
    ASSERT_TRUE(t.waitForText("AFTER")) << t.text();
    EXPECT_EQ(t.modesAfter(), t.modesBefore());
    EXPECT_EQ(t.format("#{alternate_on}"), "0");
    EXPECT_EQ(t.format("#{cursor_flag}"), "1");
    EXPECT_EQ(t.text().find("waiting"), std::string::npos) << t.text();
}

} // namespace
