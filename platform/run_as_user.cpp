/*
 * Trades root for another account: the entry is looked up first, then groups, user and environment
 * change in that order. Usage errors come back as text before anything has changed; a refused
 * system call throws, possibly with earlier steps already done.
 */
#include "platform/run_as_user.h"

#include "platform/dos_error.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

[[noreturn]] void refused(const std::string& who, const char* step, int err) {
    throw DosError(code::PathFileAccess, "--user " + who,
                   std::string("the system refused to ") + step + ": " + std::strerror(err));
}

} // namespace

std::string becomeUser(const std::string& who) {
    if (::geteuid() != 0) {
        return "--user is for root: a run of another user's is already that user's own (give "
               "--user only when running as root)";
    }
    struct passwd pw {};
    struct passwd* found = nullptr;
    // The strings in `pw` point into this buffer, so it must outlive the last setenv.
    std::vector<char> buf(16384);
    if (::getpwnam_r(who.c_str(), &pw, buf.data(), buf.size(), &found) != 0 || found == nullptr) {
        char* end = nullptr;
        const unsigned long uid = std::strtoul(who.c_str(), &end, 10);
        // An existing name wins over a uid of the same digits. Empty text is ruled out because
        // strtoul would make it 0, root's uid; "12ab" fails because parsing stops at "a".
        if (who.empty() || *end != '\0' ||
            ::getpwuid_r(static_cast<uid_t>(uid), &pw, buf.data(), buf.size(), &found) != 0 ||
            found == nullptr) {
            return "--user " + who + ": there is no such user";
        }
    }
    // Groups first: once the user is given up, so is the right to change them.
    if (::initgroups(pw.pw_name, pw.pw_gid) != 0) {
        refused(who, "set its groups", errno);
    }
    if (::setgid(pw.pw_gid) != 0) {
        refused(who, "take its group", errno);
    }
    if (::setuid(pw.pw_uid) != 0) {
        refused(who, "become it", errno);
    }
    // Taking root back has to fail here; for uid 0 the test is skipped, as it would succeed.
    if (pw.pw_uid != 0 && (::setuid(0) == 0 || ::geteuid() == 0)) {
        refused(who, "give up root", EPERM);
    }
    ::setenv("HOME", pw.pw_dir, 1);
    ::setenv("USER", pw.pw_name, 1);
    ::setenv("LOGNAME", pw.pw_name, 1);
    if (pw.pw_shell != nullptr && *pw.pw_shell != '\0') {
        ::setenv("SHELL", pw.pw_shell, 1);
    }
    return {};
}

} // namespace platform
