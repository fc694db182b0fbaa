// The exports against renderers written elsewhere: ansilove draws the .ANS form and the "@X"
// form of every built-in style alike, headless Chromium shows the HTML page in the PC palette,
// and tmux holds a real terminal for placard show.
#include "tests/cli/cli_run.h"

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
using cli_test::placard;
using cli_test::quoted;
using testing_support::ch;
using testing_support::readFile;
using testing_support::rep;
using testing_support::sp;
using testing_support::TempDir;
using testing_support::writeFile;

struct Shell {
    int status;
    std::string out;
};

// A shell command's status and its standard output and error together.
Shell sh(const std::string& cmd) {
    Shell r{-1, {}};
    FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
    if (p == nullptr) {
        return r;
    }
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) {
        r.out.append(buf, n);
    }
    const int raw = ::pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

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
        auto r = placard(dir.path(), "generate --text BULL.TXT --style " + std::to_string(style) +
                                         " --title-frame " + title + " --output " + base + ".BBS");
        ASSERT_EQ(r.status, 0) << r.err;
        if (style % 2 == 0) { // a bulletin with an added block
            r = placard(dir.path(), "generate --text BULL.TXT --add --style " +
                                        std::to_string(style) + " --output " + base + ".BBS");
            ASSERT_EQ(r.status, 0) << r.err;
        }
        r = placard(dir.path(), "export --to ans --ice " + base + ".BBS -o " + base + ".ans");
        ASSERT_EQ(r.status, 0) << r.err;
        writeFile(dir / (base + ".pcb"), asAtXCodes(readFile(dir / (base + ".BBS"))));

        const std::string d = quoted(dir.path().string()) + "/";
        // -S: columns and iCE colours from the SAUCE record.
        Shell a = sh("ansilove -S -o " + d + base + "-ans.png " + d + base + ".ans");
        ASSERT_EQ(a.status, 0) << a.out;
        Shell b = sh("ansilove -t pcb -o " + d + base + "-pcb.png " + d + base + ".pcb");
        ASSERT_EQ(b.status, 0) << b.out;
        Shell size = sh("identify -format '%w %h' " + d + base + "-ans.png");
        EXPECT_EQ(size.out.substr(0, 4), "640 ");
        Shell cmp =
            sh("compare -metric AE " + d + base + "-ans.png " + d + base + "-pcb.png null:");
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
    const Shell size = sh("identify -format '%w %h' " + quoted(png.string()));
    std::sscanf(size.out.c_str(), "%d %d", &p.w, &p.h);
    const fs::path raw = png.string() + ".rgb";
    sh("convert " + quoted(png.string()) + " -depth 8 rgb:" + quoted(raw.string()));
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
    ASSERT_EQ(placard(dir.path(), "export --to html B.BBS -o b.html").status, 0);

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
    const Shell run = sh(cmd + " " + quoted("file://" + d + "/b.html"));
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

// tmux drives a real terminal: the pane's text and its colours, and what it is doing.
class Tmux {
public:
    explicit Tmux(const std::string& command)
        : socket_("placard-show-" + std::to_string(::getpid())) {
        sh(base() + "-f /dev/null new-session -d -x 80 -y 25 -s show " + quoted(command));
    }
    ~Tmux() { sh(base() + "kill-server"); }
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;

    std::string capture(bool escapes) const {
        return sh(base() + "capture-pane -p " + (escapes ? "-e " : "") + "-t show").out;
    }
    // Waits up to five seconds for `text` on the screen.
    bool waitFor(const std::string& text) const {
        for (int i = 0; i < 100; ++i) {
            if (capture(false).find(text) != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    void key(const std::string& k) const { sh(base() + "send-keys -t show " + k); }
    std::string format(const std::string& f) const {
        std::string out = sh(base() + "display-message -p -t show " + quoted(f)).out;
        while (!out.empty() && out.back() == '\n') {
            out.pop_back();
        }
        return out;
    }

private:
    std::string base() const { return "tmux -L " + socket_ + " "; }
    std::string socket_;
};

// True when the SGR sequences of a captured row hold all of `params`.
bool rowHasSgr(const std::string& capture, int row, std::initializer_list<int> params) {
    std::size_t at = 0;
    for (int r = 0; r < row && at != std::string::npos; ++r) {
        at = capture.find('\n', at);
        at = at == std::string::npos ? at : at + 1;
    }
    if (at == std::string::npos) {
        return false;
    }
    const std::string line = capture.substr(at, capture.find('\n', at) - at);
    std::vector<int> seen;
    static const std::regex sgr("\x1b\\[([0-9;]*)m");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), sgr);
         it != std::sregex_iterator(); ++it) {
        std::stringstream ss((*it)[1].str());
        std::string n;
        while (std::getline(ss, n, ';')) {
            seen.push_back(n.empty() ? 0 : std::stoi(n));
        }
    }
    for (const int p : params) {
        if (std::find(seen.begin(), seen.end(), p) == seen.end()) {
            return false;
        }
    }
    return true;
}

