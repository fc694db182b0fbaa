// A real terminal for tests: a program runs in a tmux pane of a server of its own, keys go in
// by `send-keys`, the screen comes back by `capture-pane` (text, and with -e the colours). A
// shell around the program notes the terminal modes before and after it, its process id and
// its exit status, and stays, so a test can see what the program left behind.
#pragma once

#include "tests/support/run_program.h"

#include <algorithm>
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

namespace testing_support {

inline bool tmuxInstalled() {
    return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

// One screen cell as tmux holds it. Colours are ANSI numbers (8..15 bright), -1 the default.
struct PaneCell {
    std::string glyph;
    int fg = -1;
    int bg = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool acs = false; // the glyph is a letter of the terminal's line-drawing set
};

inline std::string cellText(const PaneCell& c) {
    return "'" + c.glyph + "' fg " + std::to_string(c.fg) + " bg " + std::to_string(c.bg) +
           (c.bold ? " bold" : "") + (c.blink ? " blink" : "") + (c.reverse ? " reverse" : "") +
           (c.acs ? " acs" : "");
}

using PaneCells = std::vector<std::vector<PaneCell>>;

// How a cell looks: a blank's foreground does not show (the backends draw blanks with the pen
// of the text beside them), so it does not count.
inline std::string looks(PaneCell c) {
    if (c.glyph == " " && !c.reverse) {
        c.fg = -1;
        c.bold = false;
    }
    return cellText(c);
}

// The screens cell for cell alike, glyphs and looks.
inline bool sameCells(const PaneCells& a, const PaneCells& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                          [](const auto& p, const auto& q) { return looks(p) == looks(q); });
    });
}

// Where two screens differ, for a failure's message.
inline std::string differences(const PaneCells& a, const PaneCells& b) {
    std::string out;
    for (std::size_t r = 0; r < std::max(a.size(), b.size()); ++r) {
        const std::size_t wa = r < a.size() ? a[r].size() : 0;
        const std::size_t wb = r < b.size() ? b[r].size() : 0;
        for (std::size_t c = 0; c < std::max(wa, wb); ++c) {
            const std::string x = c < wa ? looks(a[r][c]) : "none";
            const std::string y = c < wb ? looks(b[r][c]) : "none";
            if (x != y && out.size() < 2000) {
                out += "row " + std::to_string(r + 1) + " column " + std::to_string(c + 1) + ": " +
                       x + " / " + y + "\n";
            }
        }
    }
    return out;
}

// What a pane shows: its cells, and the cursor ("1 5,34": shown, at its 0-based row and
// column; "hidden").
struct PaneScreen {
    PaneCells cells;
    std::string cursor;
};

inline bool sameScreens(const PaneScreen& a, const PaneScreen& b) {
    return a.cursor == b.cursor && sameCells(a.cells, b.cells);
}

inline std::string differences(const PaneScreen& a, const PaneScreen& b) {
    std::string out = differences(a.cells, b.cells);
    if (a.cursor != b.cursor) {
        out += "cursor " + a.cursor + " / " + b.cursor + "\n";
    }
    return out;
}

inline void applySgr(PaneCell& state, const std::string& params) {
    std::vector<int> p;
    std::stringstream ss(params);
    std::string item;
    while (std::getline(ss, item, ';')) {
        p.push_back(item.empty() ? 0 : std::atoi(item.c_str()));
    }
    if (p.empty()) {
        p.push_back(0);
    }
    for (std::size_t i = 0; i < p.size(); ++i) {
        const int v = p[i];
        if (v == 0) {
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
            state.fg = v - 90 + 8;
        } else if (v >= 100 && v <= 107) {
            state.bg = v - 100 + 8;
        } else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
            (v == 38 ? state.fg : state.bg) = p[i + 2];
            i += 2;
        }
    }
}

