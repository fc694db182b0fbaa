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

double leadingNumber(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) {
        ++i;
    }
    std::string number;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        if (t[i] == '-') {
            number.push_back('-');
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
        number.push_back(t[i]);
    }
    if (!anyDigit) {
        return 0.0;
    }
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) {
            exponent.push_back(t[j++]);
        }
        if (j < t.size() && digit(t[j])) {
            while (j < t.size() && digit(t[j]) && exponent.size() < 8) {
                exponent.push_back(t[j++]);
            }
            number += exponent;
        }
    }
    double v = 0.0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
    if (ec != std::errc{} || !std::isfinite(v)) {
        return 0.0;
    }
    return v;
}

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
