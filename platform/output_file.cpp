#include "platform/output_file.h"

#include "platform/dos_error.h"
#include "platform/dos_path.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {
constexpr std::string_view kTempMark = ".tmp-";
constexpr std::size_t kRandomChars = 6; // mkostemp's XXXXXX

void writeAll(int fd, const char* p, std::size_t n, const fs::path& name, int waitMs) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // A device or pipe that is full: wait a while for it, never for ever.
                pollfd pfd{fd, POLLOUT, 0};
                if (::poll(&pfd, 1, waitMs) > 0) {
                    continue;
                }
                throw DosError(code::DeviceTimeout, name.string(),
                               "it took no bytes for " + std::to_string(waitMs / 1000) +
                                   " seconds");
            }
            throwErrno(errno, true, name.string());
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

mode_t currentUmask() {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

std::size_t nameMaxOf(int folderFd) {
    const long n = ::fpathconf(folderFd, _PC_NAME_MAX);
    return n > 0 ? static_cast<std::size_t>(n) : 255;
}

// Six characters a temporary's name may hold, from the system's random source.
std::string randomChars() {
    static constexpr char kChars[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[kRandomChars] = {};
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        const auto t = static_cast<unsigned long long>(
            std::chrono::steady_clock::now().time_since_epoch().count());
        for (std::size_t i = 0; i < kRandomChars; ++i) {
            bytes[i] =
                static_cast<unsigned char>((t >> (i * 8)) ^ static_cast<unsigned>(::getpid()));
        }
    }
    std::string out;
    for (const unsigned char b : bytes) {
        out.push_back(kChars[b % (sizeof kChars - 1)]);
    }
    return out;
}

// Reads as much of `size` bytes at `at` as there are; -1 with errno set on a failure.
ssize_t readAt(int fd, char* into, std::size_t size, off_t at) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, into + got, size - got, at + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

// The folder refuses to take a new file: say why, and what to change.
[[noreturn]] void refuseFolder(int err, const fs::path& target, const fs::path& folder) {
    if (err == EACCES || err == EPERM) {
        throw DosError(code::WriteProtected, target.string(),
                       "the folder " + folder.string() +
                           " takes no new files from this user; the file is replaced by a new "
                           "one written beside it, so allow creating files there (the file is "
                           "left as it was)");
    }
    if (err == ENOENT) {
        // The folder exists, so a file that cannot be made in it is refused access, not missing.
        throw DosError(code::PathFileAccess, target.string());
    }
    throwErrno(err, true, target.string());
}

void copyExtendedAttributes(const std::string& from, int toFd) {
    const ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
    if (size <= 0) {
        return;
    }
    std::string names(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::listxattr(from.c_str(), names.data(), names.size());
    if (got <= 0) {
        return;
    }
    names.resize(static_cast<std::size_t>(got));
    std::string value;
    for (std::size_t at = 0; at < names.size();) {
        const std::string name = names.c_str() + at;
        at += name.size() + 1;
        // Only the user's own attributes must come along; the others (labels, access lists)
        // are kept where the system lets us.
        const bool mustKeep = name.starts_with("user.");
        const ssize_t vsize = ::getxattr(from.c_str(), name.c_str(), nullptr, 0);
        if (vsize < 0) {
            continue;
        }
        value.assign(static_cast<std::size_t>(vsize), '\0');
        const ssize_t vgot = ::getxattr(from.c_str(), name.c_str(), value.data(), value.size());
        if (vgot < 0) {
            continue;
        }
        if (::fsetxattr(toFd, name.c_str(), value.data(), static_cast<std::size_t>(vgot), 0) != 0 &&
            mustKeep) {
            throwErrno(errno, true, from);
        }
    }
}

// A file that another program replaces at the moment we look has, for that instant, no name
// at all (0 links): it is no hard link.
unsigned long otherNamesIn(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_nlink > 1 ? static_cast<unsigned long>(st.st_nlink) - 1 : 0;
}

// What an addition keeps of the old text: all before its first Ctrl-Z, where a reader of DOS
// text stops (so nothing after it was ever shown, and a block behind it never would be), and
// the line end its last line lacks, so that the new lines start on a line of their own.
struct TextToContinue {
    off_t keep = 0;
    std::string_view lineEnd;
};

TextToContinue textToContinue(int fd, const fs::path& name) {
    TextToContinue t;
    std::string chunk(std::size_t{256} * 1024, '\0'); // a piece of the old text at a time
    char last = '\n'; // the last byte kept; nothing kept needs no line end
    for (;;) {
        const ssize_t n = ::pread(fd, chunk.data(), chunk.size(), t.keep);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throwErrno(errno, false, name.string());
        }
        if (n == 0) {
            break;
        }
        const auto* eof = static_cast<const char*>(
            std::memchr(chunk.data(), '\x1A', static_cast<std::size_t>(n)));
        const std::size_t used = eof != nullptr ? static_cast<std::size_t>(eof - chunk.data())
                                                : static_cast<std::size_t>(n);
        if (used > 0) {
            last = chunk[used - 1];
        }
        t.keep += static_cast<off_t>(used);
        if (eof != nullptr) {
            break;
        }
    }
    if (last == '\r') {
        t.lineEnd = "\n";
    } else if (last != '\n') {
        t.lineEnd = "\r\n";
    }
    return t;
}

// ".NAME.tmp-XXXXXX", the temporary of any file NAME: the name is written beside the old file
// under a dot, so it never shows in a listing.
bool isTemporaryName(std::string_view entry) {
    const std::size_t tail = kTempMark.size() + kRandomChars;
    if (entry.size() < 2 + tail || entry.front() != '.' ||
        entry.substr(entry.size() - tail, kTempMark.size()) != kTempMark) {
        return false;
    }
    for (const char c : entry.substr(entry.size() - kRandomChars)) {
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) {
            return false;
        }
    }
    return true;
}
} // namespace

