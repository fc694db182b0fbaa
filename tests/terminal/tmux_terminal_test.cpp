// The terminal backend on a real terminal: the demo program runs in a tmux pane, keys go in by
// `send-keys`, the screen comes back by `capture-pane` (text, and with -e the colours), and
// after the program ends, however it ends, the terminal must be as it was before.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#ifndef TOOLKIT_DEMO_PATH
#error "TOOLKIT_DEMO_PATH names the demo program"
#endif

namespace {

using namespace std::chrono_literals;

// One screen cell as tmux holds it. Colours are ANSI numbers (8..15 bright), -1 the default.
struct PaneCell {
    // The UTF-8 bytes of one character, so "╔" takes three; empty in the cell returned for a
    // position outside the capture.
    std::string glyph;
    int fg = -1;
    int bg = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
};

// Nothing is expanded between single quotes. A quote inside closes the string, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'. The result can be quoted once more, as the
// constructor of DemoPane does with a command that already holds a quoted path.
std::string shellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

// A file that is missing gives an empty string, not an error; waitForExit polls on that.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Applies the parameters from left to right to the running style. "1;38;5;11;44" sets bold, then
// foreground 11, then background 4; codes not handled here leave the style alone.
void applySgr(PaneCell& state, const std::string& params) {
    std::vector<int> p;
    std::stringstream ss(params);
    std::string item;
    while (std::getline(ss, item, ';')) {
        // An empty parameter counts as 0, as terminals read it.
        p.push_back(item.empty() ? 0 : std::atoi(item.c_str()));
    }
    // ESC [ m carries no parameters and means a reset.
    if (p.empty()) {
        p.push_back(0);
    }
    for (std::size_t i = 0; i < p.size(); ++i) {
        const int v = p[i];
        if (v == 0) {
            // Back to the member defaults: colours -1 and every attribute off.
            state = PaneCell{};
        } else if (v == 1) {
            state.bold = true;
        } else if (v == 5) {
            state.blink = true;
        } else if (v == 7) {
            state.reverse = true;
        } else if (v == 22) {
            state.bold = false;
        } else if (v == 25) {
            state.blink = false;
        } else if (v == 27) {
            state.reverse = false;
        } else if (v >= 30 && v <= 37) {
            state.fg = v - 30;
        } else if (v == 39) {
            state.fg = -1;
        } else if (v >= 40 && v <= 47) {
            state.bg = v - 40;
        } else if (v == 49) {
            state.bg = -1;
        } else if (v >= 90 && v <= 97) {
            // The bright range maps to 8..15, so 93 becomes 11.
            state.fg = v - 90 + 8;
        } else if (v >= 100 && v <= 107) {
            state.bg = v - 100 + 8;
        } else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
            (v == 38 ? state.fg : state.bg) = p[i + 2];
            // Steps over the 5 and the colour number; otherwise the 5 would be taken for blink and
            // the colour for a code of its own.
            i += 2;
        }
    }
}

// The pane's cells from `capture-pane -e -p -N`: tmux sends only the changes of style, and the
// style carries on from one line to the next.
std::vector<std::vector<PaneCell>> parseCapture(const std::string& text) {
    // Starts with one row so the first glyph has somewhere to go. As each newline opens another,
    // text that ends in a newline leaves an empty last row.
    std::vector<std::vector<PaneCell>> rows(1);
    PaneCell state;
    for (std::size_t i = 0; i < text.size();) {
        // Plain char may be signed, and the comparisons with 0xC0 and above would then fail for
        // UTF-8 bytes.
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
            const std::size_t end = text.find_first_of("ABCDEFGHJKSTfmsu", i + 2);
            // A sequence cut off at the end of the text stops the parse with the cells read so
            // far.
            if (end == std::string::npos) {
                break;
            }
            // Only `m` changes the style; sequences with another final letter are skipped whole.
            if (text[end] == 'm') {
                applySgr(state, text.substr(i + 2, end - i - 2));
            }
            i = end + 1;
        } else if (b == '\n') {
            rows.emplace_back();
            ++i;
        } else {
            // The first byte tells the length of a UTF-8 character: "╔" begins with 0xE2, so three
            // bytes make one cell.
            std::size_t len = 1;
            if (b >= 0xF0) {
                len = 4;
            } else if (b >= 0xE0) {
                len = 3;
            } else if (b >= 0xC0) {
                len = 2;
            }
            PaneCell cell = state;
            cell.glyph = text.substr(i, len);
            rows.back().push_back(cell);
            i += len;
        }
    }
    return rows;
}

