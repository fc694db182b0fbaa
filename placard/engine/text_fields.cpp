/*
 * Fills "${NAME}" fields from a table of values and formats a time as text. A line is scanned from
 * left to right: plain stretches are copied, and a field is checked for its closing brace, name,
 * width and value in that order, the first failure being thrown with its column. Values are held
 * in CP437 and are cut or padded before any conversion to UTF-8.
 */
#include "placard/engine/text_fields.h"

#include "platform/cp437.h"

#include <charconv>
#include <clocale>
#include <locale.h>

namespace placard {

namespace {

bool isNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isNameChar(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9');
}

// The column of byte `at`, 1-based, in characters.
std::size_t columnOf(std::string_view line, std::size_t at, bool utf8) {
    if (!utf8) {
        return at + 1;
    }
    std::size_t column = 1;
    for (std::size_t i = 0; i < at; ++i) {
        // Continuation bytes, 10xxxxxx, add nothing. For a "$" after "é" (C3 A9) at is 2, and the
        // column is 1 + 1 + 0 = 2.
        column += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80 ? 1 : 0;
    }
    return column;
}

[[noreturn]] void refuse(std::string_view where, std::string_view line, std::size_t at, bool utf8,
                         const std::string& what) {
    throw FieldError(std::string(where) + ", column " + std::to_string(columnOf(line, at, utf8)) +
                     ": " + what);
}

} // namespace

bool TextFields::isName(std::string_view name) {
    if (name.empty() || !isNameStart(name[0])) {
        return false;
    }
    for (const char c : name) {
        if (!isNameChar(c)) {
            return false;
        }
    }
    return true;
}

void TextFields::fill(std::string_view line, std::string& out, bool utf8,
                      std::string_view where) const {
    // The line must not be a view of out, which is emptied before the line is read. When a field
    // is refused, out holds what was filled up to there.
    out.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        const std::size_t dollar = line.find('$', i);
        if (dollar == std::string_view::npos) {
            break;
        }
        out.append(line.substr(i, dollar - i));
        // Without this test the first "$" would be copied as plain and the "${" after it would
        // open a field.
        if (line.substr(dollar).starts_with("$${")) {
            out.append("${");
            i = dollar + 3;
            continue;
        }
        if (!line.substr(dollar).starts_with("${")) {
            out.push_back('$');
            i = dollar + 1;
            continue;
        }
        const std::size_t close = line.find('}', dollar + 2);
        if (close == std::string_view::npos) {
            refuse(where, line, dollar, utf8,
                   "\"${\" begins a field that has no closing \"}\" (write \"$${\" for a plain "
                   "\"${\")");
        }
        const std::string_view inside = line.substr(dollar + 2, close - dollar - 2);
        const std::size_t colon = inside.find(':');
        const std::string_view name = inside.substr(0, colon);
        const std::string shownField(line.substr(dollar, close + 1 - dollar));
        if (!isName(name)) {
            refuse(where, line, dollar, utf8,
                   "\"" + shownField + "\" names no field: a name is letters, digits and \"_\"");
        }
        std::size_t width = std::string::npos;
        if (colon != std::string_view::npos) {
            const std::string_view digits = inside.substr(colon + 1);
            std::size_t w = 0;
            const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), w);
            // from_chars takes no sign for an unsigned type and stops at the first character that
            // is no digit, so "-5" fails by its error, "12x" by r.ptr, and "0" and "256" by the
            // range.
            if (digits.empty() || r.ec != std::errc() || r.ptr != digits.data() + digits.size() ||
                w < 1 || w > kMostWidth) {
                refuse(where, line, dollar, utf8,
                       "\"" + shownField +
                           "\": the width after \":\" is a number of columns, 1 to " +
                           std::to_string(kMostWidth));
            }
            width = w;
        }
        const auto found = values_.find(name);
        if (found == values_.end()) {
            refuse(where, line, dollar, utf8,
                   "the field ${" + std::string(name) + "} is not defined (--define " +
                       std::string(name) +
                       "=VALUE defines it; --fill has DATE, TIME, BBS and "
                       "SYSOP)");
        }
        std::string value = found->second;
        if (width != std::string::npos) {
            // One byte is one column in CP437, so the resize has to come before the conversion:
            // with width 5, "ABC" gains two blanks and "ABCDEFG" becomes "ABCDE".
            value.resize(width, ' ');
        }
        out.append(utf8 ? platform::cp437ToUtf8(value) : value);
        // Scanning goes on after the field in line, so a "${" inside a value is not filled in
        // turn.
        i = close + 1;
    }
    if (i < line.size()) {
        out.append(line.substr(i));
    }
}

std::string formatTime(std::time_t when, bool utc, const std::string& format) {
    std::tm tm{};
    if (utc) {
        gmtime_r(&when, &tm);
    } else {
        localtime_r(&when, &tm);
    }
    // The C locale's words whatever the environment's locale: a bulletin reads alike every run.
    const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    std::string out(256, '\0');
    std::size_t n = 0;
    if (!format.empty()) {
        n = c != static_cast<locale_t>(nullptr)
                ? strftime_l(out.data(), out.size(), format.c_str(), &tm, c)
                : std::strftime(out.data(), out.size(), format.c_str(), &tm);
    }
    if (c != static_cast<locale_t>(nullptr)) {
        freelocale(c);
    }
    // strftime gives 0 when the text with its terminator does not fit the 256 bytes; the result is
    // then empty, as it is for an empty format.
    out.resize(n);
    return out;
}

} // namespace placard
