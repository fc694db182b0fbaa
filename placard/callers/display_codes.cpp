/*
 * Cuts a line into codes, as forEachCode() finds them, and the text between them; the tokens are
 * views into the line, so its bytes must outlive them.
 */
#include "placard/callers/display_codes.h"

namespace placard::callers {

namespace {

constexpr std::string_view kCls = "@CLS@";
constexpr std::string_view kPause = "@PAUSE@";

} // namespace

std::vector<Token> tokenizeLine(std::string_view line) {
    std::vector<Token> out;
    std::size_t textStart = 0;
    forEachCode(line, [&](const Token& code) {
        const auto at = static_cast<std::size_t>(code.text.data() - line.data());
        if (at > textStart) {
            out.push_back({TokenKind::Text, line.substr(textStart, at - textStart), 0});
        }
        out.push_back(code);
        textStart = at + code.text.size();
    });
    // For "AB@07@C" the last code leaves textStart at 6, so "C" is added here; an empty line gives
    // no tokens.
    if (line.size() > textStart) {
        out.push_back({TokenKind::Text, line.substr(textStart), 0});
    }
    return out;
}

bool isCodeOnlyLine(std::string_view line) {
    return line == kCls || line == kPause;
}

} // namespace placard::callers
