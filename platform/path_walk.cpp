#include "platform/path_walk.h"

#include "platform/dos_error.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <linux/magic.h>
#include <linux/openat2.h>
#include <optional>
#include <pwd.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr int kMostHops = 40; // as the kernel allows

// The name of the running program, for the advice in refusals.
std::string programName() {
    return program_invocation_short_name;
}

std::optional<std::string> nameOfUser(uid_t uid) {
    struct passwd pw {};
    struct passwd* found = nullptr;
    std::vector<char> buf(4096);
    if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr) {
        return std::string(found->pw_name);
    }
    return std::nullopt;
}

std::string modeText(mode_t mode) {
    char text[8];
    (void)std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a named pipe (FIFO)";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISLNK(mode)) {
        return "a symbolic link";
    }
    return "a device";
}

// The way out of a refusal for a file of `owner`'s: run as that user.
std::string runAs(uid_t owner) {
    const std::string p = programName();
    const std::string who = nameOfUser(owner).value_or(std::to_string(owner));
    return "run " + p + " as that user (runuser -u " + who + " -- " + p + " ...) or give " + p +
           " --user " + who;
}

std::string whatRootDoes(WalkFor purpose) {
    const std::string p = programName();
    switch (purpose) {
    case WalkFor::Starting:
        return "running as root, " + p +
               " starts a program only when no user but root can change it or a folder on its "
               "way, so it is not started";
    case WalkFor::Searching:
        return "running as root, " + p +
               " looks programs up in a folder only when no user but root can change it or a "
               "folder on its way, so it is not searched";
    case WalkFor::Reading:
        return "running as root, " + p +
               " reads a file only when no user but root can change it or a folder on its way, "
               "so it is not read";
    case WalkFor::Writing:
        break;
    }
    return "running as root, " + p +
           " writes in a folder that other users can change only when it is one of theirs "
           "(a BBS user's folder), and follows no name in it, so nothing is written";
}

// Why `st` (the object itself, or `where` on its way) fails the owner rule, with the way out.
std::string ownerRuleWords(const struct stat& st, const std::string& where, WalkFor purpose) {
    const std::string what = where.empty() ? "it" : where;
    if (st.st_uid != 0) {
        return what + (S_ISLNK(st.st_mode) ? " is a symbolic link of " : " belongs to ") +
               userText(st.st_uid) + "; " + whatRootDoes(purpose) + ": " + runAs(st.st_uid);
    }
    return what + " may be changed by users other than root (mode " + modeText(st.st_mode) + "); " +
           whatRootDoes(purpose) + ": make it root's alone (chmod go-w), or run " + programName() +
           " as the user whose files these are (runuser -u USER -- " + programName() +
           " ..., or --user USER)";
}

int openOneName(int dirFd, const std::string& name) {
    // openat2 says in so many words that no link is followed on the way; one name has no way,
    // so plain openat with O_NOFOLLOW does the same where the kernel lacks it.
#ifdef SYS_openat2
    open_how how{};
    how.flags = O_PATH | O_NOFOLLOW | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const long fd = ::syscall(SYS_openat2, dirFd, name.c_str(), &how, sizeof how);
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) {
        return static_cast<int>(fd);
    }
#endif
    return ::openat(dirFd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
}

bool onProcFs(int fd) {
    struct statfs sfs {};
    return ::fstatfs(fd, &sfs) == 0 && sfs.f_type == PROC_SUPER_MAGIC;
}

std::string linkText(int linkFd) {
    std::string to(256, '\0');
    for (;;) {
        const ssize_t n = ::readlinkat(linkFd, "", to.data(), to.size());
        if (n < 0) {
            return {};
        }
        if (static_cast<std::size_t>(n) < to.size()) {
            to.resize(static_cast<std::size_t>(n));
            return to;
        }
        to.resize(to.size() * 2);
    }
}

struct Folder {
    UniqueFd fd;
    fs::path path;
    bool rootOnly = false;
};

// A link of another user's, followed on condition that its owner owns what it reaches.
struct PendingLink {
    fs::path link;
    uid_t owner = 0;
    std::size_t doneAt = 0; // names still to walk once its target is reached
};