// The tests name these fields in their initialisers, which C++ requires to be in the order
// declared here.
struct PaneOptions {
    std::string term = "tmux-256color";
    int cols = 80;
    int rows = 25;
};

// A tmux server of its own with one pane: a shell notes the terminal modes, runs the demo,
// notes its exit status and the modes again, and stays.
class DemoPane {
public:
    // Writes the script and starts it in a detached session, but does not wait for the demo. A
    // test must first wait for some text on the screen before it sends keys or reads cells.
    explicit DemoPane(const PaneOptions& o) {
        std::string tmpl = "/tmp/terminal_test_XXXXXX";
        // mkdtemp puts the final name into the buffer itself, so `tmpl` holds the real folder
        // afterwards.
        if (::mkdtemp(tmpl.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        dir_ = tmpl;
        // A socket in the private folder gives each pane its own server, so kill-server in the
        // destructor ends no other one.
        socket_ = dir_ + "/tmux.sock";
        const std::string script = dir_ + "/pane.sh";
        {
            // The block around the stream closes the file, so the script is complete on disk
            // before tmux starts a shell on it.
            std::ofstream s(script);
            // The inner bash writes its process id and then becomes the demo through exec, which
            // keeps the id, so signals sent to it reach the demo. INT has a handler in the outer
            // shell instead of being ignored, because an ignored signal would stay ignored in the
            // demo. The last sleep holds the pane open so its screen can still be captured after
            // the demo has ended.
            s << "d=" << shellQuote(dir_) << "\n"
              << "trap : INT\n" // the shell outlives a Ctrl+C meant for the program
              << "printf 'BEFORE\\n'\n"
              << "stty -g > \"$d/modes.before\"\n"
              << "bash -c 'echo $$ > \"$0/pid\"; exec \"$1\"' \"$d\" "
              << shellQuote(TOOLKIT_DEMO_PATH) << "\n"
              << "echo \"rc=$?\" > \"$d/rc\"\n"
              << "stty -g > \"$d/modes.after\"\n"
              << "printf 'AFTER\\n'\n"
              << "exec sleep 600\n";
        }
        // TERM is set inside the pane, over the value tmux gives it. The demo therefore picks its
        // terminfo entry by `o.term`, while the terminal behind it is tmux all the same.
        const std::string command = "env TERM=" + o.term +
                                    " LANG=C.UTF-8 LC_ALL=C.UTF-8 bash --norc --noprofile " +
                                    shellQuote(script);
        // The empty configuration keeps the user's own tmux settings out, and the size is given
        // because a detached session has no client to take it from.
        tmux("-f /dev/null new-session -d -x " + std::to_string(o.cols) + " -y " +
             std::to_string(o.rows) + " " + shellQuote(command));
    }
    // The server goes first, and the shell with it, so nothing is still running in the pane when
    // the folder with its socket is removed.
    ~DemoPane() {
        tmux("kill-server");
        std::system(("rm -rf " + shellQuote(dir_)).c_str());
    }
    DemoPane(const DemoPane&) = delete;
    DemoPane& operator=(const DemoPane&) = delete;

    // Returns what the command printed. Its error output is dropped, so a command that fails shows
    // up as missing text, which the waits treat as not there yet.
    std::string tmux(const std::string& args) const {
        // A server of its own even when the tests themselves run inside tmux.
        const std::string cmd =
            "env -u TMUX tmux -S " + shellQuote(socket_) + " " + args + " 2>/dev/null";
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

    // Left unquoted on purpose: the shell splits "Down Enter" into two keys.
    void keys(const std::string& tmuxKeys) const { tmux("send-keys " + tmuxKeys); }
    // With -l the text is not looked up as key names, and the quotes keep spaces such as the one
    // that ends "Ada ".
    void typed(const std::string& text) const { tmux("send-keys -l " + shellQuote(text)); }

    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        // -N keeps the spaces at the end of a line, which would otherwise be cut off.
        std::stringstream ss(tmux("capture-pane -p -N"));
        std::string line;
        while (std::getline(ss, line)) {
            out.push_back(line);
        }
        return out;
    }
    std::string text() const { return tmux("capture-pane -p -N"); }
    std::vector<std::vector<PaneCell>> cells() const {
        return parseCapture(tmux("capture-pane -p -e -N"));
    }
    // 1-based, as the PC counts.
    PaneCell cell(int row, int col) const {
        // Each call captures the pane afresh, so two calls may see two different pictures.
        const auto all = cells();
        const auto r = static_cast<std::size_t>(row - 1);
        const auto c = static_cast<std::size_t>(col - 1);
        // A row or column of 0 wraps to a huge index and is caught here too. The default cell has
        // background -1, so a test polling for a colour simply goes on waiting.
        if (r >= all.size() || c >= all[r].size()) {
            return {};
        }
        return all[r][c];
    }
    std::string format(const std::string& f) const {
        std::string s = tmux("display-message -p " + shellQuote(f));
        // tmux ends the answer with a newline, which would spoil comparisons with values such as
        // "0".
        while (!s.empty() && s.back() == '\n') {
            s.pop_back();
        }
        return s;
    }

    // Asks about every 30 ms until the limit. Keys, drawing and captures run in separate
    // processes, so a change on the screen has to be waited for rather than read at once.
    bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) const {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(30ms);
        }
        // One last look, for a condition that came true during the final sleep.
        return done();
    }
    bool waitForText(const std::string& s) const {
        // The rows are joined by newlines, so a text that runs over the end of a row is not found.
        return waitFor([&] { return text().find(s) != std::string::npos; });
    }
    bool waitForLine(int row, const std::string& s) const {
        return waitFor([&] {
            const auto l = lines();
            // A failed or short capture has fewer rows; this check comes first so the index stays
            // in range.
            return static_cast<int>(l.size()) >= row &&
                   l[static_cast<std::size_t>(row - 1)].find(s) != std::string::npos;
        });
    }
    bool waitForExit() const {
        // The shell creates the file before echo fills it, so the test is for content and not for
        // existence.
        return waitFor([&] { return !readFile(dir_ + "/rc").empty(); });
    }
    std::string exitLine() const {
        std::string s = readFile(dir_ + "/rc");
        while (!s.empty() && s.back() == '\n') {
            s.pop_back();
        }
        return s;
    }
    // Written before the demo starts, so it can be read as soon as the demo has drawn something.
    std::string demoPid() const {
        std::string s = readFile(dir_ + "/pid");
        while (!s.empty() && s.back() == '\n') {
            s.pop_back();
        }
        return s;
    }
    std::string modesBefore() const { return readFile(dir_ + "/modes.before"); }
    std::string modesAfter() const { return readFile(dir_ + "/modes.after"); }

private:
    std::string dir_;
    std::string socket_;
};

