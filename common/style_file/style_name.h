// A style's name and its file: the name is the base of a DOS file name (1 to 8 characters, no
// path, extension or wildcard) and the file is the name followed by ".STY" in the current
// directory. framesmith saves under it and placard opens by it, so both ask here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace stylefile {

inline constexpr std::string_view kStyleFileSuffix = ".STY";
inline constexpr std::size_t kMaxStyleName = 8;

// The name a typed or listed style name stands for: without its trailing blanks, which a DOS
// name never held. Empty when the name was blanks only.
std::string_view styleNameOf(std::string_view typed);

// styleNameOf(styleName) + ".STY".
std::string styleFileName(std::string_view styleName);

// Why `name` cannot name a style file, or nullopt when it can; trailing blanks do not count.
std::optional<std::string> styleNameProblem(std::string_view name);

} // namespace stylefile
