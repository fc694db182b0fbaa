#include "platform/output_file.h"

#include "platform/dos_error.h"
#include "platform/dos_path.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <stdio.h> // renameat2
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {
constexpr std::size_t kFlushAt = 256 * 1024;

void writeAll(int fd, const char* p, std::size_t n, const fs::path& name) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) {
                continue;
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
} // namespace

OutputFile::OutputFile(const DosFs& fs, std::string_view dosPath, Mode mode)
    : target_(fs.resolveForCreate(dosPath)) {
    open(mode);
}

OutputFile::OutputFile(const fs::path& hostPath, Mode mode) : target_(hostPath) {
    std::error_code ec;
    const fs::path dir = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
    if (!fs::is_directory(dir, ec)) {
        throw DosError(code::PathNotFound, target_.string());
    }
    open(mode);
}

void OutputFile::open(Mode mode) {
    // Replace the file a link points to, not the link.
    std::error_code ec;
    if (fs::is_symlink(target_, ec)) {
        const fs::path real = fs::weakly_canonical(target_, ec);
        if (!ec) {
            target_ = real;
        }
    }
    struct stat st {};
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        throw DosError(code::PathFileAccess, target_.string());
    }
    const bool regular = !exists || S_ISREG(st.st_mode);
    if (exists && ::access(target_.c_str(), W_OK) != 0) {
        throwErrno(errno, true, target_.string());
    }
    const int directFlags =
        O_WRONLY | O_CREAT | O_CLOEXEC | (mode == Mode::Append ? O_APPEND : O_TRUNC);
    if (!regular) {
        // A device or a pipe has no "beside": write to it as it is.
        fd_ = ::open(target_.c_str(), directFlags, 0666);
        if (fd_ < 0) {
            throwErrno(errno, true, target_.string());
        }
        return;
    }
    std::string tmpl =
        (target_.parent_path() / ("." + target_.filename().string() + ".XXXXXX")).string();
    fd_ = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd_ < 0) {
        const int err = errno;
        if (exists && err != ENOSPC && err != EDQUOT) {
            // A folder that takes no new files, holding a file we may write: rewrite in place.
            fd_ = ::open(target_.c_str(), directFlags, 0666);
            if (fd_ >= 0) {
                return;
            }
        }
        // The folder exists, so a file that cannot be made in it is refused access, not missing.
        throw DosError(err == ENOENT ? code::PathFileAccess : codeForErrno(err, true),
                       target_.string());
    }
    temp_ = tmpl;
    const mode_t perms = exists ? (st.st_mode & 07777) : (0666 & ~currentUmask());
    (void)::fchmod(fd_, perms);
    if (mode == Mode::Append && exists) {
        const int in = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0) {
            const int err = errno;
            ::close(fd_);
            fd_ = -1;
            ::unlink(temp_.c_str());
            throwErrno(err, false, target_.string());
        }
        std::string chunk(kFlushAt, '\0');
        try {
            for (;;) {
                const ssize_t n = ::read(in, chunk.data(), chunk.size());
                if (n < 0) {
                    if (errno == EINTR) {
                        continue;
                    }
                    throwErrno(errno, false, target_.string());
                }
                if (n == 0) {
                    break;
                }
                writeAll(fd_, chunk.data(), static_cast<std::size_t>(n), target_);
            }
        } catch (...) {
            ::close(in);
            ::close(fd_);
            fd_ = -1;
            ::unlink(temp_.c_str());
            throw;
        }
        ::close(in);
    }
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (!committed_ && !temp_.empty()) {
        ::unlink(temp_.c_str());
    }
}

void OutputFile::flush() {
    if (!buf_.empty()) {
        writeAll(fd_, buf_.data(), buf_.size(), target_);
        buf_.clear();
    }
}

void OutputFile::write(std::string_view bytes) {
    buf_.append(bytes);
    if (buf_.size() >= kFlushAt) {
        flush();
    }
}

void OutputFile::writeLine(std::string_view bytes) {
    buf_.append(bytes);
    endLine();
}

void OutputFile::endLine() {
    buf_.append("\r\n", 2);
    if (buf_.size() >= kFlushAt) {
        flush();
    }
}

void OutputFile::commit() {
    flush();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        throwErrno(errno, true, target_.string());
    }
    if (!temp_.empty()) {
        moveIntoPlace();
    }
    committed_ = true;
}

void OutputFile::moveIntoPlace() {
    // Swapping the new file with the old one is as atomic as a rename over it, but spares the
    // flush that ext4 forces on a file renamed over another; the old one is then removed.
    if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) == 0) {
        ::unlink(temp_.c_str());
        return;
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        throwErrno(errno, true, target_.string());
    }
}

void writeWholeFile(const DosFs& fs, std::string_view dosPath, std::string_view bytes) {
    OutputFile out(fs, dosPath, OutputFile::Mode::Replace);
    out.write(bytes);
    out.commit();
}

} // namespace platform
