/*
 * Resolves a DOS path to a host file and gathers its bytes in one string; a failed open or read is
 * handed to the platform's DOS error code.
 */
#include "placard/callers/file_bytes.h"

#include "platform/dos_error.h"
#include "platform/dos_path.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace placard::callers {

std::string readFileBytes(const platform::DosFs& fs, std::string_view dosPath) {
    const std::string host = fs.resolveExisting(dosPath).string();
    const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        platform::throwErrno(errno, false, dosPath);
    }
    std::string bytes;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // close() can overwrite errno, so the read's own error is kept first.
            const int err = errno;
            ::close(fd);
            platform::throwErrno(err, false, dosPath);
        }
        // Zero bytes read means the end, so an empty file gives an empty string.
        if (n == 0) {
            break;
        }
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

} // namespace placard::callers
