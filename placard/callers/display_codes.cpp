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

std::vector<Token> tokenizeLine(std::string_view line) {
    std::vector<Token> out;
    std::size_t textStart = 0;
    const auto flushText = [&](std::size_t end) {
        if (end > textStart) {
            out.push_back({TokenKind::Text, line.substr(textStart, end - textStart), 0});
        }
    };
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] != '@') {
            ++i;
            continue;
        }
        const std::string_view rest = line.substr(i);
        if (rest.starts_with(kCls)) {
            flushText(i);
            out.push_back({TokenKind::ClearScreen, rest.substr(0, kCls.size()), 0});
            i += kCls.size();
            textStart = i;
        } else if (rest.starts_with(kPause)) {
            flushText(i);
            out.push_back({TokenKind::Pause, rest.substr(0, kPause.size()), 0});
            i += kPause.size();
            textStart = i;
        } else if (const auto attr = colourCodeAttr(rest.substr(0, 4))) {
            flushText(i);
            out.push_back({TokenKind::Colour, rest.substr(0, 4), *attr});
            i += 4;
            textStart = i;
        } else {
            ++i; // an "@" that begins no code is a plain character
        }
    }
    flushText(line.size());
    return out;
}

bool isCodeOnlyLine(std::string_view line) {
    return line == kCls || line == kPause;
}

std::vector<DisplayLine> splitLines(std::string_view bytes) {
    if (const std::size_t eof = bytes.find('\x1A'); eof != std::string_view::npos) {
        bytes = bytes.substr(0, eof);
    }
    std::vector<DisplayLine> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back({bytes.substr(start, i - start), true});
            i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < bytes.size()) {
        lines.push_back({bytes.substr(start), false});
    }
    return lines;
}

} // namespace placard::callers
