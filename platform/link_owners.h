// Which symbolic links the programs follow: only those that cannot lend the running user's
// rights to another user. A link is followed when its owner is the running user, or root (who
// can reach every file already), or owns the file the link points to; any other link is refused
// as an access error naming the link and its owner, before anything behind it is touched. So
// root's cron in a BBS user's folder never reads or writes a file of root's through a link the
// BBS user planted, while the SysOp's own links, and the BBS user's links to the BBS user's own
// files, work as links do.
#pragma once

#include <filesystem>
#include <optional>
#include <sys/stat.h>

namespace platform {

struct FollowedPath {
    // The path with every symbolic link on the way replaced by what it points to; where a name
    // on the way is missing, the rest as given.
    std::filesystem::path real;
    // What the path names, when it is there.
    std::optional<struct stat> object;
};

// Follows `path` name by name, checking every symbolic link on the way (folders too) by the
// rule above; throws DosError 75 for a link it refuses.
FollowedPath followOwnLinks(const std::filesystem::path& path);

// True when `a` and `b` are the same file.
bool sameFile(const struct stat& a, const struct stat& b);

} // namespace platform
