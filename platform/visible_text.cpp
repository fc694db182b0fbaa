/*
 * Makes text printable in one pass that alternates between copying plain runs and rewriting the
 * byte or character that stopped the run.
 */
#include "platform/visible_text.h"

#include "platform/byte_scan.h"
#include "platform/cp437.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {

char* writeVisibleText(std::string_view text, char* out) {
    const char* const end = text.data() + text.size();
    for (const char* p = text.data(); p != end;) {
        // What stands as it is, up to the next control byte or byte past ASCII, goes at once.
        const char* const stop = copyUntilUnprintable<0x7F>(p, end, out);
        out += stop - p;
        if (stop == end) {
            break;
        }
        const auto c = static_cast<unsigned char>(*stop);
        // Adding 0x40 turns 0x09 into "^I"; DEL would leave ASCII that way, so it gets '?'.
        if (c < 0x80) {
            *out++ = '^';
            *out++ = static_cast<char>(c == 0x7F ? '?' : c + 0x40);
            p = stop + 1;
            continue;
        }
        char32_t cp = 0;
        const std::size_t n = utf8CharAt(text, static_cast<std::size_t>(stop - text.data()), cp);
        char shownAs[8];
        // Only the offending byte is consumed, so decoding resumes at the very next one.
        if (n == 0) {
            (void)std::snprintf(shownAs, sizeof shownAs, "\\x%02X", c);
            p = stop + 1;
        } else if (cp < 0xA0) {
            (void)std::snprintf(shownAs, sizeof shownAs, "\\u%04X", static_cast<unsigned>(cp));
            p = stop + n;
        } else {
            std::memcpy(out, stop, n);
            out += n;
            p = stop + n;
            continue;
        }
        out = std::copy_n(shownAs, std::strlen(shownAs), out);
    }
    return out;
}

std::string visibleText(std::string_view text) {
    // Sized for the worst case, then cut to what was written.
    std::string out(kMostVisibleBytes * text.size(), '\0');
    out.resize(static_cast<std::size_t>(writeVisibleText(text, out.data()) - out.data()));
    return out;
}

} // namespace platform