constexpr const char* kOpening = "Choose from the menu";

class TerminalPane : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v tmux >/dev/null 2>&1") != 0) {
            // A skip in SetUp also keeps the body of the test from running.
            GTEST_SKIP() << "tmux is not installed";
        }
    }
};

std::string cellText(const PaneCell& c) {
    return "'" + c.glyph + "' fg " + std::to_string(c.fg) + " bg " + std::to_string(c.bg) +
           (c.bold ? " bold" : "") + (c.blink ? " blink" : "") + (c.reverse ? " reverse" : "");
}

TEST_F(TerminalPane, OpeningScreenShowsTheGlyphsAndColours) {
    DemoPane pane({});
    ASSERT_TRUE(pane.waitForText(kOpening)) << pane.text();
    ASSERT_TRUE(pane.waitForText("Enter a name")) << pane.text();
    // The picture arrives in parts. The red bar is waited for as well, so the single capture below
    // is not taken before the menu is drawn.
    ASSERT_TRUE(pane.waitFor([&] { return pane.cell(6, 54).bg == 1; })) << "the menu's bar";
    const auto rows = pane.lines();
    // Must be an ASSERT, since rows[24] is indexed further down.
    ASSERT_GE(rows.size(), 25U);
    // rfind with position 0 matches only at the start of the row.
    EXPECT_EQ(rows[0].rfind("╔═", 0), 0U) << rows[0];
    EXPECT_NE(rows[0].find("[ Toolkit demo ]"), std::string::npos) << rows[0];
    EXPECT_EQ(rows[24].rfind("Video mode 3", 0), 0U) << rows[24];

    struct Expect {
        int row, col;
        const char* glyph;
        int fg, bg;
        bool bold;
        const char* what;
    };
    // PC blue is ANSI 4 and PC red ANSI 1; bright white is 15 on a terminal of 256 colours.
    const std::array<Expect, 9> expected = {{
        {4, 1, "░", 7, 4, false, "background shade, white on blue"},
        {5, 6, "◄", 15, 4, false, "pointer corner of the welcome window"},
        {5, 7, "═", 15, 4, false, "double top line"},
        {6, 6, "║", 15, 4, false, "double side"},
        {6, 46, " ", 0, 0, false, "shadow right of the window"},
        {5, 52, "╔", 0, 7, false, "menu frame, black on white"},
        {6, 54, " ", 15, 1, false, "highlight bar on the first item, bright white on red"},
        {7, 54, " ", 0, 7, false, "second item without the bar"},
        {1, 1, "╔", 15, 4, false, "menu-bar box"},
    }};
    for (const Expect& e : expected) {
        const PaneCell c = pane.cell(e.row, e.col);
        EXPECT_EQ(c.glyph, e.glyph) << e.what << ": " << cellText(c);
        EXPECT_EQ(c.fg, e.fg) << e.what << ": " << cellText(c);
        EXPECT_EQ(c.bg, e.bg) << e.what << ": " << cellText(c);
        EXPECT_EQ(c.bold, e.bold) << e.what << ": " << cellText(c);
    }
    // Yellow is brown, 3, plus 8 for bright: 11.
    const PaneCell blinking = pane.cell(25, 60); // blinking yellow on blue
    EXPECT_EQ(blinking.glyph, "E") << cellText(blinking);
    EXPECT_EQ(blinking.fg, 11) << cellText(blinking);
    EXPECT_EQ(blinking.bg, 4) << cellText(blinking);
    EXPECT_TRUE(blinking.blink) << cellText(blinking);
    EXPECT_EQ(pane.format("#{cursor_flag}"), "0") << "the menu hides the cursor";
}

