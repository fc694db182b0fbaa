#include "platform/visible_text.h"

#include <gtest/gtest.h>

namespace {

TEST(VisibleText, ControlCharactersOfNamesAreShownNotSent) {
    struct Case {
        std::string name;
        std::string shown;
    };
    const Case cases[] = {
        {"BULL.TXT", "BULL.TXT"},
        {"\x1b[2J.TXT", "^[[2J.TXT"}, // clears the screen if sent
        {"\x1b]0;owned\x07", "^[]0;owned^G"},
        {"A\rB\nC\tD\bE", "A^MB^JC^ID^HE"},
        {std::string("NUL\0X", 5), "NUL^@X"},
        {"DEL\x7f", "DEL^?"},
        {"\x1f\x1c", "^_^\\"},
        {"\xC2\x9B"
         "2J",
         "\\u009B2J"}, // the one-character CSI, as UTF-8
        {"\x9B"
         "2J",
         "\\x9B2J"},                                              // and as a raw byte
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"}, // UTF-8 stays
        {"\xC3", "\\xC3"},                                        // a cut character
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                      // a surrogate
        // Long runs, copied sixteen bytes at a time, with what is shown at a block's edges.
        {std::string(15, 'a') + "\x1b" + std::string(16, 'b') + "\x7f" + std::string(33, 'c') +
             "\x9B",
         std::string(15, 'a') + "^[" + std::string(16, 'b') + "^?" + std::string(33, 'c') +
             "\\x9B"},
        {std::string(40, 'x') + "\xC3\xA9", std::string(40, 'x') + "\xC3\xA9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::visibleText(c.name), c.shown) << c.shown;
    }
}

} // namespace
