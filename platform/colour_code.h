// The colour code that display files and style files carry in-band: "@", background digit,
// foreground digit, "@", in upper-case hexadecimal. The background digit is 0..7, or 8..F for
// a blinking foreground on background (digit - 8); the foreground digit is 0..F. So the code
// is the attribute byte written as two digits. An empty code means no change of colour.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The digit of 0..15.
constexpr char colourDigit(int value) {
    return "0123456789ABCDEF"[value & 15];
}

// 0..15 for "0".."9" and "A".."F"; -1 for anything else (lower case too). From a table, as
// the display file readers ask it twice at every "@".
inline constexpr std::array<std::int8_t, 256> kColourDigitValues = [] {
    std::array<std::int8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        t[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(
            c >= '0' && c <= '9' ? c - '0' : (c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1));
    }
    return t;
}();
constexpr int colourDigitValue(char c) {
    return kColourDigitValues[static_cast<unsigned char>(c)];
}

// True when `code` is exactly one colour code.
constexpr bool isColourCode(std::string_view code) {
    return code.size() == 4 && code[0] == '@' && colourDigitValue(code[1]) >= 0 &&
           colourDigitValue(code[2]) >= 0 && code[3] == '@';
}

// The attribute byte a colour code sets, or nullopt when `code` is not exactly one.
constexpr std::optional<std::uint8_t> colourCodeAttr(std::string_view code) {
    if (!isColourCode(code)) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(colourDigitValue(code[1]) * 16 + colourDigitValue(code[2]));
}

// The colour code of an attribute byte.
inline std::string colourCodeOf(std::uint8_t attr) {
    return {'@', colourDigit(attr >> 4), colourDigit(attr & 0x0F), '@'};
}

// A colour pick builds its code in two halves, foreground first: "X@" for foreground 0..15,
// then "@Y" for background 0..7, where a blinking foreground adds 8 to the background digit.
// The code is the background half followed by the foreground half.
inline std::string foregroundCodePart(int foreground) {
    return {colourDigit(foreground), '@'};
}
inline std::string backgroundCodePart(int background, bool blink) {
    return {'@', colourDigit(background + (blink ? 8 : 0))};
}
// The picked foreground as a screen colour takes it: 16..31 for colour (value - 16) blinking.
constexpr int pickedForeground(int foreground, bool blink) {
    return foreground + (blink ? 16 : 0);
}

} // namespace platform
