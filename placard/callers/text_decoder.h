// Bulletin texts saved as UTF-8, as many of today's editors save them, turned into the CP437
// bytes the display file needs.
#pragma once

#include "placard/engine/generation_driver.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace placard::callers {

// A character of a line that code page 437 cannot hold (or a byte that is not UTF-8).
struct Unmapped {
    std::size_t column = 0; // 1-based, in characters of the decoded line
    char32_t character = 0; // the character; for a byte that is not UTF-8, the byte
    bool invalidByte = false;
};

// The CP437 form of a UTF-8 line: every character with a CP437 form becomes its byte, every
// other one "?"; a byte-order mark at the very start is dropped.
std::string utf8ToCp437(std::string_view utf8, std::vector<Unmapped>& unmapped, bool firstLine);

// "U+20AC (€) has no CP437 form" or "byte 0xC3 is not UTF-8".
std::string describeUnmapped(const Unmapped& u);

// True when the bytes hold at least one multi-byte UTF-8 character (or a byte-order mark) and
// every byte from 128 up belongs to a well-formed UTF-8 character.
bool looksLikeUtf8(std::string_view bytes);

// The decoder for generate --text-encoding utf-8: converts each line and reports the characters
// that became "?" on `report`, one message per line: how many, and the first few of them.
class Utf8TextDecoder final : public TextDecoder {
public:
    static constexpr std::size_t kShownPerLine = 3;

    Utf8TextDecoder(std::ostream& report, std::string textName)
        : report_(report), textName_(std::move(textName)) {}
    // A character takes up to 4 bytes, and the first line may begin with a byte-order mark.
    std::size_t bytesFor(std::size_t columns) const override { return 4 * columns + 3; }
    void decode(std::string& line, long lineNumber, std::size_t columns) override;
    long replaced() const { return replaced_; }

private:
    std::ostream& report_;
    std::string textName_;
    long replaced_ = 0;
};

} // namespace placard::callers
