/*
 * Walks a path one name at a time, so that the owner of a symbolic link is checked before the link
 * is followed. followOwnLinks keeps a stack of names still to walk and the link-free path walked
 * so far; a link that checkLink lets through puts the names of its target on the stack, so links
 * inside targets are checked as well. The caller gets the resolved path and the stat of what it
 * names, which sameFile can compare with an opened file.
 */
#include "platform/link_owners.h"

#include "platform/dos_error.h"

#include <algorithm>
#include <cerrno>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr int kMostHops = 40; // as the kernel allows

std::string userText(uid_t uid) {
    struct passwd pw {};
    struct passwd* found = nullptr;
    std::vector<char> buf(4096);
    // getpwuid_r returns 0 with found left null when the uid has no entry, so both are tested
    // before the name is used.
    if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr) {
        return "user " + std::string(found->pw_name) + " (uid " + std::to_string(uid) + ")";
    }
    return "user " + std::to_string(uid);
}

// The rule itself, for one link found on the way.
void checkLink(const fs::path& link, const struct stat& linkStat) {
    const uid_t owner = linkStat.st_uid;
    if (owner == ::geteuid() || owner == 0) {
        return;
    }
    struct stat target {};
    // stat goes through to the end of a chain of links; a target that is missing counts as not
    // owned, so the link is refused.
    const bool there = ::stat(link.c_str(), &target) == 0;
    if (there && target.st_uid == owner) {
        return;
    }
    throw DosError(code::PathFileAccess, link.string(),
                   "it is a symbolic link of " + userText(owner) + ", who does not own " +
                       (there ? "the file it points to" : "anything there yet") +
                       "; a link of another user is followed only to that user's own files, "
                       "so it is not followed and nothing behind it is touched");
}

} // namespace

bool sameFile(const struct stat& a, const struct stat& b) {
    // Inode numbers are unique only within one device.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

FollowedPath followOwnLinks(const fs::path& path) {
    std::error_code ec;
    const fs::path whole = path.is_absolute() ? path : fs::absolute(path, ec);
    if (ec) {
        throwErrno(ec.value(), false, path.string());
    }
    // The names still to walk, the next one last.
    std::vector<std::string> pending;
    for (const fs::path& part : whole.relative_path()) {
        pending.push_back(part.string());
    }
    std::reverse(pending.begin(), pending.end());

    FollowedPath out;
    fs::path at = whole.root_path(); // free of links all the way
    int hops = 0;
    struct stat st {};
    bool haveStat = ::lstat(at.c_str(), &st) == 0;
    while (!pending.empty()) {
        const std::string name = std::move(pending.back());
        pending.pop_back();
        if (name.empty() || name == ".") {
            continue;
        }
        if (name == "..") {
            // `at` holds no links, so its parent is the real one: when "a" is a link to /x/y,
            // "a/.." comes to /x.
            at = at.parent_path();
            haveStat = ::lstat(at.c_str(), &st) == 0;
            continue;
        }
        const fs::path next = at / name;
        if (::lstat(next.c_str(), &st) != 0) {
            // Missing (or unreachable): the open itself says so; the rest stays as given.
            out.real = next;
            while (!pending.empty()) {
                out.real /= pending.back();
                pending.pop_back();
            }
            return out;
        }
        if (!S_ISLNK(st.st_mode)) {
            at = next;
            haveStat = true;
            continue;
        }
        if (++hops > kMostHops) {
            throwErrno(ELOOP, false, path.string());
        }
        checkLink(next, st);
        const fs::path to = fs::read_symlink(next, ec);
        struct stat target {};
        if (ec ||
            (!to.is_absolute() && ::stat(next.c_str(), &target) == 0 && !fs::exists(at / to, ec))) {
            // A link of the system's own that names no path (a process's open pipe under
            // /proc): the object itself is what the open reaches.
            out.real = next;
            for (; !pending.empty(); pending.pop_back()) {
                out.real /= pending.back();
            }
            if (::stat(out.real.c_str(), &target) == 0) {
                out.object = target;
            }
            return out;
        }
        // A relative target goes on from `at`, which is still the folder that holds the link.
        if (to.is_absolute()) {
            at = to.root_path();
        }
        std::vector<std::string> parts;
        for (const fs::path& part : to.relative_path()) {
            parts.push_back(part.string());
        }
        // Reversed, so the target's first name is walked next: for a/b/c with b a link to x/y, the
        // stack [c] becomes [c, y, x].
        pending.insert(pending.end(), parts.rbegin(), parts.rend());
        // st still describes the link itself, and would be returned as the object if the target
        // added no names, as "/" does.
        haveStat = ::lstat(at.c_str(), &st) == 0;
    }
    out.real = at;
    if (haveStat) {
        out.object = st;
    }
    return out;
}

} // namespace platform
