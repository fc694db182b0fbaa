// The warnings of placard check: what callers will not see in a bulletin text as the SysOp
// meant it, line by line.
#pragma once

#include "platform/input_file.h"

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
    // `fullBytes`, when larger than `bytes`, is the length of a line that was read only in
    // part (see bytesToRead): its cut is then reported by that length.
    void line(std::string_view bytes, std::vector<CheckWarning>& out, std::size_t fullBytes = 0);

    // Reads `text` on to the next line that the checks have to look at and appends that
    // line's warnings to `out`; false at the end of the text. The lines before it, which fit
    // and hold nothing that any check looks at, are passed over in one scan.
    bool nextLine(platform::InputFile& text, std::vector<CheckWarning>& out);

    // How much of a line the checks need: the width, what a cut is quoted by and a code split
    // by the cut. The rest of a longer line is never shown to callers.
    std::size_t bytesToRead() const;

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
    std::string spare_;
};

} // namespace placard::callers