class Walk {
public:
    Walk(const fs::path& asked, WalkFor purpose)
        : asked_(asked), purpose_(purpose), strict_(ownerRuleApplies()),
          reading_(purpose != WalkFor::Writing) {}

    WalkedPath run() {
        std::error_code ec;
        const fs::path whole = asked_.is_absolute() ? asked_ : fs::absolute(asked_, ec);
        if (ec) {
            throwErrno(ec.value(), false, asked_.string());
        }
        for (const fs::path& part : whole.relative_path()) {
            pending_.push_back(part.string());
        }
        std::reverse(pending_.begin(), pending_.end());
        enterRoot(true);

        while (!pending_.empty()) {
            std::string name = std::move(pending_.back());
            pending_.pop_back();
            if (name.empty() || name == ".") {
                settleLinks(statOf(folders_.back().fd.get()));
                continue;
            }
            if (name == "..") {
                if (folders_.size() > 1) {
                    folders_.pop_back();
                }
                settleLinks(statOf(folders_.back().fd.get()));
                continue;
            }
            UniqueFd fd(openOneName(folders_.back().fd.get(), name));
            if (!fd.valid()) {
                const int err = errno;
                if (err != ENOENT || !pending_.empty()) {
                    throwMissingOr(err);
                }
                return missing(std::move(name));
            }
            struct stat st = statOf(fd.get());
            if (S_ISLNK(st.st_mode)) {
                if (follow(fd, st, name)) {
                    continue;
                }
                st = statOf(fd.get()); // what the system's own link leads to
            }
            if (S_ISDIR(st.st_mode)) {
                enterFolder(std::move(fd), st, name);
                continue;
            }
            if (!pending_.empty()) {
                throw DosError(code::PathNotFound, asked_.string());
            }
            settleLinks(st);
            Folder& here = folders_.back();
            WalkedPath out;
            out.folderPath = here.path;
            out.name = std::move(name);
            out.object = std::move(fd);
            out.st = st;
            out.folderRootOnly = here.rootOnly;
            out.folder = std::move(here.fd);
            return finish(std::move(out));
        }
        // The path names a folder: the folder under it holds it by its last name.
        WalkedPath out;
        Folder& last = folders_.back();
        out.st = statOf(last.fd.get());
        out.name = last.path.filename().string();
        out.folderPath = last.path.parent_path();
        out.object = std::move(last.fd);
        if (folders_.size() > 1) {
            Folder& under = folders_[folders_.size() - 2];
            out.folderRootOnly = under.rootOnly;
            out.folder = std::move(under.fd);
        }
        return finish(std::move(out));
    }

private:
    static struct stat statOf(int fd) {
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            throwErrno(errno, false, "a folder on the way");
        }
        return st;
    }

    // The walk starts at "/", and starts there again for a link to an absolute path; what comes
    // after is root's alone only when what led there was.
    void enterRoot(bool rootOnlySoFar) {
        folders_.clear();
        UniqueFd root(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!root.valid()) {
            throwErrno(errno, false, asked_.string());
        }
        const struct stat st = statOf(root.get());
        if (strict_ && reading_ && !passesOwnerRule(st)) {
            refuseByOwnerRule(st, "the folder / on its way");
        }
        folders_.push_back({std::move(root), "/", strict_ && rootOnlySoFar && passesOwnerRule(st)});
    }

    void enterFolder(UniqueFd fd, const struct stat& st, const std::string& name) {
        const Folder& here = folders_.back();
        const fs::path path = here.path / name;
        const bool rootOnly = here.rootOnly && passesOwnerRule(st);
        if (strict_ && reading_ && !rootOnly) {
            refuseByOwnerRule(st, "the folder " + path.string() + " on its way");
        }
        folders_.push_back({std::move(fd), path, rootOnly});
        settleLinks(st);
    }

    [[noreturn]] void throwMissingOr(int err) const {
        if (err == ENOENT || err == ENOTDIR) {
            throw DosError(code::PathNotFound, asked_.string());
        }
        throwErrno(err, false, asked_.string());
    }

    [[noreturn]] void refuseByOwnerRule(const struct stat& st, const std::string& where) const {
        throw DosError(code::PathFileAccess, asked_.string(), ownerRuleWords(st, where, purpose_));
    }

    // A link met on the way: checked on its descriptor, then its target's names walked in its
    // place (true). False for a link of the system's own that the kernel follows in one step
    // (/proc/self/fd/1), whose object `fd` then holds.
    bool follow(UniqueFd& fd, const struct stat& st, const std::string& name) {
        if (++hops_ > kMostHops) {
            throwErrno(ELOOP, false, asked_.string());
        }
        Folder& here = folders_.back();
        const fs::path link = here.path / name;
        const uid_t owner = st.st_uid;
        if (strict_ && reading_ && owner != 0) {
            refuseByOwnerRule(st, link == asked_ ? "" : link.string());
        }
        if (strict_ && !reading_ && !here.rootOnly && pending_.empty()) {
            const struct stat folder = statOf(here.fd.get());
            throw DosError(code::PathFileAccess, asked_.string(),
                           "it is a symbolic link in the folder " + here.path.string() + " of " +
                               userText(folder.st_uid) + "; " + whatRootDoes(WalkFor::Writing) +
                               ": " + runAs(folder.st_uid));
        }
        if (owner != ::geteuid() && owner != 0) {
            links_.push_back({link, owner, pending_.size()});
        }
        // A link in a folder of root's alone cannot be changed by its owner, who chose only
        // where it leads: the link rule above decides that, and the folders there their own.
        const bool rootOnly = here.rootOnly;
        if (onProcFs(here.fd.get())) {
            // A process's own names (/proc/self, its open files) name no path to walk.
            UniqueFd followed(::openat(here.fd.get(), name.c_str(), O_PATH | O_CLOEXEC));
            if (!followed.valid()) {
                throwMissingOr(errno);
            }
            here.rootOnly = rootOnly;
            fd = std::move(followed);
            return false;
        }
        const fs::path to = linkText(fd.get());
        if (to.empty()) {
            throwErrno(EINVAL, false, asked_.string());
        }
        if (to.is_absolute()) {
            enterRoot(rootOnly);
        } else {
            here.rootOnly = rootOnly;
        }
        std::vector<std::string> parts;
        for (const fs::path& part : to.relative_path()) {
            parts.push_back(part.string());
        }
        pending_.insert(pending_.end(), parts.rbegin(), parts.rend());
        if (parts.empty()) {
            settleLinks(statOf(folders_.back().fd.get()));
        }
        return true;
    }

    // The links whose targets end here: the owner of each must own what it reached.
    void settleLinks(const struct stat& st) {
        while (!links_.empty() && links_.back().doneAt == pending_.size()) {
            const PendingLink l = links_.back();
            links_.pop_back();
            if (st.st_uid != l.owner) {
                refuseLink(l, true);
            }
        }
    }

    [[noreturn]] void refuseLink(const PendingLink& l, bool there) const {
        throw DosError(code::PathFileAccess, l.link.string(),
                       "it is a symbolic link of " + userText(l.owner) + ", who does not own " +
                           (there ? "the file it points to" : "anything there yet") +
                           "; a link of another user is followed only to that user's own "
                           "files, so it is not followed and nothing behind it is touched");
    }

    WalkedPath missing(std::string name) {
        if (!links_.empty()) {
            refuseLink(links_.back(), false);
        }
        if (reading_) {
            throw DosError(code::FileNotFound, asked_.string());
        }
        WalkedPath out;
        Folder& here = folders_.back();
        out.folderPath = here.path;
        out.name = std::move(name);
        out.folderRootOnly = here.rootOnly;
        out.folder = std::move(here.fd);
        return checkWriting(std::move(out));
    }

    WalkedPath finish(WalkedPath out) {
        if (!links_.empty()) {
            refuseLink(links_.back(), true); // not reached: every link ends where it leads
        }
        if (!reading_) {
            return checkWriting(std::move(out));
        }
        if (purpose_ == WalkFor::Searching ? !S_ISDIR(out.st.st_mode) : !S_ISREG(out.st.st_mode)) {
            if (purpose_ == WalkFor::Searching) {
                throw DosError(code::PathNotFound, asked_.string());
            }
            throw DosError(code::PathFileAccess, asked_.string(),
                           std::string("it is ") + kindOf(out.st.st_mode) + ", not a plain file");
        }
        if (strict_ && !passesOwnerRule(out.st)) {
            refuseByOwnerRule(out.st, "");
        }
        return out;
    }

    // Root writes in a folder of its own alone, or in another user's folder, where it follows
    // no name and writes only a plain file.
    WalkedPath checkWriting(WalkedPath out) const {
        if (!strict_ || out.folderRootOnly || !out.folder.valid()) {
            return out;
        }
        const struct stat folder = statOf(out.folder.get());
        const std::string where = out.folderPath.string();
        if (folder.st_uid == 0) {
            throw DosError(code::PathFileAccess, asked_.string(),
                           "the folder " + where +
                               " is root's, but other users can change it or the way to it; " +
                               whatRootDoes(WalkFor::Writing) +
                               ": make it and the folders on its way root's alone (chmod go-w), "
                               "or name a folder of the BBS user's");
        }
        if (out.object.valid() && !S_ISREG(out.st.st_mode) && !S_ISDIR(out.st.st_mode)) {
            throw DosError(code::PathFileAccess, asked_.string(),
                           std::string("it is ") + kindOf(out.st.st_mode) + " in the folder " +
                               where + " of " + userText(folder.st_uid) + "; " +
                               whatRootDoes(WalkFor::Writing) + ": " + runAs(folder.st_uid));
        }
        return out;
    }

    fs::path asked_;
    WalkFor purpose_;
    bool strict_;
    bool reading_;
    std::vector<std::string> pending_; // the names still to walk, the next one last
    std::vector<Folder> folders_;      // the folders walked, each held open
    std::vector<PendingLink> links_;   // other users' links whose targets are not reached yet
    int hops_ = 0;
};

} // namespace

