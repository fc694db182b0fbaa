/*
 * Reads the number at the start of a text, and rounds numbers with halves going to even.
 * scanLeadingNumber copies the number into a form std::from_chars accepts and notes where it ends;
 * leadingNumber converts that copy, and leadingNumberEnd returns the end alone.
 */
#include "platform/number_text.h"

#include <charconv>
#include <cmath>
#include <string>

namespace platform {

namespace {
bool digit(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

namespace {

struct Scanned {
    std::string number;  // what from_chars reads: sign, digits, point, "e" and exponent
    std::size_t end = 0; // just past the number's text; 0 when the text holds none
};

// " +1.5D3x" gives the number "1.5e3" and end 7: the plus is dropped because from_chars takes
// none, and D becomes e.
Scanned scanLeadingNumber(std::string_view t) {
    Scanned s;
    std::size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) {
        ++i;
    }
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        if (t[i] == '-') {
            s.number.push_back('-');
        }
        ++i;
    }
    bool anyDigit = false;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (digit(t[i])) {
            anyDigit = true;
        } else if (t[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
        s.number.push_back(t[i]);
    }
    if (!anyDigit) {
        s.number.clear();
        return s;
    }
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) {
            exponent.push_back(t[j++]);
        }
        // Without a digit here the letter is not part of the number: "5E" reads as 5 with end 1.
        if (j < t.size() && digit(t[j])) {
            for (; j < t.size() && digit(t[j]); ++j) {
                if (exponent.size() < 8) {
                    exponent.push_back(t[j]);
                }
            }
            s.number += exponent;
            i = j;
        }
    }
    s.end = i;
    return s;
}

} // namespace

double leadingNumber(std::string_view t) {
    const Scanned s = scanLeadingNumber(t);
    if (s.end == 0) {
        return 0.0;
    }
    double v = 0.0;
    const auto [end, ec] = std::from_chars(s.number.data(), s.number.data() + s.number.size(), v);
    // A value out of range, such as 1e999, reads as 0.
    if (ec != std::errc{} || !std::isfinite(v)) {
        return 0.0;
    }
    return v;
}

std::size_t leadingNumberEnd(std::string_view t) {
    return scanLeadingNumber(t).end;
}

// 2.5 has down 2, which is even, and gives 2; 3.5 gives 4; -2.5 has down -3 and gives -2.
double roundHalfEven(double v) {
    // Worked out here rather than left to the floating-point rounding mode.
    const double down = std::floor(v);
    const double frac = v - down;
    if (frac > 0.5) {
        return down + 1.0;
    }
    if (frac == 0.5) {
        return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
    }
    return down;
}

} // namespace platform