// The pane's cells from `capture-pane -e -p -N`: tmux sends only the changes of style, and the
// style carries on from one line to the next.
inline std::vector<std::vector<PaneCell>> parseCapture(const std::string& text) {
    std::vector<std::vector<PaneCell>> rows(1);
    PaneCell state;
    bool acs = false; // shifted out to the line-drawing set (SO, or ESC ( 0), until SI
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == 0x0E || b == 0x0F) {
            acs = b == 0x0E;
            ++i;
        } else if (b == 0x1B && i + 2 < text.size() && text[i + 1] == '(') {
            acs = text[i + 2] == '0';
            i += 3;
        } else if (b == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
            const std::size_t end = text.find_first_of("ABCDEFGHJKSTfmsu", i + 2);
            if (end == std::string::npos) {
                break;
            }
            if (text[end] == 'm') {
                applySgr(state, text.substr(i + 2, end - i - 2));
            }
            i = end + 1;
        } else if (b == '\n') {
            rows.emplace_back();
            ++i;
        } else {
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
            cell.acs = acs;
            rows.back().push_back(cell);
            i += len;
        }
    }
    return rows;
}

struct PaneOptions {
    std::string term = "tmux-256color";
    int cols = 80;
    int rows = 25;
    // The folder the program runs in; empty: the test's own.
    std::string workDir{};
    // LANG and LC_ALL of the program.
    std::string locale = "C.UTF-8";
};

