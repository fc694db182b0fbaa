#include "common/style_file/style_name.h"

namespace stylefile {

std::string styleFileName(std::string_view styleName) {
    std::string file(styleName);
    file += kStyleFileSuffix;
    return file;
}

std::optional<std::string> styleNameProblem(std::string_view name) {
    bool plain = !name.empty() && name.size() <= kMaxStyleName;
    for (const char c : name) {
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
