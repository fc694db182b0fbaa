// The value of the decimal number at the start of a text, as the PC's BASIC reads numbers
// typed by people: leading blanks skipped, a sign, digits with an optional fraction and
// exponent; a text that does not begin with a number is 0.
#pragma once

#include <string_view>

namespace platform {

double leadingNumber(std::string_view text);

} // namespace platform