TEST_F(TerminalPane, MenuBarFollowsArrowsAndKeypadDigitsAndWraps) {
    DemoPane pane({});
    ASSERT_TRUE(pane.waitForText("Enter a name")) << pane.text();
    struct Move {
        const char* keys;
        // The row the bar stands on after this key. The moves build on one another: from row 6 the
        // bar goes to 7, 8, 9, 6, 9, 8, 9 and 8.
        int barRow;
    };
    const std::array<Move, 8> moves = {{
        {"Down", 7},
        {"Down", 8},
        {"Down", 9},
        {"Down", 6}, // wraps to the first item
        {"Up", 9},   // and back to the last
        {"KP8", 8},  // keypad 8 moves up
        {"KP2", 9},  // keypad 2 down
        {"Left", 8}, // the arrows across move too
    }};
    for (const Move& m : moves) {
        pane.keys(m.keys);
        // Column 54 lies inside the items, where the bar's red background is 1 and a plain item's
        // white one is 7.
        EXPECT_TRUE(pane.waitFor([&] { return pane.cell(m.barRow, 54).bg == 1; }))
            << "after " << m.keys << ": " << cellText(pane.cell(m.barRow, 54));
        // The old row must have lost its bar, so that only one item is marked at a time.
        for (int row = 6; row <= 9; ++row) {
            if (row != m.barRow) {
                EXPECT_EQ(pane.cell(row, 54).bg, 7) << "after " << m.keys << " row " << row;
            }
        }
    }
}

