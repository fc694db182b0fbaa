/*
 * Hands a display file's bytes, from a descriptor or from memory, to the scanner's loop, which
 * takes a read of 0 as the end.
 */
#include "placard/callers/display_reader.h"

#include "placard/callers/display_scanner.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace placard::callers {

FileSource::FileSource(const platform::DosFs& fs, std::string_view dosPath) : name_(dosPath) {
    const std::string host = fs.resolveExisting(dosPath).string();
    fd_ = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    // The constructor throws here, so the destructor never runs for a descriptor that was not
    // opened.
    if (fd_ < 0) {
        platform::throwErrno(errno, false, dosPath);
    }
}

FileSource::~FileSource() {
    ::close(fd_);
}

std::size_t FileSource::read(char* buf, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd_, buf, size);
        if (n >= 0) {
            return static_cast<std::size_t>(n);
        }
        // A signal that interrupts the read is no failure: the loop reads again.
        if (errno != EINTR) {
            platform::throwErrno(errno, false, name_);
        }
    }
}

std::size_t MemorySource::read(char* buf, std::size_t size) {
    // Once bytes_ is empty this gives 0, the end.
    const std::size_t n = std::min({size, readSize_, bytes_.size()});
    std::memcpy(buf, bytes_.data(), n);
    bytes_.remove_prefix(n);
    return n;
}

void readDisplay(ByteSource& source, DisplaySink& sink) {
    readDisplayWith(source, sink);
}

} // namespace placard::callers
