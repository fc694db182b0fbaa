#include "platform/visible_text.h"

#include "platform/byte_scan.h"
#include "platform/cp437.h"

#include <cstdio>

namespace platform {

void appendVisibleText(std::string& out, std::string_view text) {
    char buf[8];
    const char* const end = text.data() + text.size();
    for (const char* p = text.data(); p != end;) {
        // What stands as it is, up to the next control byte or byte past ASCII, goes at once.
        const char* const stop = findUnprintable<0x7F>(p, end);
        out.append(p, stop);
        if (stop == end) {
            return;
        }
        const auto c = static_cast<unsigned char>(*stop);
        const auto i = static_cast<std::size_t>(stop - text.data());
        if (c < 0x80) {
            out += '^';
            out += static_cast<char>(c == 0x7F ? '?' : c + 0x40);
            p = stop + 1;
            continue;
        }
        char32_t cp = 0;
        const std::size_t n = utf8CharAt(text, i, cp);
        if (n == 0) {
            (void)std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
            p = stop + 1;
        } else if (cp < 0xA0) {
            (void)std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(cp));
            out += buf;
            p = stop + n;
        } else {
            out.append(stop, n);
            p = stop + n;
        }
    }
}

std::string visibleText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendVisibleText(out, text);
    return out;
}

} // namespace platform