TEST(Tmux, ShowDrawsGlyphsAndColoursAndWaitsAtEachPause) {
    TempDir dir;
    writeFile(dir / "B.BBS", "@CLS@\r\n@1F@" + ch(201) + rep(205, 20) + ch(187) + "@00@\r\n" +
                                 "@4E@ Hot news " + ch(176) +
                                 "@0F@\r\n@CE@blink@0F@\r\n@PAUSE@\r\n@CLS@\r\n" +
                                 "@0A@second page@0F@\r\n@PAUSE@\r\n");
    const std::string done = dir.path().string() + "/done";
    Tmux t("cd " + quoted(dir.path().string()) + " && " + quoted(PLACARD_BIN) +
           " show B.BBS; touch " + quoted(done) + "; sleep 30");
    ASSERT_TRUE(t.waitFor("Press any key to continue...")) << t.capture(false);
    const std::string plain = t.capture(false);
    EXPECT_NE(plain.find("\xE2\x95\x94" + std::string("\xE2\x95\x90") + "\xE2\x95\x90"),
              std::string::npos)
        << plain; // ╔══
    EXPECT_NE(plain.find(" Hot news \xE2\x96\x91"), std::string::npos) << plain;

    // The colours, row by row: the frame on blue in bright white, the news in yellow on red,
    // the blinking word blinking.
    const std::string coloured = t.capture(true);
    EXPECT_TRUE(rowHasSgr(coloured, 0, {44}) &&
                (rowHasSgr(coloured, 0, {97}) || rowHasSgr(coloured, 0, {1, 37})))
        << coloured;
    EXPECT_TRUE(rowHasSgr(coloured, 1, {41}) &&
                (rowHasSgr(coloured, 1, {93}) || rowHasSgr(coloured, 1, {1, 33})))
        << coloured;
    EXPECT_TRUE(rowHasSgr(coloured, 2, {5, 41})) << coloured;

    // Still waiting a moment later; a key goes on to the second page.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(fs::exists(done));
    EXPECT_NE(t.capture(false).find("Press any key"), std::string::npos);
    t.key("Space");
    ASSERT_TRUE(t.waitFor("second page")) << t.capture(false);
    EXPECT_EQ(t.capture(false).find("Hot news"), std::string::npos); // the screen was cleared
    EXPECT_NE(t.capture(false).find("Press any key"), std::string::npos);
    EXPECT_FALSE(fs::exists(done));
    t.key("Enter");
    for (int i = 0; i < 100 && !fs::exists(done); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(fs::exists(done)) << "show did not end after the last pause";
}

} // namespace

namespace {

TEST(Tmux, ShowWithIceShowsTheBlinkBitAsABrightBackgroundAndRestoresTheTerminal) {
    TempDir dir;
    writeFile(dir / "B.BBS", "@CLS@\r\n@CE@bright@0F@\r\n@PAUSE@\r\n");
    Tmux t("cd " + quoted(dir.path().string()) + " && " + quoted(PLACARD_BIN) +
           " show --ice B.BBS; echo SHOW-ENDED; sleep 30");
    ASSERT_TRUE(t.waitFor("Press any key")) << t.capture(false);
    const std::string coloured = t.capture(true);
    EXPECT_TRUE(rowHasSgr(coloured, 0, {101})) << coloured; // bright red behind
    EXPECT_FALSE(rowHasSgr(coloured, 0, {5})) << coloured;  // and no blinking
    t.key("Space");
    ASSERT_TRUE(t.waitFor("SHOW-ENDED")) << t.capture(false);
    EXPECT_EQ(t.capture(false).find("bright"), std::string::npos); // the shell's screen is back
}

} // namespace

namespace {

// A SysOp's terminal must come back as it was when show is ended by a signal while it waits:
// the modes, the normal screen, the cursor.
TEST(Tmux, ShowEndedBySigtermWhileItWaitsRestoresTheTerminal) {
    TempDir dir;
    writeFile(dir / "B.BBS", "@CLS@\r\n@CE@waiting@0F@\r\n@PAUSE@\r\nnever\r\n");
    const std::string d = quoted(dir.path().string());
    Tmux t("cd " + d + " && stty -g > modes.before && bash -c 'echo $$ > pid; exec \"$0\" show " +
           "--ice B.BBS' " + quoted(PLACARD_BIN) +
           "; echo \"rc=$?\" > rc; stty -g > modes.after; echo SHOW-ENDED; sleep 30");
    ASSERT_TRUE(t.waitFor("Press any key")) << t.capture(false);
    EXPECT_EQ(t.format("#{alternate_on}"), "1");
    const std::string pid = readFile(dir / "pid");
    ASSERT_FALSE(pid.empty());
    ASSERT_EQ(sh("kill -TERM " + pid).status, 0);
    ASSERT_TRUE(t.waitFor("SHOW-ENDED")) << t.capture(false);
    EXPECT_EQ(readFile(dir / "rc"), "rc=143\n"); // the signal's own end, after the restore
    EXPECT_EQ(readFile(dir / "modes.after"), readFile(dir / "modes.before"));
    EXPECT_EQ(t.format("#{alternate_on}"), "0");
    EXPECT_EQ(t.format("#{cursor_flag}"), "1");
    EXPECT_EQ(t.capture(false).find("waiting"), std::string::npos) << t.capture(false);
}

} // namespace
