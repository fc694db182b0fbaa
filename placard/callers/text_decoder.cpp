/*
 * Puts into words what turning a UTF-8 text into CP437 loses, and writes it to the stream the
 * decoder holds. For each call, report() adds to the running total behind replaced() and words its
 * first few entries through describeUnmapped(). The note on the chosen encoding is a free
 * function, so it can be worded without a decoder.
 */
#include "placard/callers/text_decoder.h"

#include "platform/cp437.h"
#include "platform/visible_text.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace placard::callers {

std::string describeUnmapped(const Unmapped& u) {
    // Room for the longest result: even eight hex digits make 28 characters and the terminator.
    char buf[32];
    if (u.invalidByte) {
        (void)std::snprintf(buf, sizeof buf, "byte 0x%02X is not UTF-8",
                            static_cast<unsigned>(u.character));
        return buf;
    }
    (void)std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(u.character));
    std::string s = buf;
    // Control characters are named by number alone, so that none reaches the terminal raw: U+0085
    // gets no parentheses.
    if (u.character >= 0x20 && !(u.character >= 0x7F && u.character < 0xA0)) {
        s += " (";
        platform::appendUtf8(s, u.character);
        s += ")";
    }
    return s + " has no CP437 form";
}

std::string readAsUtf8Note(std::string_view textName, long line) {
    const std::string where = line > 0 ? ", the first on line " + std::to_string(line) : "";
    return platform::visibleText(textName) +
           ": read as UTF-8 (valid UTF-8 with characters past ASCII" + where +
           "); --text-encoding cp437 takes its bytes as they stand";
}

void Utf8TextDecoder::foundUtf8(long line) {
    if (!sayUtf8_) {
        return;
    }
    report_ << "placard: " << readAsUtf8Note(textName_, line) << "\n";
}

void Utf8TextDecoder::report(long lineNumber, const std::vector<Unmapped>& unmapped) {
    replaced_ += static_cast<long>(unmapped.size());
    std::string message = platform::visibleText(textName_) + " line " + std::to_string(lineNumber) +
                          ": " + std::to_string(unmapped.size()) +
                          (unmapped.size() == 1 ? " character" : " characters") +
                          " written as \"?\": ";
    // Only the wording is capped, not the total: five entries list three, then "; and 2 more".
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
