#include "placard/callers/text_checker.h"

#include "placard/callers/display_codes.h"
#include "placard/callers/text_decoder.h"
#include "platform/cp437.h"

#include <algorithm>
#include <cctype>

namespace placard::callers {

namespace {

bool isHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// CP437 bytes as the SysOp's terminal shows them.
std::string shown(std::string_view cp437) {
    return platform::cp437ToUtf8(cp437);
}

std::string col(std::size_t zeroBased) {
    return "column " + std::to_string(zeroBased + 1) + ": ";
}

void checkCodes(std::string_view line, long n, std::vector<CheckWarning>& out) {
    for (const Token& t : tokenizeLine(line)) {
        const std::size_t pos = static_cast<std::size_t>(t.text.data() - line.data());
        switch (t.kind) {
        case TokenKind::Colour:
            out.push_back({n, col(pos) + "\"" + std::string(t.text) +
                                  "\" is read as a colour code: the colour changes there, and the "
                                  "line shows 4 columns narrower, so its right side piece moves "
                                  "4 columns left"});
            break;
        case TokenKind::ClearScreen:
            out.push_back({n, col(pos) + "\"@CLS@\" is read as a code: the caller's screen is "
                                         "cleared there"});
            break;
        case TokenKind::Pause:
            out.push_back({n, col(pos) + "\"@PAUSE@\" is read as a code: the caller's screen "
                                         "stops there for a key"});
            break;
        case TokenKind::Text:
            break;
        }
    }
    for (std::size_t i = 0; i + 3 < line.size(); ++i) {
        if (line[i] == '@' && (line[i + 1] == 'X' || line[i + 1] == 'x') && isHex(line[i + 2]) &&
            isHex(line[i + 3])) {
            out.push_back({n, col(i) + "\"" + std::string(line.substr(i, 4)) +
                                  "\" is an \"@X\" colour code to BBS packages that read them"});
        }
    }
    for (std::size_t i = 0; i + 2 < line.size(); ++i) {
        if (line[i] == '|' && isDigit(line[i + 1]) && isDigit(line[i + 2])) {
            out.push_back({n, col(i) + "\"" + std::string(line.substr(i, 3)) +
                                  "\" is a pipe colour code to BBS packages that read them"});
        }
    }
}

} // namespace

std::vector<CheckWarning> checkText(const std::vector<std::string>& lines,
                                    const CheckOptions& options) {
    std::vector<CheckWarning> out;
    long firstUtf8 = 0;
    long utf8Lines = 0;
    bool notUtf8 = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const long n = static_cast<long>(i) + 1;
        std::string line = lines[i];
        if (options.decodeUtf8) {
            std::vector<Unmapped> unmapped;
            line = utf8ToCp437(line, unmapped, n == 1);
            for (const Unmapped& u : unmapped) {
                out.push_back({n, col(u.column - 1) + describeUnmapped(u) + "; it becomes \"?\""});
            }
        } else {
            bool high = false;
            for (const char c : line) {
                high = high || static_cast<unsigned char>(c) >= 0x80;
            }
            if (high) {
                if (looksLikeUtf8(line)) {
                    ++utf8Lines;
                    firstUtf8 = firstUtf8 != 0 ? firstUtf8 : n;
                } else {
                    notUtf8 = true;
                }
            } else if (n == 1 && looksLikeUtf8(line)) {
                ++utf8Lines; // a byte-order mark alone
                firstUtf8 = n;
            }
        }

        if (line.size() > options.width) {
            const std::string cut = line.substr(options.width);
            // A long cut is quoted by its beginning, enough to find the place in the text.
            constexpr std::size_t kQuoted = 40;
            const std::string quoted =
                cut.size() > kQuoted ? shown(cut.substr(0, kQuoted)) + "..." : shown(cut);
            std::string message = "the line is " + std::to_string(line.size()) + " characters; " +
                                  options.widthOwner + " fits " + std::to_string(options.width) +
                                  " and cuts the last " + std::to_string(cut.size()) + ": \"" +
                                  quoted + "\"";
            for (const Token& t : tokenizeLine(line)) {
                const auto pos = static_cast<std::size_t>(t.text.data() - line.data());
                if (t.kind != TokenKind::Text && pos < options.width &&
                    pos + t.text.size() > options.width) {
                    message += "; the cut splits the code \"" + std::string(t.text) +
                               "\": its first part \"" +
                               std::string(t.text.substr(0, options.width - pos)) +
                               "\" stays in the line and garbles what follows";
                }
            }
            out.push_back({n, message});
        }
        checkCodes(line, n, out);
        if (const std::size_t tab = line.find('\t'); tab != std::string::npos) {
            out.push_back({n, col(tab) + "a tab counts as one column in the frame but moves up "
                                         "to 8 columns on a caller's screen, so the line's right "
                                         "side piece moves"});
        }
    }
    if (utf8Lines > 0 && !notUtf8) {
        out.push_back({firstUtf8, "the text was saved as UTF-8 (" + std::to_string(utf8Lines) +
                                      " line" + (utf8Lines == 1 ? "" : "s") +
                                      " from here), but the display file is code page 437: "
                                      "callers see two or three wrong characters for each "
                                      "accented letter or symbol; generate with "
                                      "--text-encoding utf-8, or save the text as CP437"});
        std::stable_sort(out.begin(), out.end(), [](const CheckWarning& a, const CheckWarning& b) {
            return a.line < b.line;
        });
    }
    return out;
}

} // namespace placard::callers
