/*
 * Trims a typed style name, builds the file name from it and decides whether it is acceptable. The
 * check and the file name use the same trimming, so the name that passed is the one that reaches
 * the disk.
 */
#include "common/style_file/style_name.h"

namespace stylefile {

std::string_view styleNameOf(std::string_view typed) {
    const std::size_t end = typed.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : typed.substr(0, end + 1);
}

std::string styleFileName(std::string_view styleName) {
    std::string file(styleNameOf(styleName));
    file += kStyleFileSuffix;
    return file;
}

std::optional<std::string> styleNameProblem(std::string_view name) {
    name = styleNameOf(name);
    bool plain = !name.empty() && name.size() <= kMaxStyleName;
    for (const char c : name) {
        // Where char is signed, bytes from 128 up are negative; without the cast they would count
        // as below 32 and be refused.
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || c == '\\' || c == '/' || c == ':' || c == '.' || c == '"' || c == '*' ||
            c == '?') {
            plain = false;
        }
    }
    if (!plain) {
        return "a style name is 1 to 8 characters, without a path or an extension";
    }
    return std::nullopt;
}

} // namespace stylefile