TEST_F(TerminalPane, EntryFieldEditsWithTheTerminalsKeys) {
    DemoPane pane({});
    ASSERT_TRUE(pane.waitForText("Enter a name")) << pane.text();
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitForText("Your name:")) << pane.text();
    // The field starts after the prompt at row 16, column 9 + 11; it is padded with ░ in
    // bright white on red, and the cursor stands in it.
    EXPECT_TRUE(pane.waitFor([&] { return pane.format("#{cursor_flag}") == "1"; }));
    // tmux counts from 0, so row 16, column 20 reads "15,19"; three letters later the column is
    // 22.
    EXPECT_EQ(pane.format("#{cursor_y},#{cursor_x}"), "15,19");
    const PaneCell pad = pane.cell(16, 20);
    EXPECT_EQ(pad.glyph, "░") << cellText(pad);
    EXPECT_EQ(pad.fg, 15) << cellText(pad);
    EXPECT_EQ(pad.bg, 1) << cellText(pad);
    EXPECT_TRUE(pane.waitForLine(25, "OVR")) << pane.lines().back();

    pane.typed("xyz");
    ASSERT_TRUE(pane.waitForLine(16, "xyz")) << pane.text();
    EXPECT_EQ(pane.format("#{cursor_y},#{cursor_x}"), "15,22");
    pane.keys("C-End"); // clears the whole field
    ASSERT_TRUE(pane.waitFor([&] { return pane.lines()[15].find("xyz") == std::string::npos; }));
    pane.typed("Lovelace");
    ASSERT_TRUE(pane.waitForLine(16, "Lovelace"));
    // Back to the front of the field, so that in insert mode "Ada " pushes "Lovelace" to the right
    // instead of overwriting its first four letters.
    pane.keys("Home");
    pane.keys("IC"); // insert mode
    ASSERT_TRUE(pane.waitForLine(25, "INS")) << pane.lines().back();
    pane.typed("Ada ");
    ASSERT_TRUE(pane.waitForLine(16, "Ada Lovelace")) << pane.text();
    // Backspace at the end takes the "e", Left then puts the cursor on the "c", and Delete removes
    // that: "Ada Lovela" is left.
    pane.keys("End");
    pane.keys("BSpace");
    pane.keys("Left");
    pane.keys("DC");
    ASSERT_TRUE(pane.waitForLine(16, "Ada Lovela")) << pane.text();
    pane.keys("Enter");
    // The exclamation mark directly after the name proves that both letters are gone.
    EXPECT_TRUE(pane.waitForText("Hello, Ada Lovela!")) << pane.text();
    EXPECT_TRUE(pane.waitFor([&] { return pane.format("#{cursor_flag}") == "0"; }));
}

TEST_F(TerminalPane, KeysArriveAsThePcsCodes) {
    struct KeyCase {
        // Goes to send-keys as it stands, so one case may hold several keys, as "S-Up a" does.
        const char* tmuxKey;
        // The start of what the demo prints for the key: "0," and a scan code for an extended key,
        // otherwise one character code. The code is CP437, where é is 130.
        const char* shown;
    };
    const std::array<KeyCase, 35> cases = {{
        {"Home", "Key 0,71"},   {"End", "Key 0,79"},   {"PPage", "Key 0,73"},
        {"NPage", "Key 0,81"},  {"IC", "Key 0,82"},    {"DC", "Key 0,83"},
        {"C-End", "Key 0,117"}, {"Up", "Key 0,72"},    {"Down", "Key 0,80"},
        {"Left", "Key 0,75"},   {"Right", "Key 0,77"}, {"F1", "Key 0,59"},
        {"F2", "Key 0,60"},     {"F3", "Key 0,61"},    {"F4", "Key 0,62"},
        {"F5", "Key 0,63"},     {"F6", "Key 0,64"},    {"F7", "Key 0,65"},
        {"F8", "Key 0,66"},     {"F9", "Key 0,67"},    {"F10", "Key 0,68"},
        {"KP8", "Key 56"},      {"KP2", "Key 50"},     {"KP4", "Key 52"},
        {"KP6", "Key 54"},      {"BSpace", "Key 8"},   {"Enter", "Key 13"},
        {"Tab", "Key 9"},       {"H", "Key 72"},       {"é", "Key 130"},
        {"BTab", "Key 0,15"},   {"M-x", "Key 0,45"}, // Alt+X
        {"S-Up a", "Key 97"}, // a key the PC lacks is dropped whole, not read as Esc
        {"C-s", "Key 19"},    // a key, not a halt of the output
        {"C-q", "Key 17"},
    }};
    // tmux sends its own sequences (Home as ESC[1~, End as ESC[4~) whatever TERM says, so the
    // keys must also come through where the terminfo entry expects others.
    for (const char* term : {"tmux-256color", "xterm-256color", "screen", "vt100"}) {
        // A new demo for each terminal type, as TERM is read when the program starts.
        DemoPane pane({.term = term});
        ASSERT_TRUE(pane.waitForText("Enter a name")) << term << ": " << pane.text();
        // The second item of the menu opens the window that shows key codes.
        pane.keys("Down Enter");
        ASSERT_TRUE(pane.waitForText("Press a key")) << term << ": " << pane.text();
        for (const KeyCase& k : cases) {
            // A marker key in between, so that a key shown like the one before still counts.
            pane.keys("z");
            ASSERT_TRUE(pane.waitForLine(16, "Key 122 ")) << term << ": before " << k.tmuxKey;
            pane.keys(k.tmuxKey);
            // The space after the code ends the number, so that "Key 9" for Tab cannot be
            // satisfied by "Key 97".
            EXPECT_TRUE(pane.waitForLine(16, std::string(k.shown) + " "))
                << term << ": " << k.tmuxKey << " shows " << pane.lines()[15];
        }
        // The ESC byte also begins the sequences that arrows and function keys send, so the
        // program has to notice that nothing follows this one.
        pane.keys("Escape");
        EXPECT_TRUE(pane.waitFor([&] {
            return pane.text().find("Press a key") == std::string::npos &&
                   pane.text().find("Key ") == std::string::npos;
        })) << term
            << ": Esc, arriving on its own, closes the window";
    }
}

