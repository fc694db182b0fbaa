// Text taken from input (a file name, a style name, a line of a text) as it may be echoed in a
// message: a control character in it would act on the user's terminal, so it is shown instead.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// `text` with every control character visible: C0 controls and DEL in caret form (ESC as "^[",
// DEL as "^?"), the C1 controls as "\u0080".."\u009F", and bytes that are not UTF-8 as "\xHH".
// Everything else, UTF-8 included, stands as it is.
std::string visibleText(std::string_view text);

// The most bytes one byte of `text` becomes: "\xHH".
constexpr std::size_t kMostVisibleBytes = 4;
// The same written at `out`, which has room for kMostVisibleBytes * text.size() bytes; returns
// the end of what was written. What needs no change is copied sixteen bytes at a time.
char* writeVisibleText(std::string_view text, char* out);

} // namespace platform
