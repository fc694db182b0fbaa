#include "placard/callers/display_codes.h"

namespace placard::callers {

namespace {

constexpr std::string_view kCls = "@CLS@";
constexpr std::string_view kPause = "@PAUSE@";

} // namespace

std::vector<Token> tokenizeLine(std::string_view line) {
    std::vector<Token> out;
    std::size_t textStart = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        const std::optional<Token> code = line[i] == '@' ? codeAt(line.substr(i)) : std::nullopt;
        if (!code) {
            ++i;
            continue;
        }
        if (i > textStart) {
            out.push_back({TokenKind::Text, line.substr(textStart, i - textStart), 0});
        }
        out.push_back(*code);
        i += code->text.size();
        textStart = i;
    }
    if (line.size() > textStart) {
        out.push_back({TokenKind::Text, line.substr(textStart), 0});
    }
    return out;
}

bool isCodeOnlyLine(std::string_view line) {
    return line == kCls || line == kPause;
}

} // namespace placard::callers
