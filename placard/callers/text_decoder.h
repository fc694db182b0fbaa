// Bulletin texts saved as UTF-8, as many of today's editors save them, turned into the CP437
// bytes the display file needs, with word of what code page 437 lacks.
#pragma once

#include "placard/engine/text_encoding.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace placard::callers {

using placard::looksLikeUtf8;
using placard::Unmapped;
using placard::utf8ToCp437;

// "U+20AC (€) has no CP437 form" or "byte 0xC3 is not UTF-8".
std::string describeUnmapped(const Unmapped& u);

// The decoder of generate and gallery: converts each line and reports the characters that
// became "?" on `report`, one message per line: how many, and the first few of them. With
// TextEncoding::Auto it converts only a text that turns out to be UTF-8, and says so.
class Utf8TextDecoder final : public Utf8Decoder {
public:
    static constexpr std::size_t kShownPerLine = 3;

    // `sayUtf8`: auto's choice of UTF-8 is said as well (not under --quiet, which keeps only
    // what is lost).
    Utf8TextDecoder(std::ostream& report, std::string textName,
                    TextEncoding encoding = TextEncoding::Utf8, bool sayUtf8 = true)
        : Utf8Decoder(encoding), report_(report), textName_(std::move(textName)),
          sayUtf8_(sayUtf8) {}
    void foundUtf8(long line) override;
    long replaced() const { return replaced_; }

private:
    void report(long lineNumber, const std::vector<Unmapped>& unmapped) override;

    std::ostream& report_;
    std::string textName_;
    bool sayUtf8_;
    long replaced_ = 0;
};

// The words of auto's choice: "TEXT: read as UTF-8 (...)".
std::string readAsUtf8Note(std::string_view textName, long line);

} // namespace placard::callers
