#include "placard/callers/text_decoder.h"

#include "platform/cp437.h"
#include "platform/visible_text.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace placard::callers {

namespace {

// Length of the well-formed UTF-8 character at `s[i]` and its value, or 0 when it is not one
// (stray continuation bytes, overlong forms, surrogates, values past U+10FFFF, cut sequences).
std::size_t utf8Char(std::string_view s, std::size_t i, char32_t& out) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    std::size_t n = 0;
    char32_t v = 0;
    char32_t min = 0;
    if (c < 0x80) {
        out = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        n = 2;
        v = c & 0x1F;
        min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        v = c & 0x0F;
        min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        v = c & 0x07;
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
    if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) {
        return 0;
    }
    out = v;
    return n;
}

} // namespace

std::string utf8ToCp437(std::string_view utf8, std::vector<Unmapped>& unmapped, bool firstLine) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    if (firstLine && utf8.starts_with("\xEF\xBB\xBF")) {
        i = 3;
    }
    while (i < utf8.size()) {
        char32_t c = 0;
        const std::size_t n = utf8Char(utf8, i, c);
        if (n == 0) {
            unmapped.push_back({out.size() + 1, static_cast<unsigned char>(utf8[i]), true});
            out.push_back('?');
            ++i;
            continue;
        }
        i += n;
        if (const auto byte = platform::unicodeToCp437(c)) {
            out.push_back(static_cast<char>(*byte));
        } else {
            unmapped.push_back({out.size() + 1, c, false});
            out.push_back('?');
        }
    }
    return out;
}

std::string describeUnmapped(const Unmapped& u) {
    char buf[32];
    if (u.invalidByte) {
        (void)std::snprintf(buf, sizeof buf, "byte 0x%02X is not UTF-8",
                            static_cast<unsigned>(u.character));
        return buf;
    }
    (void)std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(u.character));
    std::string s = buf;
    if (u.character >= 0x20 && !(u.character >= 0x7F && u.character < 0xA0)) {
        s += " (";
        platform::appendUtf8(s, u.character);
        s += ")";
    }
    return s + " has no CP437 form";
}

bool looksLikeUtf8(std::string_view bytes) {
    bool multiByte = bytes.starts_with("\xEF\xBB\xBF");
    std::size_t i = 0;
    while (i < bytes.size()) {
        char32_t c = 0;
        const std::size_t n = utf8Char(bytes, i, c);
        if (n == 0) {
            return false;
        }
        multiByte = multiByte || n > 1;
        i += n;
    }
    return multiByte;
}

void Utf8TextDecoder::decode(std::string& line, long lineNumber, std::size_t columns) {
    std::vector<Unmapped> unmapped;
    line = utf8ToCp437(line, unmapped, lineNumber == 1);
    // What lies past the width is cut, not written: it is neither kept nor reported.
    if (line.size() > columns) {
        line.resize(columns);
    }
    std::erase_if(unmapped, [columns](const Unmapped& u) { return u.column > columns; });
    if (unmapped.empty()) {
        return;
    }
    replaced_ += static_cast<long>(unmapped.size());
    std::string message = platform::visibleText(textName_) + " line " + std::to_string(lineNumber) +
                          ": " + std::to_string(unmapped.size()) +
                          (unmapped.size() == 1 ? " character" : " characters") +
                          " written as \"?\": ";
    const std::size_t shown = std::min(unmapped.size(), kShownPerLine);
    for (std::size_t i = 0; i < shown; ++i) {
        message += (i > 0 ? "; column " : "column ") + std::to_string(unmapped[i].column) + ": " +
                   describeUnmapped(unmapped[i]);
    }
    if (unmapped.size() > shown) {
        message += "; and " + std::to_string(unmapped.size() - shown) + " more";
    }
    report_ << "placard: " << message << "\n";
}

} // namespace placard::callers
