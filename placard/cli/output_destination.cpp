#include "placard/cli/output_destination.h"

#include "platform/dos_error.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace placard::cli {

namespace {

// The descriptor a name stands for, as shells and awk take these names: /dev/stdout and the
// like are links into /proc that name no file of their own to write beside.
std::optional<int> namedDescriptor(std::string_view name) {
    if (name == "/dev/stdout") {
        return STDOUT_FILENO;
    }
    if (name == "/dev/stderr") {
        return STDERR_FILENO;
    }
    for (const std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (name.starts_with(prefix) && name.size() > prefix.size()) {
            const std::string_view digits = name.substr(prefix.size());
            int fd = -1;
            const auto [end, ec] =
                std::from_chars(digits.data(), digits.data() + digits.size(), fd);
            if (ec == std::errc() && end == digits.data() + digits.size()) {
                return fd;
            }
        }
    }
    return std::nullopt;
}

} // namespace

OutputStream::OutputStream(int fd, bool owned, std::string name)
    : fd_(fd), owned_(owned), sink_(fd, std::move(name)) {}

OutputStream::~OutputStream() {
    if (owned_) {
        try {
            sink_.flush();
        } catch (...) { // NOLINT(bugprone-empty-catch): complete() reports it; a destructor cannot
        }
        ::close(fd_);
    }
}

bool OutputStream::terminal() const {
    return ::isatty(fd_) == 1;
}

std::unique_ptr<OutputStream> openOutputStream(const CliContext& ctx, const std::string& output) {
    if (output.empty()) {
        return std::make_unique<OutputStream>(STDOUT_FILENO, false, "standard output");
    }
    if (const std::optional<int> fd = namedDescriptor(output)) {
        struct stat st {};
        if (::fstat(*fd, &st) != 0) {
            throw platform::DosError(platform::code::DeviceUnavailable, output,
                                     "no such descriptor is open");
        }
        return std::make_unique<OutputStream>(*fd, false, output);
    }
    // What the name holds is looked at without opening it, and the object looked at is the one
    // opened: a link or a plain file is left to the file's own way of being replaced.
    const std::string host = ctx.fs.resolveForCreate(output).string();
    const int look = ::open(host.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (look < 0) {
        return nullptr; // not there yet, or refused: the file reports it
    }
    struct stat st {};
    const bool stream = ::fstat(look, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode) &&
                        !S_ISLNK(st.st_mode);
    int fd = -1;
    if (stream) {
        const std::string self = "/proc/self/fd/" + std::to_string(look);
        fd = ::open(self.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    }
    const int err = errno;
    ::close(look);
    if (!stream) {
        return nullptr;
    }
    if (fd < 0) {
        if (err == ENXIO) {
            throw platform::DosError(platform::code::DeviceUnavailable, output,
                                     "nothing is reading from it, so it cannot take the bytes now");
        }
        platform::throwErrno(err, true, output);
    }
    return std::make_unique<OutputStream>(fd, true, output);
}

} // namespace placard::cli
