/*
 * Converts between single bytes and Unicode through kCp437ToUnicode, with UTF-8 as the text form.
 * Bytes go through the table and then appendUtf8, while utf8CharAt decodes one character at a time
 * into the code point that unicodeToCp437 looks up in reverse.
 */
#include "platform/cp437.h"

#include <algorithm>

namespace platform {

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Returns the bytes used, or 0 for malformed input, leaving `c` untouched; `i` must lie inside
// `s`. For E2 96 88 the lead gives 2, then 0x96, then 0x2588, and the result is 3.
std::size_t utf8CharAt(std::string_view s, std::size_t i, char32_t& c) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = b(i);
    std::size_t n = 0;
    char32_t v = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        n = 2;
        v = lead & 0x1F;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        n = 3;
        v = lead & 0x0F;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        n = 4;
        v = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) {
            return 0;
        }
        v = (v << 6) | (b(i + k) & 0x3F);
    }
    // `min` refuses overlong forms: C0 80 decodes to 0, below the 0x80 a two-byte form must reach.
    if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) {
        return 0;
    }
    c = v;
    return n;
}

std::string glyphUtf8(std::uint8_t byte) {
    std::string s;
    appendUtf8(s, kCp437ToUnicode[byte]);
    return s;
}

std::string cp437ToUtf8(std::string_view bytes) {
    std::string s;
    // Only a first guess: characters from U+0800 take three bytes, and the string then grows.
    s.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        appendUtf8(s, kCp437ToUnicode[b]);
    }
    return s;
}

std::optional<std::uint8_t> unicodeToCp437(char32_t c) {
    if (c < 0x80) {
        return static_cast<std::uint8_t>(c);
    }
    // Printable ASCII was answered above, so only 1..31 and 127..255 are compared; the lowest
    // matching byte wins.
    for (int b = 1; b < 256; ++b) {
        if (b == 32 || (b >= 33 && b < 127)) {
            continue;
        }
        if (kCp437ToUnicode[static_cast<std::size_t>(b)] == c) {
            return static_cast<std::uint8_t>(b);
        }
    }
    return std::nullopt;
}

} // namespace platform