// Checks the pane after the demo has been made to end; the caller triggers the end itself. A
// failed ASSERT leaves only this function, and the calling test carries on.
void expectRestored(const DemoPane& pane, const std::string& rc, const char* how) {
    ASSERT_TRUE(pane.waitForExit()) << how << ": the program did not end";
    EXPECT_EQ(pane.exitLine(), rc) << how;
    // The script prints AFTER once the modes file is written, so this wait must come before the
    // modes are compared.
    ASSERT_TRUE(pane.waitForText("AFTER")) << how << ": " << pane.text();
    EXPECT_EQ(pane.modesAfter(), pane.modesBefore()) << how << ": terminal modes";
    // BEFORE was printed on the normal screen before the demo switched to the alternate one, so it
    // shows again only if the demo switched back.
    EXPECT_NE(pane.text().find("BEFORE"), std::string::npos)
        << how << ": the screen before the program is back";
    EXPECT_EQ(pane.text().find("Toolkit demo"), std::string::npos) << how;
    EXPECT_EQ(pane.format("#{alternate_on}"), "0") << how;
    EXPECT_EQ(pane.format("#{cursor_flag}"), "1") << how << ": cursor visible";
    EXPECT_EQ(pane.format("#{keypad_flag}"), "0") << how << ": keypad back in numeric mode";
    EXPECT_EQ(pane.format("#{keypad_cursor_flag}"), "0") << how;
}

TEST_F(TerminalPane, ChildProgramGetsTheTerminalAndGivesItBack) {
    DemoPane pane({});
    ASSERT_TRUE(pane.waitForText("Enter a name")) << pane.text();
    // Two steps down from the first item reach the third, which runs the child.
    pane.keys("Down Down Enter");
    ASSERT_TRUE(pane.waitForText("Outside the program")) << pane.text();
    // While the child runs the pane is on the normal screen with a visible cursor, as a program
    // started from the shell would find it.
    EXPECT_EQ(pane.format("#{alternate_on}"), "0");
    EXPECT_EQ(pane.format("#{cursor_flag}"), "1");
    EXPECT_NE(pane.text().find("BEFORE"), std::string::npos) << pane.text();
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitForText(kOpening)) << pane.text();
    EXPECT_TRUE(pane.waitForText("Run a command")) << pane.text();
    EXPECT_EQ(pane.format("#{alternate_on}"), "1");
    EXPECT_EQ(pane.cell(5, 6).glyph, "◄");
    EXPECT_TRUE(pane.waitFor([&] { return pane.cell(6, 54).bg == 1; }))
        << "the bar is back on the first item";
    // From the first item Up wraps to the last, which quits. This relies on the bar being back on
    // row 6.
    pane.keys("Up Enter");
    expectRestored(pane, "rc=0", "quit after the child");
}

