/*
 * Turns UTF-8 lines into CP437 and reports what could not be converted. decode() passes a line
 * through utf8ToCp437(), which lists each "?" it writes with its column, then cuts line and list
 * to the same width before counting and reporting. Conversion and the UTF-8 test both step through
 * the bytes with platform::utf8CharAt(), where a length of 0 marks a malformed character. Only the
 * replacement total carries over between lines.
 */
#include "placard/callers/text_decoder.h"

#include "platform/cp437.h"
#include "platform/visible_text.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace placard::callers {

std::string utf8ToCp437(std::string_view utf8, std::vector<Unmapped>& unmapped, bool firstLine) {
    std::string out;
    // Enough for the whole result: each step consumes at least one byte and writes exactly one.
    out.reserve(utf8.size());
    std::size_t i = 0;
    if (firstLine && utf8.starts_with("\xEF\xBB\xBF")) {
        i = 3;
    }
    while (i < utf8.size()) {
        char32_t c = 0;
        const std::size_t n = platform::utf8CharAt(utf8, i, c);
        if (n == 0) {
            // The column is taken before the "?" is appended: in "a", 0xFF, "b" it is 2. Skipping
            // just one byte lets a valid character right after it still be decoded.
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
    // Control characters, C1 included, are named by number only, so they never reach the terminal
    // raw.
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
        const std::size_t n = platform::utf8CharAt(bytes, i, c);
        if (n == 0) {
            return false;
        }
        multiByte = multiByte || n > 1;
        i += n;
    }
    // Plain ASCII and an empty line end up here as false.
    return multiByte;
}

void Utf8TextDecoder::decode(std::string& line, long lineNumber, std::size_t columns) {
    std::vector<Unmapped> unmapped;
    line = utf8ToCp437(line, unmapped, lineNumber == 1);
    // What lies past the width is cut, not written: it is neither kept nor reported.
    if (line.size() > columns) {
        line.resize(columns);
    }
    // Columns are 1-based, so at width 79 column 79 stays and 80 goes, matching the resize.
    std::erase_if(unmapped, [columns](const Unmapped& u) { return u.column > columns; });
    if (unmapped.empty()) {
        return;
    }
    replaced_ += static_cast<long>(unmapped.size());
    std::string message = platform::visibleText(textName_) + " line " + std::to_string(lineNumber) +
                          ": " + std::to_string(unmapped.size()) +
                          (unmapped.size() == 1 ? " character" : " characters") +
                          " written as \"?\": ";
    // With five replacements, three are described and "; and 2 more" follows.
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
