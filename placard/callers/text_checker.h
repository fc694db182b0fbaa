// The warnings of placard check: what callers will not see in a bulletin text as the SysOp
// meant it, line by line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace placard::callers {

struct CheckOptions {
    std::size_t width = 79;  // the text width that fitting cuts to
    std::string widthOwner;  // "the style Single", for the messages
    bool decodeUtf8 = false; // the text is converted from UTF-8 before fitting
};

struct CheckWarning {
    long line = 0;       // 1-based
    std::string message; // UTF-8
};

// The warnings for a text file's lines (as read, without line ends).
std::vector<CheckWarning> checkText(const std::vector<std::string>& lines,
                                    const CheckOptions& options);

} // namespace placard::callers
