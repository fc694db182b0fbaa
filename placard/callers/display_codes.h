// The in-band codes of a display file, read in one place: what counts as a valid `@XY@` colour
// code, "@CLS@" and "@PAUSE@". Everything that shows or converts a display file goes through
// this reader, so an "@" that begins no valid code stands as a plain character everywhere.
#pragma once

#include "platform/byte_scan.h"
#include "platform/colour_code.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace placard::callers {

enum class TokenKind { Text, Colour, ClearScreen, Pause };

struct Token {
    TokenKind kind = TokenKind::Text;
    std::string_view text;    // Text: the bytes; codes: the code as it stands
    std::uint8_t attr = 0x07; // Colour: the attribute byte it sets
};

// The colour code "@XY@" and its attribute byte.
using platform::colourCodeAttr;
using platform::colourCodeOf;

// The code at the start of `rest`, or nullopt when it begins with no code (any "@" that begins
// none is a plain character). A code is at most 7 bytes long: `rest` needs that many, or all
// that is left of its line. Inline: the readers ask it at every "@".
[[gnu::always_inline]] inline std::optional<Token> codeAt(std::string_view rest) {
    constexpr std::string_view kCls = "@CLS@";
    constexpr std::string_view kPause = "@PAUSE@";
    if (rest.empty() || rest[0] != '@') {
        return std::nullopt;
    }
    // Colour codes first: they are most of a display file's codes, and none begins another code.
    if (rest.size() >= 4 && rest[3] == '@') {
        const int background = platform::colourDigitValue(rest[1]);
        const int foreground = platform::colourDigitValue(rest[2]);
        if (background >= 0 && foreground >= 0) {
            return Token{TokenKind::Colour, rest.substr(0, 4),
                         static_cast<std::uint8_t>(background * 16 + foreground)};
        }
    }
    if (rest.starts_with(kCls)) {
        return Token{TokenKind::ClearScreen, rest.substr(0, kCls.size()), 0};
    }
    if (rest.starts_with(kPause)) {
        return Token{TokenKind::Pause, rest.substr(0, kPause.size()), 0};
    }
    return std::nullopt;
}

// Calls `onCode(token)` for each code of a line (without its line end), in order; the '@'
// that may begin one are found thirty-two bytes at a time. A code's bytes begin no other code.
template <typename OnCode> void forEachCode(std::string_view line, OnCode&& onCode) {
    const char* const end = line.data() + line.size();
    const char* next = line.data(); // where the next code may begin
    platform::forEachOf<false, '@'>(line.data(), end, [&](const char* p) {
        if (p >= next) {
            if (const std::optional<Token> code = codeAt({p, static_cast<std::size_t>(end - p)})) {
                onCode(*code);
                next = p + code->text.size();
            }
        }
        return true;
    });
}

// Splits a line (without its line end) into text runs and codes, in order. Adjacent plain
// characters form one Text token.
std::vector<Token> tokenizeLine(std::string_view line);

} // namespace placard::callers
