#include "placard/callers/text_checker.h"

#include "placard/callers/display_codes.h"
#include "placard/callers/text_decoder.h"
#include "placard/engine/text_encoding.h"
#include "platform/byte_scan.h"
#include "platform/cp437.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace placard::callers {

namespace {

// As isxdigit in the C locale, without its call: it is asked at every '@'.
bool isHex(char c) {
    return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// CP437 bytes as the SysOp's terminal shows them.
std::string shown(std::string_view cp437) {
    return platform::cp437ToUtf8(cp437);
}

void appendNumber(std::string& m, std::size_t n) {
    char digits[24];
    const std::to_chars_result r = std::to_chars(std::begin(digits), std::end(digits), n);
    m.append(std::begin(digits), r.ptr);
}

// `m` begun as a warning about a place in the line: "column N: ".
std::string& atColumn(std::string& m, std::size_t zeroBased) {
    m.clear(); // keeps the room
    m.append("column ");
    appendNumber(m, zeroBased + 1);
    m.append(": ");
    return m;
}

constexpr std::string_view kColourWarning =
    "\" is read as a colour code: the colour changes there, and the line shows 4 columns "
    "narrower, so its right side piece moves 4 columns left";
constexpr std::string_view kClsWarning =
    "\"@CLS@\" is read as a code: the caller's screen is cleared there";
constexpr std::string_view kPauseWarning =
    "\"@PAUSE@\" is read as a code: the caller's screen stops there for a key";
constexpr std::string_view kXWarning = "\" is an \"@X\" colour code to BBS packages that read them";
constexpr std::string_view kPipeWarning = "\" is a pipe colour code to BBS packages that read them";
constexpr std::string_view kTabWarning =
    "a tab counts as one column in the frame but moves up to 8 columns on a caller's screen, "
    "so the line's right side piece moves";
constexpr std::string_view kWrapColourWarning =
    "\" is read as a colour code: the colour changes there";
constexpr std::string_view kAtCodeWarning =
    "\" is a code that Synchronet fills in as it shows the file: its value takes a width of "
    "its own, so the line's right side piece moves (a ${NAME:W} field is filled at "
    "generation, at a fixed width)";
constexpr std::string_view kPipeMciWarning =
    "\" is an MCI code that Mystic fills in or acts on as it shows the file: its value takes "
    "a width of its own, so the line's right side piece moves (a ${NAME:W} field is filled at "
    "generation, at a fixed width)";
constexpr std::string_view kPercentMciWarning =
    "\" is an MCI code that Renegade fills in or acts on as it shows the file: its value takes "
    "a width of its own, so the line's right side piece moves (a ${NAME:W} field is filled at "
    "generation, at a fixed width)";

// The room of a warning about a place: "column N: ", a quoted code of up to 34 bytes and the
// longest of the words above.
constexpr std::size_t kPlaceWarningRoom = 320;
static_assert(std::max({kColourWarning.size(), kClsWarning.size(), kPauseWarning.size(),
                        kXWarning.size(), kPipeWarning.size(), kTabWarning.size(),
                        kAtCodeWarning.size(), kPipeMciWarning.size(), kPercentMciWarning.size()}) +
                      70 <=
                  kPlaceWarningRoom,
              "a warning about a place fits its room");

// A long cut is quoted by its beginning, enough to find the place in the text.
constexpr std::size_t kQuoted = 40;
// The longest code, "@PAUSE@", that a cut can split.
constexpr std::size_t kLongestCode = 7;

// A Synchronet @-code: "@", an upper-case letter, then letters, digits and the few signs its
// codes take arguments with ("@POS:20@"), and "@".
constexpr std::size_t kLongestAtCode = 34;
bool isAtCodeByte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' || c == '-' ||
           c == '.' || c == '!';
}
std::size_t atCodeLength(std::string_view rest) {
    if (rest.size() < 3 || rest[0] != '@' || rest[1] < 'A' || rest[1] > 'Z') {
        return 0;
    }
    for (std::size_t i = 2; i < rest.size() && i < kLongestAtCode; ++i) {
        if (rest[i] == '@') {
            return i + 1;
        }
        if (!isAtCodeByte(rest[i])) {
            return 0;
        }
    }
    return 0;
}

bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

void warnAt(WarningSink& out, long n, WarningKind kind, std::size_t zeroBased,
            std::string_view quoted, std::string_view words) {
    out.placeWarning(n, kind, zeroBased, quoted, words);
}

// Each place in `line` where `Mark` stands, in order, found thirty-two bytes at a time.
template <unsigned char Mark, typename OnMark>
void forEachMark(std::string_view line, OnMark&& on) {
    platform::forEachOf<false, Mark>(line.data(), line.data() + line.size(), [&](const char* p) {
        on(static_cast<std::size_t>(p - line.data()));
        return true;
    });
}

// The codes that this system reads, then the "@X" codes of other packages and Synchronet's
// @-codes. A pipe code needs a '|', looked for apart (see TextChecker::line).
void checkCodes(std::string_view line, long n, WarningSink& out, bool wrap) {
    forEachCode(line, [&](const Token& t) {
        const auto at = static_cast<std::size_t>(t.text.data() - line.data());
        switch (t.kind) {
        case TokenKind::Colour:
            warnAt(out, n, WarningKind::Code, at, t.text,
                   wrap ? kWrapColourWarning : kColourWarning);
            break;
        case TokenKind::ClearScreen:
            warnAt(out, n, WarningKind::Code, at, {}, kClsWarning);
            break;
        case TokenKind::Pause:
            warnAt(out, n, WarningKind::Code, at, {}, kPauseWarning);
            break;
        case TokenKind::Text:
            break;
        }
    });
    std::size_t next = 0; // where the next @-code may begin
    forEachMark<'@'>(line, [&](std::size_t i) {
        if (i + 3 < line.size() && (line[i + 1] == 'X' || line[i + 1] == 'x') &&
            isHex(line[i + 2]) && isHex(line[i + 3])) {
            warnAt(out, n, WarningKind::OtherColour, i, line.substr(i, 4), kXWarning);
            return;
        }
        if (i < next) {
            return; // within a code
        }
        if (const std::optional<Token> code = codeAt(line.substr(i, kLongestCode))) {
            next = i + code->text.size();
            return;
        }
        if (const std::size_t length = atCodeLength(line.substr(i)); length > 0) {
            warnAt(out, n, WarningKind::PackageCode, i, line.substr(i, length), kAtCodeWarning);
            next = i + length;
        }
    });
}

void checkPipeCodes(std::string_view line, long n, WarningSink& out) {
    forEachMark<'|'>(line, [&](std::size_t i) {
        if (i + 2 < line.size() && isDigit(line[i + 1]) && isDigit(line[i + 2])) {
            warnAt(out, n, WarningKind::OtherColour, i, line.substr(i, 3), kPipeWarning);
        } else if (i + 2 < line.size() && isUpper(line[i + 1]) && isUpper(line[i + 2])) {
            warnAt(out, n, WarningKind::PackageCode, i, line.substr(i, 3), kPipeMciWarning);
        }
    });
}

// "%BN": an upper-case letter, then one or a digit; not after a digit, where "%" is a percent.
void checkPercentCodes(std::string_view line, long n, WarningSink& out) {
    forEachMark<'%'>(line, [&](std::size_t i) {
        if (i + 2 < line.size() && isUpper(line[i + 1]) &&
            (isUpper(line[i + 2]) || isDigit(line[i + 2])) && (i == 0 || !isDigit(line[i - 1]))) {
            warnAt(out, n, WarningKind::PackageCode, i, line.substr(i, 3), kPercentMciWarning);
        }
    });
}

// The first control byte of a line other than a tab, named, with how many more the line holds.
void checkControlBytes(std::string_view line, long n, WarningSink& out, std::string& m) {
    std::size_t first = std::string_view::npos;
    std::size_t count = 0;
    platform::forEachControl(line.data(), line.data() + line.size(), [&](const char* p) {
        first = count++ == 0 ? static_cast<std::size_t>(p - line.data()) : first;
        return true;
    });
    if (count == 0) {
        return;
    }
    const auto c = static_cast<unsigned char>(line[first]);
    m.clear();
    m.append("column ");
    appendNumber(m, first + 1);
    m.append(": ");
    switch (c) {
    case 27:
        m.append("an ESC byte (27) begins a terminal escape sequence on the caller's terminal: "
                 "it can move the cursor, and the frame with it");
        break;
    case 1:
        m.append("a Ctrl-A byte (1) begins a Synchronet Ctrl-A code, which that BBS acts on and "
                 "others show as a glyph: the frame moves");
        break;
    case 7:
        m.append("a BEL byte (7) rings the caller's bell and takes no column there: the line's "
                 "right side piece moves");
        break;
    default:
        m.append("the control byte ");
        appendNumber(m, c);
        m.append(" (Ctrl-");
        m += static_cast<char>('@' + c);
        m.append(") acts on the caller's terminal or shows as a glyph, as the BBS sends it: "
                 "the frame may move");
        break;
    }
    if (count > 1) {
        m.append("; the line holds ");
        appendNumber(m, count - 1);
        m.append(count == 2 ? " more control byte" : " more control bytes");
    }
    out.warning(n, WarningKind::Control, m, true);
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

// True when `b` holds no '@', '|', '%', control byte or byte past ASCII: nothing that the
// checks look at (a code may begin at the first three). TextChecker::nextLine passes over
// the same lines.
bool plainAscii(std::string_view b) {
    const char* end = b.data() + b.size();
    return platform::findUnprintable<'@', '|', '%'>(b.data(), end) == end;
}

} // namespace

// Put together on the stack: a text with a code on every line costs no allocation for its
// warnings, and being printable ASCII they need no making visible.
void WarningSink::placeWarning(long line, WarningKind kind, std::size_t zeroBased,
                               std::string_view quoted, std::string_view words) {
    constexpr std::string_view kColumn = "column ";
    char text[kPlaceWarningRoom];
    char* p = std::copy(kColumn.begin(), kColumn.end(), std::begin(text));
    p = std::to_chars(p, p + 20, zeroBased + 1).ptr;
    *p++ = ':';
    *p++ = ' ';
    if (!quoted.empty()) {
        *p++ = '"';
        p = std::copy(quoted.begin(), quoted.end(), p);
    }
    p = std::copy(words.begin(), words.end(), p);
    warning(line, kind, {std::begin(text), static_cast<std::size_t>(p - std::begin(text))}, true);
}

std::size_t TextChecker::bytesToRead() const {
    const std::size_t columns = options_.width + kQuoted + kLongestCode;
    // A UTF-8 character takes up to 4 bytes, and the byte-order mark 3 more.
    return options_.decodeUtf8 || options_.decideEncoding ? 4 * columns + 3 : columns;
}

bool TextChecker::nextLine(platform::InputFile& text, WarningSink& out) {
    // The same lines as line() passes over at once (the first one may begin with a byte-order
    // mark, so it is looked at).
    if (!options_.decodeUtf8 && lines_ > 0) {
        // A tab is a control byte. A line with codes and nothing else to warn about is
        // passed over as well, its codes warned about as they would be by line().
        const auto take = [this](const char* p, const char* start, const char* end) {
            return takeMark(p, start, end);
        };
        for (;;) {
            lines_ += text.skipPlainLines<'@', '|', '%'>(options_.width);
            if (!text.skipMarkedLine<'@', '|', '%'>(options_.width, take)) {
                break;
            }
            warnGathered(++lines_, out);
        }
        gatheredLine_ = nullptr; // what was gathered of a line left to line() is dropped
    }
    std::string_view bytes;
    if (!text.nextLineView(bytes, spare_, bytesToRead())) {
        return false;
    }
    // Auto decides at the first line with a byte past ASCII, for the rest of the text.
    if (options_.decideEncoding &&
        platform::findFirst<true>(bytes.data(), bytes.data() + bytes.size()) !=
            bytes.data() + bytes.size()) {
        options_.decideEncoding = false;
        // The look-ahead may move a pipe's buffer under the line.
        if (bytes.data() != spare_.data()) {
            spare_.assign(bytes);
            bytes = spare_;
        }
        if (restIsUtf8(text, bytes, text.lastLineLength() > bytes.size())) {
            options_.decodeUtf8 = true;
            utf8From_ = lines_ + 1;
        }
    }
    line(bytes, out, static_cast<std::size_t>(text.lastLineLength()));
    return true;
}

// A line that fits and holds codes but no '|', no "@X" code, no tab, no other control byte and
// nothing past ASCII gets the warnings of its codes alone, as line() gives them.
bool TextChecker::takeMark(const char* p, const char* lineStart, const char* bufferEnd) {
    if (lineStart != gatheredLine_) {
        gatheredLine_ = lineStart;
        gatheredCount_ = 0;
        nextCode_ = lineStart;
    }
    // A code ends before its line does (its bytes are no line end), so the buffer's end
    // stands for the line's; a code that runs to the buffer's end is in a line crossing it.
    if (*p != '@' || bufferEnd - p < 4) {
        return false;
    }
    if ((p[1] == 'X' || p[1] == 'x') && isHex(p[2]) && isHex(p[3])) {
        return false; // warned about after the codes
    }
    if (p < nextCode_) {
        return true; // within a code
    }
    const auto rest = std::min<std::size_t>(static_cast<std::size_t>(bufferEnd - p), kLongestCode);
    const std::optional<Token> code = codeAt({p, rest});
    if (!code) {
        // A Synchronet @-code is warned about by line().
        return atCodeLength({p, std::min<std::size_t>(static_cast<std::size_t>(bufferEnd - p),
                                                      kLongestAtCode)}) == 0;
    }
    if (gatheredCount_ == kMostGathered) {
        return false;
    }
    gathered_[gatheredCount_++] = *code;
    nextCode_ = p + code->text.size();
    return true;
}

void TextChecker::warnGathered(long line, WarningSink& out) {
    for (std::size_t i = 0; i < gatheredCount_; ++i) {
        const Token& t = gathered_[i];
        const auto at = static_cast<std::size_t>(t.text.data() - gatheredLine_);
        switch (t.kind) {
        case TokenKind::Colour:
            out.placeWarning(line, WarningKind::Code, at, t.text,
                             options_.wrap ? kWrapColourWarning : kColourWarning);
            break;
        case TokenKind::ClearScreen:
            out.placeWarning(line, WarningKind::Code, at, {}, kClsWarning);
            break;
        case TokenKind::Pause:
            out.placeWarning(line, WarningKind::Code, at, {}, kPauseWarning);
            break;
        case TokenKind::Text:
            break;
        }
    }
    gatheredCount_ = 0;
    gatheredLine_ = nullptr;
}

void TextChecker::line(std::string_view bytes, WarningSink& out, std::size_t fullBytes) {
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
    std::string& m = message_;
    std::string_view line = bytes;
    if (options_.decodeUtf8) {
        std::vector<Unmapped> unmapped;
        decoded_ = utf8ToCp437(bytes, unmapped, n == 1);
        line = decoded_;
        for (const Unmapped& u : unmapped) {
            atColumn(m, u.column - 1).append(describeUnmapped(u)).append("; it becomes \"?\"");
            out.warning(n, WarningKind::Unmapped, m, false);
        }
    }
    // Past the codes the checks look for bytes past ASCII, a '|', a '%' and control bytes: one
    // scan tells whether the line holds any (a line of colour codes mostly holds none).
    const char* const end = line.data() + line.size();
    const bool others = platform::findUnprintable<'|', '%'>(line.data(), end) != end;
    if (!options_.decodeUtf8) {
        if (others && platform::findFirst<true>(line.data(), end) != end) {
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
    if (line.size() > width && !options_.wrap) {
        const std::string_view cut = line.substr(width);
        // Of a line read in part, the unread bytes are characters too in code page 437; in
        // UTF-8 a character takes 1 to 4 of them, so the count is a lower bound.
        const std::string_view over = unread > 0 && options_.decodeUtf8 ? "at least " : "";
        const std::size_t total = line.size() + (options_.decodeUtf8 ? (unread + 3) / 4 : unread);
        m.clear();
        m.append("the line is ").append(over);
        appendNumber(m, total);
        m.append(" characters; ");
        if (options_.widthOwner.empty()) {
            // Widths run from 67 to 79: only the widest styles are sure to cut no more.
            m.append("the widest styles fit ");
            appendNumber(m, width);
            m.append(" and cut the last ").append(over);
            appendNumber(m, total - width);
            m.append(" (--style names the style, whose width may be less)");
        } else {
            m.append(options_.widthOwner).append(" fits ");
            appendNumber(m, width);
            m.append(" and cuts the last ").append(over);
            appendNumber(m, total - width);
        }
        m.append(": \"");
        if (cut.size() > kQuoted) {
            m.append(shown(cut.substr(0, kQuoted))).append("...");
        } else {
            m.append(shown(cut));
        }
        m += '"';
        forEachCode(line, [&](const Token& t) {
            const auto pos = static_cast<std::size_t>(t.text.data() - line.data());
            if (pos < width && pos + t.text.size() > width) {
                m.append("; the cut splits the code \"")
                    .append(t.text)
                    .append("\": its first part \"")
                    .append(t.text.substr(0, width - pos))
                    .append("\" stays in the line and garbles what follows");
            }
        });
        out.warning(n, WarningKind::Cut, m, false);
    }
    checkCodes(line, n, out, options_.wrap);
    if (!others) {
        return;
    }
    checkPipeCodes(line, n, out);
    checkPercentCodes(line, n, out);
    if (const std::size_t tab = line.find('\t'); tab != std::string::npos && !options_.wrap) {
        warnAt(out, n, WarningKind::Tab, tab, {}, kTabWarning);
    }
    checkControlBytes(line, n, out, m);
}

std::optional<CheckWarning> TextChecker::finish() const {
    if (utf8Lines_ == 0 || notUtf8_) {
        return std::nullopt;
    }
    return CheckWarning{firstUtf8_,
                        "the text was saved as UTF-8 (" + std::to_string(utf8Lines_) + " line" +
                            (utf8Lines_ == 1 ? "" : "s") +
                            " from here), but the display file is code page 437: callers see two "
                            "or three wrong characters for each accented letter or symbol; "
                            "generate without --text-encoding cp437 (auto reads it as UTF-8), or "
                            "save the text as CP437",
                        WarningKind::Utf8};
}

} // namespace placard::callers
