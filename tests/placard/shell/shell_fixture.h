// placard's full-screen program over the headless backend in a private directory, with the
// expected screen painted from coordinates, texts and colours.
#pragma once

#include "placard/settings/settings_files.h"
#include "placard/shell/shell.h"
#include "platform/child_program.h"
#include "platform/headless/headless_backend.h"
#include "tests/support/headless_session.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace shell_tests {

using testing_support::ch;
using testing_support::crlfJoin;
using testing_support::kDismiss;
using testing_support::rep;
using testing_support::sp;

constexpr int attr(int fg, int bg) {
    return fg + 16 * bg + (fg > 15 ? 112 : 0);
}

// A screen picture built the way the program is described: cells, frames and shadows.
class Picture {
public:
    Picture() { cells_.fill({' ', 0x07}); }

    Picture& fill(int row, int col, int rows, int cols, char c, int a) {
        for (int r = row; r < row + rows; ++r) {
            for (int k = col; k < col + cols; ++k) {
                at(r, k) = {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(a)};
            }
        }
        return *this;
    }
    Picture& text(int row, int col, std::string_view s, int a) {
        for (std::size_t i = 0; i < s.size(); ++i) {
            at(row, col + static_cast<int>(i)) = {static_cast<std::uint8_t>(s[i]),
                                                  static_cast<std::uint8_t>(a)};
        }
        return *this;
    }
    // Text centred between two columns: from (left + right) / 2 - length / 2.
    Picture& centred(int row, int left, int right, std::string_view s, int a) {
        return text(row, testing_support::centred(left, right, static_cast<int>(s.size())), s, a);
    }
    // Frame types 1 single, 2 double, 3 double sides, 4 double lines, 5 double with a pointer;
    // blank inside.
    Picture& frame(int row, int col, int height, int width, int a, int type) {
        static constexpr std::array<std::array<int, 8>, 5> kSets = {{
            {218, 196, 191, 179, 179, 192, 196, 217},
            {201, 205, 187, 186, 186, 200, 205, 188},
            {214, 196, 183, 186, 186, 211, 196, 189},
            {213, 205, 184, 179, 179, 212, 205, 190},
            {17, 205, 187, 186, 186, 200, 205, 188},
        }};
        const auto& s = kSets[static_cast<std::size_t>(type - 1)];
        const auto c = [](int code) { return static_cast<char>(code); };
        fill(row, col, height, width, ' ', a);
        fill(row, col, 1, 1, c(s[0]), a).fill(row, col + 1, 1, width - 2, c(s[1]), a);
        fill(row, col + width - 1, 1, 1, c(s[2]), a);
        fill(row + 1, col, height - 2, 1, c(s[3]), a);
        fill(row + 1, col + width - 1, height - 2, 1, c(s[4]), a);
        fill(row + height - 1, col, 1, 1, c(s[5]), a);
        fill(row + height - 1, col + 1, 1, width - 2, c(s[6]), a);
        fill(row + height - 1, col + width - 1, 1, 1, c(s[7]), a);
        return *this;
    }
    // A window as the program opens it: frame, then the black shadow (1 left, 2 right).
    Picture& window(int row, int col, int height, int width, int a, int type, int shadow) {
        frame(row, col, height, width, a, type);
        if (shadow == 1) {
            fill(row + 1, col - 2, height - 1, 2, ' ', 0)
                .fill(row + height, col - 2, 1, width, ' ', 0);
        } else if (shadow == 2) {
            fill(row + 1, col + width, height - 1, 2, ' ', 0);
            fill(row + height, col + 2, 1, width, ' ', 0);
        }
        return *this;
    }
    // A window line centred as the program centres it: between col and col + width.
    Picture& windowLine(int row, int col, int width, std::string_view s, int a) {
        return centred(row, col, col + width, s, a);
    }

    platform::Cell& at(int row, int col) {
        return cells_[static_cast<std::size_t>((row - 1) * 80 + (col - 1))];
    }
    const platform::Cell& at(int row, int col) const {
        return cells_[static_cast<std::size_t>((row - 1) * 80 + (col - 1))];
    }

private:
    platform::CellGrid cells_{};
};

// "glyphs" and attributes of a row part as text, for failure messages.
inline std::string describe(const platform::HeadlessBackend& s, int row, int col, int width) {
    std::string out = s.text(row, col, width) + "\n";
    char hex[4];
    for (std::uint8_t a : s.attrs(row, col, width)) {
        (void)std::snprintf(hex, sizeof hex, "%02X ", a);
        out += hex;
    }
    return out;
}

class ShellTest : public testing_support::HeadlessSession {
protected:
    ShellTest() {
        ctx.tk.pc.animateWindows = false;
        screen.keepFrames = true;
    }

    // Runs the program on `keys`: true when it ended through the quit confirmation, false
    // when the keys ran out first.
    bool run(std::string_view keys) {
        screen.type(keys);
        try {
            return placard::shell::runPlacard(ctx) == 0;
        } catch (const platform::InputClosed&) {
            return false;
        }
    }

    // The five files as a first run writes them.
    std::string defaults(placard::SettingsFile f) const { return placard::defaultFileContent(f); }

