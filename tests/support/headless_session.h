// A full-screen program run headless in a private folder, as placard's and framesmith's screen
// tests run it: the folder, a screen that takes a picture on F10, the reads of both, and where a
// centred text starts.
#pragma once

#include "platform/headless/headless_backend.h"
#include "platform/scan_codes.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// Where WindowCenter and the menus start a text of `length` between two columns: the middle,
// truncated, less half the length, truncated.
constexpr int centred(int leftCol, int rightCol, int length) {
    return (leftCol + rightCol) / 2 - length / 2;
}

// placard's first key dismisses the opening windows; the wait keeps the next key from being
// taken as a second key already typed.
inline constexpr std::string_view kDismiss = "x{wait}";

// F10 does nothing in either program's dialogues (a field beeps at it): a test takes a picture
// of the screen with it, and may hang an action on it (a file that vanishes between two
// questions).
class ActingBackend : public platform::HeadlessBackend {
public:
    std::function<void()> onF10;
    std::vector<platform::CellGrid> snapshots;

    int readKey(int timeoutMs) override {
        const int key = HeadlessBackend::readKey(timeoutMs);
        if (key == platform::kExtendedKey + platform::scan::F10) {
            snapshots.push_back(cells());
            if (onF10) {
                onF10();
            }
        }
        return key;
    }
    // `width` bytes of a row of snapshot `i` from `col`.
    std::string snap(std::size_t i, int row, int col = 1, int width = 80) const {
        std::string out;
        for (int c = col; c < col + width; ++c) {
            out.push_back(static_cast<char>(
                snapshots.at(i)[static_cast<std::size_t>((row - 1) * 80 + c - 1)].ch));
        }
        return out;
    }
};

// The folder and the screen a program's context is made from; each program's fixture adds
// its context and its run.
class HeadlessSession : public ::testing::Test {
protected:
    // `width` characters of a row of the screen from `col`.
    std::string text(int row, int col = 1, int width = 80) const {
        return screen.text(row, col, width);
    }

    void given(const std::string& name, std::string_view bytes) const {
        writeFile(dir / name, bytes);
    }
    std::string file(const std::string& name) const { return readFile(dir / name); }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir / name); }

    // True when some presented picture held `bytes` at (row, col) (needs keepFrames).
    bool shown(int row, int col, std::string_view bytes) const {
        for (const platform::CellGrid& f : screen.frames()) {
            bool all = true;
            for (std::size_t i = 0; i < bytes.size() && all; ++i) {
                all = f[static_cast<std::size_t>((row - 1) * 80 + col - 1) + i].ch ==
                      static_cast<std::uint8_t>(bytes[i]);
            }
            if (all) {
                return true;
            }
        }
        return false;
    }
    bool shownAnywhere(std::string_view bytes) const {
        for (const platform::CellGrid& f : screen.frames()) {
            for (int r = 0; r < 25; ++r) {
                std::string row;
                for (int c = 0; c < 80; ++c) {
                    row.push_back(static_cast<char>(f[static_cast<std::size_t>(r * 80 + c)].ch));
                }
                if (row.find(bytes) != std::string::npos) {
                    return true;
                }
            }
        }
        return false;
    }

    TempDir dir;
    ActingBackend screen;
};

} // namespace testing_support