void reportFileSizeLimitAsFailure() {
    struct sigaction sa {};
    if (::sigaction(SIGXFSZ, nullptr, &sa) == 0 && sa.sa_handler == SIG_DFL) {
        (void)std::signal(SIGXFSZ, SIG_IGN);
    }
}

int FileCalls::syncFile(int fd) const {
    return ::fsync(fd);
}

int FileCalls::rename(int folderFd, const char* from, const char* to) const {
    return ::renameat(folderFd, from, folderFd, to);
}

int FileCalls::syncFolder(int folderFd) const {
    return ::fsync(folderFd);
}

const FileCalls& systemFileCalls() {
    static const FileCalls calls;
    return calls;
}

std::string companionStem(std::string_view name, std::size_t nameMax) {
    const std::size_t fixed = 1 + kTempMark.size() + kRandomChars;
    if (name.size() + fixed <= nameMax) {
        return std::string(name);
    }
    std::uint64_t h = 14695981039346656037ULL; // FNV-1a: the same long name, the same stem
    for (const char c : name) {
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    char hash[18];
    (void)std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(h));
    std::size_t keep = nameMax > fixed + 17 ? nameMax - fixed - 17 : 0;
    // Cut between characters, for file systems that want their names in UTF-8.
    while (keep > 0 && keep < name.size() &&
           (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) {
        --keep;
    }
    return std::string(name.substr(0, keep)) + hash;
}

OutputFile::OutputFile(const DosFs& fs, std::string_view dosPath, Mode mode, const FileCalls& calls)
    : calls_(calls), wait_(fs.lockWait()), target_(fs.resolveForCreate(dosPath)) {
    open(mode);
}

OutputFile::OutputFile(const fs::path& hostPath, Mode mode, const FileCalls& calls, LockWait wait)
    : calls_(calls), wait_(std::move(wait)), target_(hostPath) {
    open(mode);
}

void OutputFile::open(Mode mode) {
    reportFileSizeLimitAsFailure();
    mode_ = mode;
    // Replace the file a link points to, not the link; where that file is not there yet, make
    // it there, so that the link keeps pointing at the bulletin. Only the links the walk allows
    // are followed; from here on the folder is its descriptor.
    WalkedPath walked = walkPath(target_, WalkFor::Writing);
    if (!walked.folder.valid() || (walked.object.valid() && S_ISDIR(walked.st.st_mode))) {
        throw DosError(code::PathFileAccess, target_.string());
    }
    folder_ = std::move(walked.folder);
    folderPath_ = walked.folderPath;
    name_ = walked.name;
    target_ = folderPath_ / name_;
    if (walked.object.valid() && !S_ISREG(walked.st.st_mode)) {
        openDevice(walked, mode); // a device or a pipe has no "beside": write to it as it is
        return;
    }
    if (walked.object.valid() && ::faccessat(walked.object.get(), "", W_OK, AT_EMPTY_PATH) != 0 &&
        (errno == EACCES || errno == EPERM || errno == EROFS)) {
        throwErrno(errno, true, target_.string());
    }
    stem_ = companionStem(name_, nameMaxOf(folder_.get()));
    try {
        lock();
        findOldFile(); // another writer may have replaced it while we waited
        removeStaleTemporaries();
        createTemporary();
        if (mode == Mode::Append && old_.valid()) {
            copyOldContent();
        }
    } catch (...) {
        closeAll();
        throw;
    }
}

void OutputFile::openDevice(const WalkedPath& walked, Mode mode) {
    // Without O_NONBLOCK a pipe with no reader would hold the open for ever.
    const int flags =
        O_WRONLY | O_NONBLOCK | O_NOCTTY | (mode == Mode::Append ? O_APPEND : O_TRUNC);
    fd_ = reopen(walked.object.get(), flags);
    if (fd_ >= 0) {
        return;
    }
    if (errno == ENXIO) {
        throw DosError(code::DeviceUnavailable, target_.string(),
                       "nothing is reading from it, so it cannot take the bytes now");
    }
    throwErrno(errno, true, target_.string());
}

void OutputFile::lock() {
    // The folder itself is the lock: it is never replaced, a killed run cannot leave it held,
    // and nothing of ours stays beside the file.
    listing_.reset(::openat(folder_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing_.valid()) {
        lockTarget(); // a folder this user may write but not read
        return;
    }
    // Without locks here nothing is held, and no temporary is known stale.
    folderLocked_ = waitForLock(listing_.get());
}

bool OutputFile::waitForLock(int fd) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    bool told = false;
    auto pause = std::chrono::milliseconds(2);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return true;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) {
            return false; // a file system without locks: write as we can
        }
        if (errno != EWOULDBLOCK) {
            throwErrno(errno, true, target_.string());
        }
        const auto waited = Clock::now() - start;
        if (!told && waited >= std::chrono::seconds(1) && wait_.notice) {
            told = true;
            wait_.notice("waiting for another run to finish with " + target_.string() +
                         (wait_.seconds > 0 ? " (for up to " + std::to_string(wait_.seconds) +
                                                  " seconds; --wait SECONDS changes it)"
                                            : ""));
        }
        if (wait_.seconds > 0 && waited >= std::chrono::seconds(wait_.seconds)) {
            throw DosError(code::DeviceTimeout, target_.string(),
                           "another run has held its folder " + folderPath_.string() + " for " +
                               std::to_string(wait_.seconds) +
                               " seconds, so nothing was written; try again when it has "
                               "finished, or give --wait SECONDS to wait longer (0 waits as "
                               "long as it takes)");
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

void OutputFile::lockTarget() {
    // The file itself, then: each writer replaces it, so a waiter that gets the lock of a file
    // no longer under the name waits again for the one that is.
    for (;;) {
        const UniqueFd named(
            ::openat(folder_.get(), name_.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if (!named.valid() || ::fstat(named.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
            return; // not there yet: write as we can
        }
        UniqueFd fd(reopen(named.get(), O_RDONLY));
        if (!fd.valid()) {
            return; // not readable: write as we can
        }
        if (!waitForLock(fd.get())) {
            return;
        }
        struct stat held {};
        struct stat now {};
        if (::fstat(fd.get(), &held) == 0 &&
            ::fstatat(folder_.get(), name_.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            sameFile(held, now)) {
            fileLock_ = std::move(fd);
            return;
        }
    }
}

void OutputFile::findOldFile() {
    old_.reset(::openat(folder_.get(), name_.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!old_.valid()) {
        if (errno != ENOENT) {
            throwErrno(errno, false, target_.string());
        }
        otherNames_ = 0;
        return;
    }
    if (::fstat(old_.get(), &oldStat_) != 0) {
        throwErrno(errno, false, target_.string());
    }
    if (!S_ISREG(oldStat_.st_mode)) {
        // Put in its place since the walk: whatever it is, it is not followed or opened.
        throw DosError(code::PathFileAccess, target_.string(),
                       "it was replaced by something that is not a plain file meanwhile");
    }
    otherNames_ = otherNamesIn(oldStat_);
}

void OutputFile::removeStaleTemporaries() {
    // Every live writer in this folder holds its lock while its temporary exists, and we hold
    // it now: any temporary left, of whichever file, is from a run that was killed.
    if (!folderLocked_) {
        return;
    }
    const int listFd = ::openat(listing_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (dir == nullptr) {
        if (listFd >= 0) {
            ::close(listFd);
        }
        return;
    }
    while (const dirent* e = ::readdir(dir)) {
        if (!isTemporaryName(e->d_name)) {
            continue;
        }
        struct stat st {};
        if (::fstatat(folder_.get(), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode)) {
            (void)::unlinkat(folder_.get(), e->d_name, 0);
        }
    }
    ::closedir(dir);
}

void OutputFile::createTemporary() {
    for (int attempt = 0;; ++attempt) {
        std::string name = "." + stem_ + std::string(kTempMark) + randomChars();
        fd_ = ::openat(folder_.get(), name.c_str(),
                       O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            temp_ = std::move(name);
            break;
        }
        if (errno != EEXIST || attempt == 100) {
            refuseFolder(errno, target_, folderPath_);
        }
    }
    if (!old_.valid()) {
        (void)::fchmod(fd_, 0666 & ~currentUmask());
        return;
    }
    // The BBS reads the file as its own user: a replacement made by root stays the BBS's. An
    // ordinary user cannot give a file away, and keeps what the system lets it keep.
    (void)::fchown(fd_, oldStat_.st_uid, oldStat_.st_gid);
    (void)::fchmod(fd_, oldStat_.st_mode & 07777); // after the owner: fchown clears set-id bits
    copyExtendedAttributes(descriptorPath(old_.get()), fd_);
}

void OutputFile::copyOldContent() {
    const int in = reopen(old_.get(), O_RDONLY);
    if (in < 0) {
        throwErrno(errno, false, target_.string());
    }
    try {
        const TextToContinue text = textToContinue(in, target_);
        bool kernelCopy = true;
        std::string chunk;
        for (off_t left = text.keep; left > 0;) {
            const auto want = static_cast<std::size_t>(std::min<off_t>(left, 1 << 30));
            ssize_t n = 0;
            if (kernelCopy) {
                n = ::copy_file_range(in, nullptr, fd_, nullptr, want, 0);
                if (n < 0 &&
                    (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                    kernelCopy = false;
                    continue;
                }
            } else {
                chunk.resize(std::min(want, kBufferSize));
                n = ::read(in, chunk.data(), chunk.size());
            }
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                // Which side failed: a full disk is the new file's, a bad sector the old one's.
                const int err = errno;
                const bool writing = err == ENOSPC || err == EDQUOT || err == EFBIG;
                throwErrno(err, writing, target_.string());
            }
            if (n == 0) {
                break; // shorter than it was a moment ago: what there is
            }
            if (!kernelCopy) {
                writeAll(fd_, chunk.data(), static_cast<std::size_t>(n), target_,
                         calls_.deviceWaitMs());
            }
            left -= n;
        }
        writeAll(fd_, text.lineEnd.data(), text.lineEnd.size(), target_, calls_.deviceWaitMs());
    } catch (...) {
        ::close(in);
        throw;
    }
    ::close(in);
    const off_t end = ::lseek(fd_, 0, SEEK_CUR);
    written_ = end > 0 ? static_cast<std::uint64_t>(end) : 0;
    (void)::sync_file_range(fd_, 0, end, SYNC_FILE_RANGE_WRITE);
}

void OutputFile::closeAll() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!committed_ && !temp_.empty()) {
        (void)::unlinkat(folder_.get(), temp_.c_str(), 0);
    }
    // The lock goes last, so that no other writer ever sees our temporary without it.
    listing_.reset();
    fileLock_.reset();
}

OutputFile::~OutputFile() {
    closeAll();
}

void OutputFile::send(const char* bytes, std::size_t size) {
    if (size == 0) {
        return;
    }
    writeAll(fd_, bytes, size, target_, calls_.deviceWaitMs());
    if (!temp_.empty() && (written_ + size) / (2u << 20) != written_ / (2u << 20)) {
        // Start the disk on these bytes while the next ones are made, so that the flush at
        // commit waits for little more than the last of them. Only a hint: errors show there.
        (void)::sync_file_range(fd_, 0, static_cast<off_t>(written_ + size), SYNC_FILE_RANGE_WRITE);
    }
    written_ += size;
}

void OutputFile::flush() {
    send(buf_.get(), used_);
    used_ = 0;
}

void OutputFile::makeRoom(std::size_t size) {
    flush();
    if (size > capacity_) {
        capacity_ = size;
        buf_ = std::make_unique_for_overwrite<char[]>(capacity_);
    }
}

void OutputFile::write(std::string_view bytes) {
    // A large piece that would only be copied into the buffer and out again goes out as it is.
    if (bytes.size() >= kBufferSize / 4 && (used_ == 0 || bytes.size() > capacity_ - used_)) {
        flush();
        send(bytes.data(), bytes.size());
        return;
    }
    std::memcpy(extend(bytes.size()), bytes.data(), bytes.size());
}

void OutputFile::writeLine(std::string_view bytes) {
    write(bytes);
    std::memcpy(extend(2), "\r\n", 2);
}

void OutputFile::commit() {
    flush();
    if (!temp_.empty() && mode_ == Mode::Replace && old_.valid() && sameAsOldFile()) {
        // The BBS tells callers a bulletin is new by its date: the same bytes keep the old one.
        unchanged_ = true;
        closeAll();
        committed_ = true;
        return;
    }
    if (!temp_.empty()) {
        // The bytes reach the disk before the name points at them: a power cut after the
        // rename must not find an empty file under it.
        if (calls_.syncFile(fd_) != 0) {
            throwErrno(errno, true, target_.string());
        }
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        throwErrno(errno, true, target_.string());
    }
    if (!temp_.empty()) {
        moveIntoPlace();
    }
    committed_ = true;
    closeAll();
}

bool OutputFile::sameAsOldFile() {
    struct stat now {};
    if (::fstat(old_.get(), &now) != 0 || static_cast<std::uint64_t>(now.st_size) != written_) {
        return false;
    }
    const UniqueFd in(reopen(old_.get(), O_RDONLY));
    if (!in.valid()) {
        return false; // a file this user may write but not read: written anew
    }
    constexpr std::size_t kPiece = 64 * 1024;
    std::string ours(kPiece, '\0');
    std::string theirs(kPiece, '\0');
    for (off_t at = 0;; at += static_cast<off_t>(kPiece)) {
        const ssize_t a = readAt(fd_, ours.data(), kPiece, at);
        const ssize_t b = readAt(in.get(), theirs.data(), kPiece, at);
        if (a < 0 || b < 0 || a != b ||
            std::memcmp(ours.data(), theirs.data(), static_cast<std::size_t>(a)) != 0) {
            return false;
        }
        if (static_cast<std::size_t>(a) < kPiece) {
            return true;
        }
    }
}

void OutputFile::moveIntoPlace() {
    if (calls_.rename(folder_.get(), temp_.c_str(), name_.c_str()) != 0) {
        throwErrno(errno, true, target_.string());
    }
    committed_ = true;
    // The rename itself lives in the folder; until the folder is flushed a power cut may
    // bring back the old name.
    if (!listing_.valid()) {
        listing_.reset(::openat(folder_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!listing_.valid()) {
            return;
        }
    }
    const int rc = calls_.syncFolder(listing_.get());
    const int err = errno;
    if (rc != 0 && err != EINVAL && err != ENOTSUP && err != EROFS) {
        throw DosError(codeForErrno(err, true), target_.string(),
                       "the new file is in place, but its folder could not be flushed to the "
                       "disk, so a power cut may still bring back the old file");
    }
}

unsigned long otherNamesOf(const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? otherNamesIn(st) : 0;
}

void writeWholeFile(const DosFs& fs, std::string_view dosPath, std::string_view bytes) {
    OutputFile out(fs, dosPath, OutputFile::Mode::Replace);
    out.write(bytes);
    out.commit();
}

} // namespace platform