TEST_F(TerminalPane, QuitRestoresTheTerminal) {
    DemoPane pane({});
    ASSERT_TRUE(pane.waitForText("Enter a name")) << pane.text();
    // One step up from the first item wraps to Quit, the last one.
    pane.keys("Up Enter");
    expectRestored(pane, "rc=0", "Quit");
}

TEST_F(TerminalPane, CtrlCRestoresTheTerminal) {
    DemoPane pane({});
    ASSERT_TRUE(pane.waitForText("Enter a name")) << pane.text();
    pane.keys("C-c");
    // A shell reports an end by signal as 128 plus its number, and SIGINT is 2.
    expectRestored(pane, "rc=130", "Ctrl+C");
}

TEST_F(TerminalPane, SignalsRestoreTheTerminal) {
    struct SignalCase {
        const char* signal;
        const char* rc;
    };
    // Again 128 plus the signal's number: HUP is 1, TERM 15, SEGV 11 and ABRT 6.
    const std::array<SignalCase, 4> cases = {{
        {"HUP", "rc=129"},
        {"TERM", "rc=143"},
        {"SEGV", "rc=139"},
        {"ABRT", "rc=134"},
    }};
    for (const SignalCase& c : cases) {
        // Each signal ends its demo, so each case needs a new pane.
        DemoPane pane({});
        ASSERT_TRUE(pane.waitForText("Enter a name")) << c.signal << ": " << pane.text();
        pane.keys("Enter"); // the field shows the cursor: it must come back visible anyway
        ASSERT_TRUE(pane.waitForText("Your name:")) << c.signal;
        const std::string pid = pane.demoPid();
        ASSERT_FALSE(pid.empty());
        // Sent to the demo alone; the shell around it must live on to record the status and the
        // modes.
        std::system(("kill -" + std::string(c.signal) + " " + pid).c_str());
        expectRestored(pane, c.rc, c.signal);
    }
}

TEST_F(TerminalPane, ClosedTerminalEndsTheProgram) {
    DemoPane pane({});
    ASSERT_TRUE(pane.waitForText("Enter a name")) << pane.text();
    const std::string pid = pane.demoPid();
    ASSERT_FALSE(pid.empty());
    // This takes the script's shell away with the terminal, so no exit status can be waited for;
    // the process itself is watched instead.
    pane.tmux("kill-pane");
    // Signal 0 delivers nothing and only tells whether the process exists; a status other than 0
    // means it is gone.
    const std::string alive = "kill -0 " + pid + " 2>/dev/null";
    EXPECT_TRUE(pane.waitFor([&] { return std::system(alive.c_str()) != 0; }))
        << "the program still runs after its terminal closed";
}

TEST_F(TerminalPane, EightColourTerminalShowsBrightAsBold) {
    DemoPane pane({.term = "screen"});
    ASSERT_TRUE(pane.waitForText(kOpening)) << pane.text();
    // With eight colours there is no 15: bright white becomes white, 7, with bold. In the same way
    // yellow, 11, becomes 3 with bold.
    const PaneCell frame = pane.cell(5, 7); // bright white on blue
    EXPECT_EQ(frame.fg, 7) << cellText(frame);
    EXPECT_EQ(frame.bg, 4) << cellText(frame);
    EXPECT_TRUE(frame.bold) << cellText(frame);
    const PaneCell blinking = pane.cell(25, 60); // blinking yellow on blue: bold brown
    EXPECT_EQ(blinking.fg, 3) << cellText(blinking);
    EXPECT_TRUE(blinking.bold) << cellText(blinking);
    EXPECT_TRUE(blinking.blink) << cellText(blinking);
    // The counterpart: ordinary white must stay without bold, or bright and normal text would look
    // alike.
    const PaneCell shade = pane.cell(4, 1); // white on blue
    EXPECT_EQ(shade.fg, 7) << cellText(shade);
    EXPECT_FALSE(shade.bold) << cellText(shade);
    EXPECT_NE(pane.lines()[24].find("Video mode 3"), std::string::npos);
}