void UniqueFd::reset(int fd) noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = fd;
}

WalkedPath walkPath(const fs::path& path, WalkFor purpose) {
    return Walk(path, purpose).run();
}

std::string descriptorPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

int reopen(int pathFd, int flags) {
    return ::open(descriptorPath(pathFd).c_str(), flags | O_CLOEXEC);
}

int openWalked(const WalkedPath& walked, int flags) {
    const int fd = reopen(walked.object.get(), flags);
    if (fd >= 0 || errno != ENOENT || !S_ISREG(walked.st.st_mode) || !walked.folder.valid()) {
        return fd;
    }
    // No /proc: by the name, as a plain file still, or not at all.
    UniqueFd named(::openat(walked.folder.get(), walked.name.c_str(),
                            flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (!named.valid() || ::fstat(named.get(), &st) != 0) {
        return -1;
    }
    if (!sameFile(st, walked.st)) {
        errno = EAGAIN;
        return -1;
    }
    (void)::fcntl(named.get(), F_SETFL, ::fcntl(named.get(), F_GETFL) & ~O_NONBLOCK);
    return named.release();
}

bool folderMaySearch(const fs::path& folder) {
    if (!ownerRuleApplies()) {
        return true;
    }
    try {
        (void)walkPath(folder, WalkFor::Searching);
        return true;
    } catch (const DosError&) {
        return false;
    }
}

bool ownerRuleApplies() {
    return ::geteuid() == 0;
}

bool passesOwnerRule(const struct stat& st) {
    if (st.st_uid != 0) {
        return false;
    }
    if (S_ISLNK(st.st_mode) || (S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0)) {
        return true;
    }
    return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

void checkProgram(const fs::path& program) {
    if (!ownerRuleApplies()) {
        return;
    }
    try {
        (void)walkPath(program, WalkFor::Starting);
    } catch (const DosError& e) {
        if (e.code() != code::FileNotFound && e.code() != code::PathNotFound) {
            throw;
        }
        // Not there: the start itself says so, as for anyone.
    }
}

std::string userText(uid_t uid) {
    if (const auto name = nameOfUser(uid)) {
        return "user " + *name + " (uid " + std::to_string(uid) + ")";
    }
    return "user " + std::to_string(uid);
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace platform
