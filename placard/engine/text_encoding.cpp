/*
 * Turns UTF-8 lines into code page 437, one byte for each character, and tells whether a text is
 * UTF-8 in the first place. The validator keeps its state between calls, so a string in one piece
 * and a file looked at piece by piece go through the same check. The decoder converts a line, cuts
 * it to the width and reports the replaced characters that were kept.
 */
#include "placard/engine/text_encoding.h"

#include "platform/byte_scan.h"
#include "platform/cp437.h"
#include "platform/input_file.h"

#include <algorithm>

namespace placard {

std::string utf8ToCp437(std::string_view utf8, std::vector<Unmapped>& unmapped, bool firstLine) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    if (firstLine && utf8.starts_with("\xEF\xBB\xBF")) {
        i = 3;
    }
    while (i < utf8.size()) {
        char32_t c = 0;
        const std::size_t n = platform::utf8CharAt(utf8, i, c);
        if (n == 0) {
            // Each character so far has added one byte to out, so its size plus 1 is the column: a
            // bad byte after "ab" gets column 3. Only this byte is skipped, and decoding tries
            // again at the next one.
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

bool looksLikeUtf8(std::string_view bytes) {
    Utf8Validator v;
    return v.feed(bytes) && !v.pending() && v.multiByte();
}

bool Utf8Validator::feed(std::string_view bytes) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (!bad_ && p < end) {
        if (need_ == 0) {
            p = platform::findFirst<true>(p, end); // ASCII is UTF-8 as it stands
            if (p == end) {
                break;
            }
            const auto c = static_cast<unsigned char>(*p++);
            lo_ = 0x80;
            hi_ = 0xBF;
            // C0 and C1 could only begin overlong forms of ASCII, so they fall through to bad
            // together with stray continuation bytes.
            if (c >= 0xC2 && c <= 0xDF) {
                need_ = 1;
            } else if (c >= 0xE0 && c <= 0xEF) {
                need_ = 2;
                lo_ = c == 0xE0 ? 0xA0 : 0x80; // no overlong form
                hi_ = c == 0xED ? 0x9F : 0xBF; // no surrogate
            } else if (c >= 0xF0 && c <= 0xF4) {
                need_ = 3;
                lo_ = c == 0xF0 ? 0x90 : 0x80;
                hi_ = c == 0xF4 ? 0x8F : 0xBF; // nothing past U+10FFFF
            } else {
                bad_ = true;
                break;
            }
            multiByte_ = true;
            continue;
        }
        const auto c = static_cast<unsigned char>(*p++);
        if (c < lo_ || c > hi_) {
            bad_ = true;
            break;
        }
        // Narrowed bounds hold only for the byte right after the lead: E0 80 fails, while in E0 A0
        // 80 the last byte is checked against 80..BF again.
        lo_ = 0x80;
        hi_ = 0xBF;
        --need_;
    }
    return !bad_;
}

bool restIsUtf8(platform::InputFile& text, std::string_view current, bool cut) {
    Utf8Validator v;
    // A whole line that ends inside a character is not UTF-8, since the line end stands where a
    // continuation byte is due.
    if (!v.feed(current) || (v.pending() && !cut)) {
        return false;
    }
    v.dropPending(); // a line read in part may end inside a character
    bool ok = true;
    text.lookAhead([&](std::string_view piece) {
        ok = v.feed(piece);
        return ok;
    });
    // A look-ahead that stopped short of the end may stop inside a character.
    return ok && v.multiByte();
}

void Utf8Decoder::decode(std::string& line, long lineNumber, std::size_t columns) {
    unmapped_.clear();
    line = utf8ToCp437(line, unmapped_, lineNumber == 1);
    // What lies past the width is cut, not written: it is neither kept nor reported.
    if (line.size() > columns) {
        line.resize(columns);
    }
    std::erase_if(unmapped_, [columns](const Unmapped& u) { return u.column > columns; });
    if (!unmapped_.empty()) {
        report(lineNumber, unmapped_);
    }
}

} // namespace placard
