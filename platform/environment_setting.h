// A setting the user gives through the environment. A renamed variable keeps its old name
// working: the names are tried in order and the first one set (to anything, even empty) wins.
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace platform {

inline std::optional<std::string_view>
environmentSetting(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (const char* value = std::getenv(name); value != nullptr) {
            return std::string_view(value);
        }
    }
    return std::nullopt;
}

// Whether the setting, under the first of its names that is set, is `value` ("off", "bell").
inline bool environmentSettingIs(std::initializer_list<const char*> names, std::string_view value) {
    const std::optional<std::string_view> set = environmentSetting(names);
    return set.has_value() && *set == value;
}

} // namespace platform
