#include "placard/callers/text_checker.h"

#include "placard/callers/display_codes.h"
#include "placard/callers/text_decoder.h"
#include "platform/byte_scan.h"
#include "platform/cp437.h"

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

// A line read in part may end inside a UTF-8 character: that character is left out, so the
// cut does not read as a wrong byte.
std::string_view withoutSplitCharacter(std::string_view b) {
    for (std::size_t back = 1; back <= 3 && back <= b.size(); ++back) {
        const auto c = static_cast<unsigned char>(b[b.size() - back]);
        if ((c & 0xC0) == 0x80) {
            continue; // a continuation byte: look further back for the lead
        }
        const std::size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return need > back ? b.substr(0, b.size() - back) : b;
    }
    return b;
}

// True when `b` holds no '@', '|', tab or byte past ASCII: nothing that the checks look at
// (a code or a pipe code may begin at the first two). TextChecker::nextLine passes over
// the same lines.
bool plainAscii(std::string_view b) {
    const char* end = b.data() + b.size();
    return platform::findFirst<true, '@', '|', '\t'>(b.data(), end) == end;
}

} // namespace

// A long cut is quoted by its beginning, enough to find the place in the text.
constexpr std::size_t kQuoted = 40;
// The longest code, "@PAUSE@", that a cut can split.
constexpr std::size_t kLongestCode = 7;

std::size_t TextChecker::bytesToRead() const {
    const std::size_t columns = options_.width + kQuoted + kLongestCode;
    // A UTF-8 character takes up to 4 bytes, and the byte-order mark 3 more.
    return options_.decodeUtf8 ? 4 * columns + 3 : columns;
}

bool TextChecker::nextLine(platform::InputFile& text, std::vector<CheckWarning>& out) {
    // The same lines as line() passes over at once (the first one may begin with a byte-order
    // mark, so it is looked at).
    if (!options_.decodeUtf8 && lines_ > 0) {
        lines_ += text.skipPlainLines<'@', '|'>(options_.width); // a tab is a control byte
    }
    std::string_view bytes;
    if (!text.nextLineView(bytes, spare_, bytesToRead())) {
        return false;
    }
    line(bytes, out, static_cast<std::size_t>(text.lastLineLength()));
    return true;
}

void TextChecker::line(std::string_view bytes, std::vector<CheckWarning>& out,
                       std::size_t fullBytes) {
    const long n = ++lines_;
    // Most lines fit and hold nothing that any check looks at: no code can begin, no tab, no
    // byte past ASCII (the first line may begin with a byte-order mark).
    if (!options_.decodeUtf8 && n > 1 && fullBytes <= bytes.size() &&
        bytes.size() <= options_.width && plainAscii(bytes)) {
        return;
    }
    std::size_t unread = fullBytes > bytes.size() ? fullBytes - bytes.size() : 0;
    if (unread > 0) {
        const std::string_view whole = withoutSplitCharacter(bytes);
        unread += bytes.size() - whole.size();
        bytes = whole;
    }
    std::string_view line = bytes;
    if (options_.decodeUtf8) {
        std::vector<Unmapped> unmapped;
        decoded_ = utf8ToCp437(bytes, unmapped, n == 1);
        line = decoded_;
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
                ++utf8Lines_;
                firstUtf8_ = firstUtf8_ != 0 ? firstUtf8_ : n;
            } else {
                notUtf8_ = true;
            }
        } else if (n == 1 && looksLikeUtf8(line)) {
            ++utf8Lines_; // a byte-order mark alone
            firstUtf8_ = n;
        }
    }

    const std::size_t width = options_.width;
    if (line.size() > width) {
        const std::string_view cut = line.substr(width);
        const std::string quoted =
            cut.size() > kQuoted ? shown(cut.substr(0, kQuoted)) + "..." : shown(cut);
        // Of a line read in part, the unread bytes are characters too in code page 437; in
        // UTF-8 a character takes 1 to 4 of them, so the count is a lower bound.
        const std::string over = unread > 0 && options_.decodeUtf8 ? "at least " : "";
        const std::size_t total = line.size() + (options_.decodeUtf8 ? (unread + 3) / 4 : unread);
        std::string message = "the line is " + over + std::to_string(total) + " characters; " +
                              options_.widthOwner + " fits " + std::to_string(width) +
                              " and cuts the last " + over + std::to_string(total - width) +
                              ": \"" + quoted + "\"";
        for (const Token& t : tokenizeLine(line)) {
            const auto pos = static_cast<std::size_t>(t.text.data() - line.data());
            if (t.kind != TokenKind::Text && pos < width && pos + t.text.size() > width) {
                message += "; the cut splits the code \"" + std::string(t.text) +
                           "\": its first part \"" + std::string(t.text.substr(0, width - pos)) +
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

std::optional<CheckWarning> TextChecker::finish() const {
    if (utf8Lines_ == 0 || notUtf8_) {
        return std::nullopt;
    }
    return CheckWarning{firstUtf8_, "the text was saved as UTF-8 (" + std::to_string(utf8Lines_) +
                                        " line" + (utf8Lines_ == 1 ? "" : "s") +
                                        " from here), but the display file is code page 437: "
                                        "callers see two or three wrong characters for each "
                                        "accented letter or symbol; generate with "
                                        "--text-encoding utf-8, or save the text as CP437"};
}

} // namespace placard::callers