    // Rows from..to of the screen against the picture, cell by cell; the first differing row
    // is shown as glyphs and attributes.
    void expectRows(const Picture& want, int from, int to, int col = 1, int width = 80) const {
        for (int r = from; r <= to; ++r) {
            for (int c = col; c < col + width; ++c) {
                if (screen.at(r, c) != want.at(r, c)) {
                    ADD_FAILURE() << "row " << r << " differs from column " << c << " (want '"
                                  << static_cast<int>(want.at(r, c).ch) << "' attr " << std::hex
                                  << static_cast<int>(want.at(r, c).attr) << ", got '" << std::dec
                                  << static_cast<int>(screen.at(r, c).ch) << "' attr " << std::hex
                                  << static_cast<int>(screen.at(r, c).attr) << std::dec << ")\n"
                                  << describe(screen, r, col, width);
                    break;
                }
            }
        }
    }
    void expectScreen(const Picture& want) const { expectRows(want, 1, 25); }

    // The pictures were presented in this order, each whole (needs keepFrames). Every wait
    // for a key presents first, so each waiting screen is among the frames.
    void expectSequence(const std::vector<Picture>& wanted) const {
        std::size_t at = 0;
        const auto& frames = screen.frames();
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            while (at < frames.size() && !same(frames[at], wanted[i])) {
                ++at;
            }
            if (at == frames.size()) {
                ADD_FAILURE() << "picture " << i + 1 << " of " << wanted.size()
                              << " never shown in that order";
                return;
            }
        }
    }
    static bool same(const platform::CellGrid& frame, const Picture& want) {
        for (int r = 1; r <= 25; ++r) {
            for (int c = 1; c <= 80; ++c) {
                if (frame[static_cast<std::size_t>((r - 1) * 80 + c - 1)] != want.at(r, c)) {
                    return false;
                }
            }
        }
        return true;
    }

public:
    // The main screen with the menu bar, before any window: cyan background, the bar's frame,
    // the bar texts, row 24 and the bottom row with the help hint and the maker line.
    static Picture mainScreen() {
        Picture p;
        p.fill(1, 1, 25, 80, ' ', attr(15, 3));
        p.frame(1, 1, 3, 80, attr(15, 1), 2);
        for (const auto& [text, col] : {std::pair{"Config", 3},
                                        {"Colors", 17},
                                        {"Banner", 32},
                                        {"Bulletin", 46},
                                        {"Generate", 60},
                                        {"Quit", 75}}) {
            p.text(2, col, text, attr(14, 1));
        }
        p.fill(24, 1, 2, 80, ' ', attr(15, 1));
        p.text(25, 1, "F1 = Help", attr(14, 1));
        zoomed(p, 25, " -== Orrin Labs ==-", attr(14, 1));
        // The bar's frame is drawn next, and its box drawer first prints a blank at the
        // cursor, which the unfolding text left after its last column.
        p.text(25, 50, " ", attr(14, 1));
        return p;
    }

    // A text unfolded on a row of 80 columns: padded to an even length, it ends up from
    // column 40 - length / 2.
    // The field editor's "INS"/"OVR" at row 25, column 76 stays after a field, in the field's
    // colours.
    static Picture& indicator(Picture& p, const char* mode, int a) {
        return p.text(25, 76, mode, a);
    }

    static Picture& zoomed(Picture& p, int row, std::string text, int a) {
        if (text.size() % 2 != 0) {
            text += ' ';
        }
        return p.text(row, 40 - static_cast<int>(text.size()) / 2, text, a);
    }

    // The colour-settings window of the main loop with the default samples.
    static Picture& colourWindow(Picture& p, int frameAttr = attr(15, 0), int frameType = 2) {
        p.frame(17, 1, 7, 80, frameAttr, frameType);
        p.centred(17, 1, 80, "[ Current Color Settings ]", frameAttr);
        const std::array<std::pair<const char*, int>, 5> samples = {
            {{"BBS Name Color", attr(15, 1)},
             {"Banner Color", attr(14, 4)},
             {"Bulletin Color", attr(14, 0)},
             {"Footer Color", attr(14, 5)},
             {"Frame  Color", attr(15, 2)}}};
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const int row = 18 + static_cast<int>(i);
            p.fill(row, 2, 1, 78, ' ', samples[i].second);
            p.text(row, 34, samples[i].first, samples[i].second);
        }
        return p;
    }

    // The main menu waiting on position pos (1..6) with the default colours.
    static Picture menuWaiting(int pos) {
        struct Box {
            int col, width;
            const char* text;
            const char* status;
        };
        static constexpr std::array<Box, 6> kBoxes = {{
            {2, 8, "CONFIG", "Configure Menu, DOS Shell, Directory options."},
            {16, 8, "COLORS", "Use this option to select the colors for your bulletin file."},
            {30, 10, "BANNER", "Here you can set the banner of your choice."},
            {45, 10, "BULLETIN", "This option allows you to enter your bulletin info."},
            {59, 10, "GENERATE", "This will generate your bulletin file."},
            {74, 6, "QUIT", "This option will return you to your operating system."},
        }};
        const Box& b = kBoxes[static_cast<std::size_t>(pos - 1)];
        Picture p = mainScreen();
        colourWindow(p);
        p.frame(1, b.col, 3, b.width, attr(15, 5), 1);
        p.windowLine(2, b.col, b.width, b.text, attr(15, 5));
        p.fill(24, 1, 1, 80, ' ', attr(14, 1));
        zoomed(p, 24, b.status, attr(14, 1));
        return p;
    }

protected:
    platform::RecordingChildProgram children;
    placard::shell::ShellContext ctx{screen, children, platform::DosFs(dir.path())};
};

} // namespace shell_tests
