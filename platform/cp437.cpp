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

std::string glyphUtf8(std::uint8_t byte) {
    std::string s;
    appendUtf8(s, kCp437ToUnicode[byte]);
    return s;
}

std::string cp437ToUtf8(std::string_view bytes) {
    std::string s;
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
