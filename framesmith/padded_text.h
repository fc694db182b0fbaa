// Screen texts brought to a field's width with blanks, so a shorter text covers what stood there.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace framesmith {

// `text` with blanks up to `width`; a longer text stays whole.
inline std::string padded(std::string_view text, std::size_t width) {
    std::string s(text);
    if (s.size() < width) {
        s.append(width - s.size(), ' ');
    }
    return s;
}

} // namespace framesmith
