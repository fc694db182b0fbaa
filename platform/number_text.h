// Numbers in the suite's texts. Settings files, style files and typed entries are the same
// bytes on every machine, so numbers are read with "." as the decimal point whatever the
// user's locale says.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// The value of the decimal number at the start of a text: leading blanks skipped, a sign,
// digits with an optional fraction and exponent ("E" or "D"); a text that does not begin with
// a number is 0, and so is one too large for a double.
double leadingNumber(std::string_view text);

// Where the number that leadingNumber reads ends in `text`; 0 when the text does not begin
// with one.
std::size_t leadingNumberEnd(std::string_view text);

// Nearest integer, an exact half to the even neighbour (24.5 -> 24, 27.5 -> 28): wherever a
// value with a fraction becomes an integer.
double roundHalfEven(double v);

} // namespace platform
