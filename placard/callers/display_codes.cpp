#include "placard/callers/display_codes.h"

namespace placard::callers {

namespace {

int upperHexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

constexpr std::string_view kCls = "@CLS@";
constexpr std::string_view kPause = "@PAUSE@";

} // namespace

std::optional<std::uint8_t> colourCodeAttr(std::string_view code) {
    if (code.size() != 4 || code[0] != '@' || code[3] != '@') {
        return std::nullopt;
    }
    const int bg = upperHexValue(code[1]);
    const int fg = upperHexValue(code[2]);
    if (bg < 0 || fg < 0) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(bg * 16 + fg);
}

std::string colourCodeOf(std::uint8_t attr) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {'@', kDigits[attr >> 4], kDigits[attr & 0x0F], '@'};
}

std::optional<Token> codeAt(std::string_view rest) {
    if (rest.empty() || rest[0] != '@') {
        return std::nullopt;
    }
    if (rest.starts_with(kCls)) {
        return Token{TokenKind::ClearScreen, rest.substr(0, kCls.size()), 0};
    }
    if (rest.starts_with(kPause)) {
        return Token{TokenKind::Pause, rest.substr(0, kPause.size()), 0};
    }
    if (const auto attr = colourCodeAttr(rest.substr(0, 4))) {
        return Token{TokenKind::Colour, rest.substr(0, 4), *attr};
    }
    return std::nullopt;
}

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
