// Reaching a file without a race: a host path is walked one name at a time from folder
// descriptors, each name opened with O_PATH | O_NOFOLLOW and checked on its descriptor, so the
// object checked is the object then read, written or listed, through that descriptor.
//
// Whose files root acts on. Running as root, a file is read, or a program started, only when no
// user but root can change it or a folder on its way: each is root's and writable by no group or
// others (a sticky folder aside), and every link on the way is root's. Anything else is refused
// (75) before it is read, naming it, its owner and the way out (run as that user, or --user).
// Root writes into a folder that fails that rule only when the folder is another user's (a BBS
// user's display folder), and then follows no link at the file's name there.
//
// Links everywhere else: a link is followed when its owner is the running user, or root, or owns
// what it points to, as Linux does in shared folders (fs.protected_symlinks); any other link is
// refused (75) before anything behind it is touched.
#pragma once

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

// A descriptor closed with its owner.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& o) noexcept : fd_(o.release()) {}
    UniqueFd& operator=(UniqueFd&& o) noexcept {
        if (this != &o) {
            reset(o.release());
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const noexcept { return fd_; }
    bool valid() const noexcept { return fd_ >= 0; }
    int release() noexcept {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1) noexcept;

private:
    int fd_ = -1;
};

// What a walk is for, which decides the rules on the way.
enum class WalkFor {
    Reading,   // a settings file, a style file, a text: a plain file, by the owner rule as root
    Starting,  // a program: as Reading
    Searching, // a folder to look a program up in: a folder, by the owner rule as root
    Writing,   // a file to replace or make: its folder must be there; the name may be missing
};

struct WalkedPath {
    UniqueFd folder;                  // O_PATH descriptor of the folder that holds `name`
    std::filesystem::path folderPath; // that folder's path without links, for messages
    std::string name;                 // the last name, in `folder`
    UniqueFd object;   // O_PATH descriptor of what `name` holds; invalid when missing
    struct stat st {}; // of `object`
    // The folder and everything on its way pass the owner rule (always false unless root).
    bool folderRootOnly = false;

    std::filesystem::path path() const { return folderPath / name; }
};

// Walks `path` (relative to the current directory unless absolute) by the rules above; throws
// DosError 75 for a refusal, 76 for a folder missing on the way, and the code of any other
// failure. Reading and Starting refuse what is missing (53) or not a plain file (75) too, from
// its O_PATH descriptor: a named pipe or a device is never opened.
WalkedPath walkPath(const std::filesystem::path& path, WalkFor purpose);

// Opens what an O_PATH descriptor holds, never a name looked up again; -1 with errno set.
int reopen(int pathFd, int flags);
// Opens the object of a walk: through its descriptor, or where /proc is missing by its name in
// its folder, checked to be the same file (a plain file only then: nothing else is opened).
int openWalked(const WalkedPath& walked, int flags);
// "/proc/self/fd/N", for the calls that take only a path (extended attributes).
std::string descriptorPath(int fd);

// True while the owner rule holds: the program runs as root.
bool ownerRuleApplies();
// The owner rule on one object: root's, and (a sticky folder or link aside) writable by no group
// or others.
bool passesOwnerRule(const struct stat& st);
// Refuses a program (or a folder on its way) that fails the owner rule while it applies;
// throws 75. A program that is not there is left for its start to report.
void checkProgram(const std::filesystem::path& program);
// True when the owner rule does not apply or `folder` passes it, with every folder on its way.
bool folderMaySearch(const std::filesystem::path& folder);

// "user bbs (uid 1001)", or "user 1001" without an entry in the user database.
std::string userText(uid_t uid);

// True when `a` and `b` are the same file.
bool sameFile(const struct stat& a, const struct stat& b);

} // namespace platform
