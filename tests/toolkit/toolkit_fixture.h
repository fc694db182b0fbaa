// A toolkit over the headless backend, with the screen read back as presented.
#pragma once

#include "platform/headless/headless_backend.h"
#include "tests/support/test_support.h"
#include "toolkit/toolkit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace toolkit_tests {

using testing_support::ch;
using testing_support::rep;
using testing_support::sp;

// n cells of one attribute, for comparing with HeadlessBackend::attrs.
inline std::vector<std::uint8_t> attrRun(int attr, int n) {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(n), static_cast<std::uint8_t>(attr));
}

class ToolkitTest : public ::testing::Test {
protected:
    explicit ToolkitTest(const toolkit::Profile& profile = toolkit::kPlacardProfile)
        : tk(screen, profile) {}

    // A screen where every cell differs from its neighbours, so a restore that is off by a
    // cell or loses an attribute shows.
    void fillPattern() {
        for (int i = 0; i < platform::kScreenRows * platform::kScreenCols; ++i) {
            tk.pc.setCell(i, platform::Cell{static_cast<std::uint8_t>('A' + i % 26),
                                            static_cast<std::uint8_t>(1 + i % 250)});
        }
        tk.pc.presentNow();
    }

    // Runs `f`, expecting it to stop at a key wait because the script ran out.
    template <typename F> void runUntilInputEnds(F&& f) {
        EXPECT_THROW(f(), platform::InputClosed);
    }

    std::string bytes(int row, int col, int width) const { return screen.bytes(row, col, width); }
    std::vector<std::uint8_t> attrs(int row, int col, int width) const {
        return screen.attrs(row, col, width);
    }

    platform::HeadlessBackend screen;
    toolkit::Toolkit tk;
};

} // namespace toolkit_tests
