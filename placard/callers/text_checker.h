// The warnings of placard check: what callers will not see in a bulletin text as the SysOp
// meant it, line by line.
#pragma once

#include <optional>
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

// Checks a text line by line, holding nothing of the lines already seen.
class TextChecker {
public:
    explicit TextChecker(CheckOptions options) : options_(std::move(options)) {}

    // The warnings of the next line (as read, without its line end), appended to `out`.
    void line(std::string_view bytes, std::vector<CheckWarning>& out);

    // What only the whole text tells, once every line has been seen: a text saved as UTF-8,
    // named at its first UTF-8 line.
    std::optional<CheckWarning> finish() const;

private:
    CheckOptions options_;
    long lines_ = 0;
    long firstUtf8_ = 0;
    long utf8Lines_ = 0;
    bool notUtf8_ = false;
    std::string decoded_;
};

} // namespace placard::callers