class TmuxPane {
public:
    // `command`: the program and its arguments as shell words (quote what needs it).
    TmuxPane(const std::string& command, const PaneOptions& o = {}) {
        std::string tmpl = "/tmp/tmux_pane_XXXXXX";
        if (::mkdtemp(tmpl.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        dir_ = tmpl;
        socket_ = dir_ + "/tmux.sock";
        const std::string script = dir_ + "/pane.sh";
        {
            std::ofstream s(script);
            s << "d=" << shellQuoted(dir_) << "\n"
              << "trap : INT\n" // the shell outlives a Ctrl+C meant for the program
              << "printf 'BEFORE\\n'\n"
              << "stty -g > \"$d/modes.before\"\n";
            if (!o.workDir.empty()) {
                s << "cd " << shellQuoted(o.workDir) << "\n";
            }
            s << "bash -c 'echo $$ > \"$0/pid\"; exec \"$@\"' \"$d\" " << command
              << "\n"
              // The modes are written before the status, which tells a test the run is over.
              << "rc=$?\n"
              << "stty -g > \"$d/modes.after\"\n"
              << "echo \"rc=$rc\" > \"$d/rc\"\n"
              << "printf 'AFTER\\n'\n"
              << "exec sleep 600\n";
        }
        const std::string shell = "env -u PLACARD_DRIVES TERM=" + o.term + " LANG=" + o.locale +
                                  " LC_ALL=" + o.locale + " bash --norc --noprofile " +
                                  shellQuoted(script);
        tmux("-f /dev/null new-session -d -x " + std::to_string(o.cols) + " -y " +
             std::to_string(o.rows) + " " + shellQuoted(shell));
    }
    ~TmuxPane() {
        tmux("kill-server");
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TmuxPane(const TmuxPane&) = delete;
    TmuxPane& operator=(const TmuxPane&) = delete;

    std::string tmux(const std::string& args) const {
        // A server of its own even when the tests themselves run inside tmux.
        const std::string cmd =
            "env -u TMUX tmux -S " + shellQuoted(socket_) + " " + args + " 2>/dev/null";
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

    // The terminal's size changes, as when its window is dragged.
    void resize(int cols, int rows) const {
        tmux("resize-window -x " + std::to_string(cols) + " -y " + std::to_string(rows));
    }

    // Keys by tmux's names ("Down Enter", "C-End").
    void keys(const std::string& tmuxKeys) const { tmux("send-keys " + tmuxKeys); }
    // Text typed as it stands.
    void typed(const std::string& text) const { tmux("send-keys -l " + shellQuoted(text)); }

    std::string text() const { return tmux("capture-pane -p -N"); }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::stringstream ss(text());
        std::string line;
        while (std::getline(ss, line)) {
            out.push_back(line);
        }
        return out;
    }
    std::vector<std::vector<PaneCell>> cells() const {
        return parseCapture(tmux("capture-pane -p -e -N"));
    }
    // 1-based, as the PC counts.
    PaneCell cell(int row, int col) const {
        const auto all = cells();
        const auto r = static_cast<std::size_t>(row - 1);
        const auto c = static_cast<std::size_t>(col - 1);
        if (r >= all.size() || c >= all[r].size()) {
            return {};
        }
        return all[r][c];
    }
    // A hidden cursor stands wherever the terminal's last move left it: its place is no matter.
    PaneScreen screen() const {
        const std::string cursor = format("#{cursor_flag} #{cursor_y},#{cursor_x}");
        return {cells(), cursor.starts_with("1") ? cursor : "hidden"};
    }
    // The picture as the program sends it whole, for a pane of `cols` x `rows` that shows an
    // 80 x 25 picture in its middle, its first cell not blank: the pane is made two cells
    // wider and higher, so that the picture moves a cell down and right and its first cell's
    // place goes blank, then sized back, and the first cell is waited for where it belongs.
    // (tmux itself shifts what a pane shows when it loses rows, but never to the right.)
    // Empty cells when the program did not draw it again in time.
    PaneScreen redrawn(int cols, int rows) const {
        const int top = std::max(rows - 25, 0) / 2 + 1;
        const int left = std::max(cols - 80, 0) / 2 + 1;
        const auto firstCellBlank = [&] {
            const PaneCell c = cell(top, left);
            return (c.glyph.empty() || c.glyph == " ") && c.bg == -1 && !c.reverse;
        };
        resize(cols + 2, rows + 2);
        if (!waitFor(firstCellBlank)) {
            return {};
        }
        resize(cols, rows);
        if (!waitFor([&] { return !firstCellBlank(); })) {
            return {};
        }
        return settledScreen();
    }
    // The screen once two looks a moment apart find it alike: the program has sent it all.
    PaneScreen settledScreen() const {
        PaneScreen last;
        (void)waitFor([&] {
            PaneScreen now = screen();
            const bool settled = sameScreens(now, last);
            last = std::move(now);
            return settled;
        });
        return last;
    }

    // A tmux format of the pane ("#{cursor_flag}").
    std::string format(const std::string& f) const {
        return trimmed(tmux("display-message -p " + shellQuoted(f)));
    }

    // Waits are bounded: five seconds unless told.
    bool waitFor(const std::function<bool()>& done,
                 std::chrono::milliseconds limit = std::chrono::seconds(5)) const {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        return done();
    }
    bool waitForText(const std::string& s) const {
        return waitFor([&] { return text().find(s) != std::string::npos; });
    }
    bool waitForLine(int row, const std::string& s) const {
        return waitFor([&] {
            const auto l = lines();
            return static_cast<int>(l.size()) >= row &&
                   l[static_cast<std::size_t>(row - 1)].find(s) != std::string::npos;
        });
    }
    bool exited() const { return !readFile(dir_ + "/rc").empty(); }
    bool waitForExit() const {
        return waitFor([&] { return exited(); });
    }
    // "rc=N" once the program has ended.
    std::string exitLine() const { return trimmed(readFile(dir_ + "/rc")); }
    std::string pid() const { return trimmed(readFile(dir_ + "/pid")); }
    std::string modesBefore() const { return readFile(dir_ + "/modes.before"); }
    std::string modesAfter() const { return readFile(dir_ + "/modes.after"); }

private:
    static std::string trimmed(std::string s) {
        while (!s.empty() && s.back() == '\n') {
            s.pop_back();
        }
        return s;
    }

    std::string dir_;
    std::string socket_;
};

} // namespace testing_support
