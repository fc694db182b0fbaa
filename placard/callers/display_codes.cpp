/*
 * Splits a line by letting forEachCode find the codes and taking the bytes between them as text;
 * the tokens view the caller's line.
 */
#include "placard/callers/display_codes.h"

namespace placard::callers {

std::vector<Token> tokenizeLine(std::string_view line) {
    std::vector<Token> out;
    std::size_t textStart = 0;
    forEachCode(line, [&](const Token& code) {
        const auto at = static_cast<std::size_t>(code.text.data() - line.data());
        // Two codes side by side leave no empty Text token between them.
        if (at > textStart) {
            out.push_back({TokenKind::Text, line.substr(textStart, at - textStart), 0});
        }
        out.push_back(code);
        textStart = at + code.text.size();
    });
    if (line.size() > textStart) {
        out.push_back({TokenKind::Text, line.substr(textStart), 0});
    }
    return out;
}

} // namespace placard::callers
