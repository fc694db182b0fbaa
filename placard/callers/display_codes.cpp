#include "placard/callers/display_codes.h"

namespace placard::callers {

namespace {

constexpr std::string_view kCls = "@CLS@";
constexpr std::string_view kPause = "@PAUSE@";

} // namespace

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
