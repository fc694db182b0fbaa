/*
 * Collects the characters of a leading number into a string of its own, and only then lets strtod
 * convert it. Forms that strtod would also take, such as hex or "inf", therefore never reach it:
 * "0x10" gives 0.
 */
#include "platform/basic_number.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace platform {

namespace {
bool digit(char c) {
    // The cast keeps bytes above 127 from reaching isdigit as negative values, which is undefined.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}
} // namespace

double leadingNumber(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) {
        ++i;
    }
    std::string number;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        number.push_back(t[i++]);
    }
    bool anyDigit = false;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (digit(t[i])) {
            // A second point ends the number: "1.2.3" gives 1.2.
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
    // D marks an exponent in BASIC but not for strtod, so "1D3" is passed on as "1e3". Without a
    // digit after it the letter is ignored: "12E+" gives 12.
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) {
            exponent.push_back(t[j++]);
        }
        if (j < t.size() && digit(t[j])) {
            // Caps the exponent text at 8 characters, "e" and sign included; further digits are
            // dropped.
            while (j < t.size() && digit(t[j]) && exponent.size() < 8) {
                exponent.push_back(t[j++]);
            }
            number += exponent;
        }
    }
    const double v = std::strtod(number.c_str(), nullptr);
    // An overflow such as "1E999" comes back from strtod as infinity and is turned into 0.
    return std::isfinite(v) ? v : 0.0;
}

} // namespace platform
