/*
 * Gathers small writes into blocks of 64 KiB and pushes each to the descriptor until all of it is
 * taken. Both the buffered and the direct path end in one sending loop. A failure there drops what
 * is buffered and throws.
 */
#include "placard/callers/byte_sink.h"

#include "platform/dos_error.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace placard::callers {

namespace {

constexpr std::size_t kBuffer = 1 << 16;

} // namespace

FdSink::~FdSink() {
    if (!failed_) {
        try {
            flush();
        } catch (...) { // NOLINT(bugprone-empty-catch): a destructor cannot report it
        }
    }
}

void FdSink::write(std::string_view bytes) {
    // Only with nothing buffered, or these bytes would overtake earlier ones.
    if (buf_.empty() && bytes.size() >= kBuffer) {
        // A whole block goes out as it is, without a copy.
        send(bytes);
        return;
    }
    buf_.append(bytes);
    if (buf_.size() >= kBuffer) {
        flush();
    }
}

void FdSink::flush() {
    send(buf_);
    buf_.clear();
}

void FdSink::send(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A non-blocking descriptor that is full: wait without limit, then retry from `done`.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd_, POLLOUT, 0};
            (void)::poll(&p, 1, -1);
            continue;
        }
        // A write of zero bytes sets no errno, so it counts as a full disk.
        const int err = n < 0 ? errno : ENOSPC;
        // Set before the throw, so the destructor does not try again.
        failed_ = true;
        buf_.clear();
        platform::throwErrno(err, true, name_);
    }
}

} // namespace placard::callers
