// framesmith on a real terminal: a tmux pane of a server of its own runs it from a shell that
// printed a few words first; a two-frame style is designed, saved and the program left.
#include "tests/cli/cli_run.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;
using cli_test::quoted;
using testing_support::readFile;

class Pane {
public:
    explicit Pane(const std::filesystem::path& dir) : dir_(dir), socket_(dir / "tmux.sock") {
        const std::filesystem::path script = dir / "pane.sh";
        std::ofstream(script) << "cd " << quoted(dir.string()) << "\n"
                              << "stty -g > modes.before\n"
                              << "printf 'one\\ntwo\\nthree '\n"
                              << quoted(FRAMESMITH_BIN) << "\n"
                              << "echo $? > rc\n"
                              << "stty -g > modes.after\n"
                              << "exec sleep 600\n";
        tmux("-f /dev/null new-session -d -x 80 -y 25 " +
             quoted("env TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 bash --norc --noprofile " +
                    script.string()));
    }
    ~Pane() { tmux("kill-server"); }
    Pane(const Pane&) = delete;
    Pane& operator=(const Pane&) = delete;

    std::string tmux(const std::string& args) const {
        const std::string cmd =
            "env -u TMUX tmux -S " + quoted(socket_.string()) + " " + args + " 2>/dev/null";
        std::string out;
        if (FILE* p = ::popen(cmd.c_str(), "r")) {
            std::array<char, 4096> buf{};
            std::size_t n = 0;
            while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) {
                out.append(buf.data(), n);
            }
            ::pclose(p);
        }
        return out;
    }
    void keys(const std::string& k) const { tmux("send-keys " + k); }
    void typed(const std::string& t) const { tmux("send-keys -l " + quoted(t)); }
    std::string text() const { return tmux("capture-pane -p -N"); }
    std::string line(int row) const {
        std::stringstream ss(text());
        std::string l;
        for (int i = 0; i < row && std::getline(ss, l); ++i) {
        }
        return l;
    }
    std::string format(const std::string& f) const {
        std::string s = tmux("display-message -p " + quoted(f));
        while (!s.empty() && s.back() == '\n') {
            s.pop_back();
        }
        return s;
    }
    bool waitFor(const std::function<bool()>& done) const {
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < end) {
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(30ms);
        }
        return done();
    }
    bool waitForText(const std::string& s) const {
        return waitFor([&] { return text().find(s) != std::string::npos; });
    }

private:
    std::filesystem::path dir_;
    std::filesystem::path socket_;
};

// Eight numbers and "N" on "Make Changes?", each after its field is shown.
void frame(const Pane& p, const std::array<const char*, 8>& numbers, const char* heading) {
    ASSERT_TRUE(p.waitForText(heading)) << p.text();
    for (const char* n : numbers) {
        p.typed(n);
        p.keys("Enter");
    }
    ASSERT_TRUE(p.waitForText("Make Changes? (Y/N): N")) << p.text();
    p.keys("Enter");
}

TEST(FramesmithTerminal, DesignSaveAndExit) {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "tmux is not installed";
    }
    testing_support::TempDir dir;
    Pane p(dir.path());
    ASSERT_TRUE(p.waitForText("Please Press ENTER")) << p.text();
    p.keys("Enter");
    ASSERT_TRUE(p.waitForText("Create Style")) << p.text();
    p.keys("Enter");
    ASSERT_TRUE(p.waitForText("2 Frames")) << p.text();
    p.keys("Down Enter");
    ASSERT_TRUE(p.waitForText("1. Style Name :")) << p.text();
    p.typed("tmx");
    p.keys("Enter");
    frame(p, {"201", "187", "205", "205", "186", "186", "200", "188"}, "OUTER Frame");
    frame(p, {"218", "191", "196", "196", "179", "179", "192", "217"}, "INNER Frame");
    ASSERT_TRUE(p.waitForText("Frame 1/2")) << p.text();
    // Frame 1's T Line: RED - Bold on BLUE with a blinking foreground.
    p.keys("Down Down Enter");
    ASSERT_TRUE(p.waitForText("FG Colors")) << p.text();
    p.keys("Down Down Down Enter");
    ASSERT_TRUE(p.waitForText("RED - Bold")) << p.text();
    p.keys("Down Enter");
    ASSERT_TRUE(p.waitForText("BG Colors")) << p.text();
    p.keys("Enter");
    ASSERT_TRUE(p.waitForText("BLUE - Blink FG")) << p.text();
    p.keys("Down Enter");
    // The run blinks on the terminal.
    ASSERT_TRUE(p.waitFor([&] {
        return p.tmux("capture-pane -p -e -N -S 4 -E 4").find("5m") != std::string::npos;
    })) << p.tmux("capture-pane -p -e -N -S 4 -E 4");
    ASSERT_TRUE(p.waitForText("Frame 1/2")) << p.text();
    // Frame 2, End, Save It, Exit.
    p.keys("Down Down Down Down Down Down Down Down Down Enter");
    ASSERT_TRUE(p.waitForText("Frame 2/2")) << p.text();
    p.keys("Down Down Down Down Down Down Down Down Down Enter");
    ASSERT_TRUE(p.waitForText("Save It")) << p.text();
    p.keys("Down Enter");
    ASSERT_TRUE(p.waitForText("Create Style")) << p.text();
    p.keys("Down Down Enter");
    ASSERT_TRUE(p.waitFor([&] { return !readFile(dir / "modes.after").empty(); })) << p.text();

    EXPECT_EQ(readFile(dir / "rc"), "0\n");
    EXPECT_EQ(readFile(dir / "modes.after"), readFile(dir / "modes.before"));
    EXPECT_EQ(p.format("#{alternate_on}"), "0");
    // The shell's own screen again, the thanks (evened by a blank) over its first row from
    // column 15, the cursor after "three " where framesmith was started.
    EXPECT_EQ(p.line(1), "one           Thanks for using this -== Orrin Labs ==- Product! ");
    EXPECT_EQ(p.line(2), "two");
    EXPECT_EQ(p.line(3), "three ");
    EXPECT_EQ(p.format("#{cursor_y},#{cursor_x}"), "2,6");

    const std::string sty = readFile(dir / "TMX.STY");
    EXPECT_EQ(testing_support::crlfLines(sty).size(), 10U);
    EXPECT_EQ(sty.substr(0, 10), "2\r\n\"\xC9@9C@\xCD");
    testing_support::writeFile(dir / "NEWS.TXT", "News of the night.\r\n");
    const cli_test::Result r =
        cli_test::placard(dir.path(), "generate --text NEWS.TXT --external TMX --output OUT.BBS");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(readFile(dir / "OUT.BBS").find("@9C@\xCD\xCD"), std::string::npos);
}

} // namespace

namespace {

TEST(FramesmithTerminal, WithoutATerminalOneLineAndStatus2) {
    testing_support::TempDir dir;
    const std::string err = (dir / "err").string();
    const int raw = std::system(("cd " + quoted(dir.path().string()) + " && " +
                                 quoted(FRAMESMITH_BIN) + " </dev/null >/dev/null 2>" + quoted(err))
                                    .c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 2);
    const std::string message = readFile(err);
    EXPECT_EQ(message.rfind("framesmith: ", 0), 0U) << message;
    EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
    std::filesystem::remove(err);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

} // namespace