TEST_F(TerminalPane, TerminalWithoutColourRunsAsMonochrome) {
    DemoPane pane({.term = "vt100"});
    ASSERT_TRUE(pane.waitForText(kOpening)) << pane.text();
    // Mode 7 is the PC's monochrome text mode; the other terminals in these tests report mode 3,
    // the colour one.
    EXPECT_TRUE(pane.waitForLine(25, "Video mode 7")) << pane.lines().back();
    // The menu comes after the opening text: black on white, shown reversed.
    EXPECT_TRUE(pane.waitFor([&] { return pane.cell(7, 54).reverse; }));
    const PaneCell item = pane.cell(7, 54);
    EXPECT_TRUE(item.reverse) << cellText(item);
    // No colour may be sent at all, so the cell keeps the terminal's default and reverse alone
    // shows the black on white.
    EXPECT_EQ(item.fg, -1) << cellText(item);
    EXPECT_NE(pane.text().find("◄═"), std::string::npos) << "the glyphs stay";
}

TEST_F(TerminalPane, UnusableTerminalGetsAClearMessage) {
    struct Unusable {
        const char* term;
        const char* message;
    };
    // "dumb" has a terminfo entry but no way to move the cursor, while the second name has no
    // entry at all; hence two different messages.
    const std::array<Unusable, 2> cases = {{
        {"dumb", "the terminal of type \"dumb\" cannot place the cursor"},
        {"no-such-terminal", "cannot use the terminal of type \"no-such-terminal\""},
    }};
    for (const Unusable& c : cases) {
        DemoPane pane({.term = c.term});
        ASSERT_TRUE(pane.waitForExit()) << c.term;
        EXPECT_EQ(pane.exitLine(), "rc=1") << c.term;
        EXPECT_TRUE(pane.waitForText(c.message)) << c.term << ": " << pane.text();
        EXPECT_EQ(pane.modesAfter(), pane.modesBefore()) << c.term;
    }
}

TEST_F(TerminalPane, SmallTerminalWaitsForTheResize) {
    DemoPane pane({.cols = 60, .rows = 20});
    ASSERT_TRUE(pane.waitForText("needs a screen of 80 columns by 25 rows")) << pane.text();
    EXPECT_NE(pane.text().find("60 columns by 20 rows"), std::string::npos) << pane.text();
    // Nothing of the opening screen may be drawn until there is room for it.
    EXPECT_EQ(pane.text().find(kOpening), std::string::npos);
    pane.tmux("resize-window -x 80 -y 25");
    ASSERT_TRUE(pane.waitForText(kOpening)) << pane.text();
    EXPECT_EQ(pane.text().find("needs a screen"), std::string::npos) << pane.text();
    EXPECT_EQ(pane.cell(5, 6).glyph, "◄");

    // Shrunk while the menu waits for a key, and enlarged again: the same picture comes back.
    pane.tmux("resize-window -x 79 -y 25");
    // A single missing column is enough to bring the message back.
    ASSERT_TRUE(pane.waitForText("79 columns by 25 rows")) << pane.text();
    pane.keys("Down"); // not taken while the screen is too small
    pane.tmux("resize-window -x 100 -y 30");
    ASSERT_TRUE(pane.waitForText(kOpening)) << pane.text();
    EXPECT_EQ(pane.cell(5, 6).glyph, "◄");
    // Row 6 still being marked shows that the Down sent meanwhile was neither obeyed nor kept for
    // later.
    EXPECT_TRUE(pane.waitFor([&] { return pane.cell(6, 54).bg == 1; }))
        << "the bar stays on the first item";
    // On the larger terminal the picture keeps its 80 columns at the left edge, so the top right
    // corner stays at column 80.
    EXPECT_EQ(pane.cell(1, 80).glyph, "╗");
    for (int col = 81; col <= 100; ++col) {
        const std::string g = pane.cell(1, col).glyph;
        // A captured line may end early or be filled with spaces; cell() gives an empty glyph for
        // the first, and both count as blank.
        EXPECT_TRUE(g.empty() || g == " ") << "beyond column 80 the terminal stays blank: " << col;
    }
    // Quits only from row 6: had the Down counted, Up would land on the first item and Enter would
    // open the name field.
    pane.keys("Up Enter");
    expectRestored(pane, "rc=0", "quit after the resize");
}

} // namespace
