// Directory search by find-first / find-next on a host directory: every host name shows as a
// valid 8.3 name (a stable alias where it is not one), patterns with "*" and "?" match the name
// and extension parts separately, and failures come as DOS codes instead of exceptions.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class DosFs;

// DOS file attribute bits.
namespace attr {
inline constexpr int ReadOnly = 1;
inline constexpr int Hidden = 2;
inline constexpr int System = 4;
inline constexpr int Volume = 8;
inline constexpr int Directory = 16;
inline constexpr int Archive = 32;
} // namespace attr

// Codes of a search. Positive codes are DOS's own; a trapped failure of the error table (68
// device not available, 71 not ready, 72 media error, 7 out of memory, ...) comes negated, so
// the two kinds never meet.
namespace dircode {
inline constexpr int Ok = 0;
inline constexpr int FileNotFound = 2;
inline constexpr int PathNotFound = 3;
inline constexpr int AccessDenied = 5;
inline constexpr int NoMoreFiles = 18;
} // namespace dircode

// True when `name` (upper case) already is a DOS name: 1 to 8 characters, optionally a dot and
// 1 to 3 more, all of them characters DOS allows in names.
bool isValidShortName(std::string_view name);

// True when the upper-cased 8.3 `name` matches `pattern` as DOS matches it: the name part and
// the extension part separately, "*" filling its part with "?", "?" matching any character or
// none at the end of a part. "*.*" matches every name, "*" only names without an extension.
bool matchesDosPattern(std::string_view name, std::string_view pattern);

// The DOS names of one directory's host names, in the same order. A host name that is a valid
// name once upper-cased keeps it, unless another host name differs from it only in letter
// case (then only the one already in upper case keeps it). Every other name gets an alias
// BASE~N.EXT, numbered in the byte order of the host names so that the same directory always
// gives the same aliases.
std::vector<std::string> shortNames(const std::vector<std::string>& hostNames);

// The host entry of `dir` whose alias is `alias` (upper case, as shortNames gives it).
std::optional<std::filesystem::path> findByShortName(const std::filesystem::path& dir,
                                                     std::string_view alias);

struct DirEntry {
    std::string name; // 8.3, upper case
    std::uint8_t attributes = 0;
};

// One search: findFirst with a pattern ("C:\TEXT\*.TXT") and DOS search attributes, then
// findNext until it gives a code. Entries come in the byte order of their host names; Unix
// hidden files (a leading dot) carry the hidden bit, other special files the system bit, and
// both are left out unless the search attributes ask for them.
class DirSearch {
public:
    // 0 with the first entry, or the code of the failure (never throws a DOS failure).
    int findFirst(const DosFs& fs, std::string_view pattern, int searchAttributes);
    // 0 with the next entry, or 18 once the entries are used up.
    int findNext();
    const DirEntry& entry() const { return entries_[next_ - 1]; }

private:
    std::vector<DirEntry> entries_;
    std::size_t next_ = 0;
};

} // namespace platform
