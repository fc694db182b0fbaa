// Text taken from input (a file name, a style name, a line of a text) as it may be echoed in a
// message: a control character in it would act on the user's terminal, so it is shown instead.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// `text` with every control character visible: C0 controls and DEL in caret form (ESC as "^[",
// DEL as "^?"), the C1 controls as "\u0080".."\u009F", and bytes that are not UTF-8 as "\xHH".
// Everything else, UTF-8 included, stands as it is.
std::string visibleText(std::string_view text);
// The same, appended to `out`.
void appendVisibleText(std::string& out, std::string_view text);

} // namespace platform
