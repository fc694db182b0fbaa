// The warnings of placard check: what callers will not see in a bulletin text as the SysOp
// meant it, line by line.
#pragma once

#include "placard/callers/display_codes.h"
#include "platform/input_file.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace placard::callers {

struct CheckOptions {
    std::size_t width = 79;  // the text width that fitting cuts to
    std::string widthOwner;  // "the style Single", for the messages; empty: no style named
    bool decodeUtf8 = false; // the text is converted from UTF-8 before fitting
    // --text-encoding auto: decodeUtf8 is decided at the first line with a byte past ASCII
    // (nextLine only), as generate decides it.
    bool decideEncoding = false;
    bool wrap = false; // --wrap: long lines are broken, codes take no column, tabs are blanks
};

// What a warning is about, for a report that counts them by kind.
enum class WarningKind {
    Cut,         // a line longer than the width
    Unmapped,    // a UTF-8 character without a CP437 form
    Code,        // a code this system's BBS reads: a colour code, "@CLS@", "@PAUSE@"
    OtherColour, // the "@X" and pipe colour codes of other packages
    PackageCode, // a code a BBS package fills when it shows the file
    Tab,
    Control, // ESC, Ctrl-A, BEL and the other control bytes
    Utf8,    // the text as a whole was saved as UTF-8
};

struct CheckWarning {
    long line = 0;       // 1-based
    std::string message; // UTF-8
    WarningKind kind = WarningKind::Cut;
};

// Where the warnings go as they are found. The message stands only for the call: a text
// with a code on every line costs no allocation for each of its warnings. `printable`: the
// message is printable ASCII only, so it needs no making visible to be echoed.
class WarningSink {
public:
    virtual void warning(long line, WarningKind kind, std::string_view message, bool printable) = 0;
    // The warning about a place, "column N: " + `words`, with '"' + `quoted` before the words
    // when a code is quoted (the words close the quote); both are printable ASCII. A sink may
    // write it where it goes without putting it together first; this one puts it together on
    // the stack for warning().
    virtual void placeWarning(long line, WarningKind kind, std::size_t zeroBased,
                              std::string_view quoted, std::string_view words);

protected:
    ~WarningSink() = default;
};

// Warnings kept in a list.
class WarningList final : public WarningSink {
public:
    explicit WarningList(std::vector<CheckWarning>& out) : out_(out) {}
    void warning(long line, WarningKind kind, std::string_view message,
                 bool /*printable*/) override {
        out_.push_back({line, std::string(message), kind});
    }

private:
    std::vector<CheckWarning>& out_;
};

// Checks a text line by line, holding nothing of the lines already seen.
class TextChecker {
public:
    explicit TextChecker(CheckOptions options) : options_(std::move(options)) {}

    // The warnings of the next line (as read, without its line end), sent to `out`.
    // `fullBytes`, when larger than `bytes`, is the length of a line that was read only in
    // part (see bytesToRead): its cut is then reported by that length.
    void line(std::string_view bytes, WarningSink& out, std::size_t fullBytes = 0);
    void line(std::string_view bytes, std::vector<CheckWarning>& out, std::size_t fullBytes = 0) {
        WarningList list(out);
        line(bytes, list, fullBytes);
    }

    // Reads `text` on to the next line that the checks have to look at and sends that line's
    // warnings to `out`; false at the end of the text. The lines before it, which fit and
    // hold nothing that any check looks at, are passed over in one scan.
    bool nextLine(platform::InputFile& text, WarningSink& out);
    bool nextLine(platform::InputFile& text, std::vector<CheckWarning>& out) {
        WarningList list(out);
        return nextLine(text, list);
    }

    // How much of a line the checks need: the width, what a cut is quoted by and a code split
    // by the cut. The rest of a longer line is never shown to callers.
    std::size_t bytesToRead() const;

    // What only the whole text tells, once every line has been seen: a text saved as UTF-8,
    // named at its first UTF-8 line.
    std::optional<CheckWarning> finish() const;

    // For a reader that hands over only some lines (generate's watch): the next `lines` lines
    // hold nothing to warn about.
    void passOver(long lines) { lines_ += lines; }
    // From the next line on the text is UTF-8, converted before fitting.
    void readAsUtf8() {
        options_.decodeUtf8 = true;
        options_.decideEncoding = false;
    }
    // The line at which decideEncoding found the text to be UTF-8; 0 when it did not.
    long readUtf8From() const { return utf8From_; }

private:
    // The lines with codes and nothing else to warn about, passed over with the plain ones:
    // a line's codes are gathered as the scan meets them and warned about at its end.
    bool takeMark(const char* p, const char* lineStart, const char* bufferEnd);
    void warnGathered(long line, WarningSink& out);

    CheckOptions options_;
    long lines_ = 0;
    long utf8From_ = 0;
    long firstUtf8_ = 0;
    long utf8Lines_ = 0;
    bool notUtf8_ = false;
    std::string decoded_;
    std::string spare_;
    std::string message_; // the warning being put together, its room kept from line to line
    // The codes gathered of the line at gatheredLine_, and where the next one may begin.
    static constexpr std::size_t kMostGathered = 8;
    Token gathered_[kMostGathered];
    std::size_t gatheredCount_ = 0;
    const char* gatheredLine_ = nullptr;
    const char* nextCode_ = nullptr;
};

} // namespace placard::callers
