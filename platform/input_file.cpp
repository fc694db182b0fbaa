#include "platform/input_file.h"

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/number_text.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;
constexpr int kCtrlZ = 26;
constexpr std::size_t kMaxField = 255;

int openForReading(const std::filesystem::path& p) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throwErrno(errno, false, p.string());
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw DosError(code::PathFileAccess, p.string());
    }
    return fd;
}
} // namespace

InputFile::InputFile(const DosFs& fs, std::string_view dosPath)
    : InputFile(fs.resolveExisting(dosPath)) {
    name_ = std::string(dosPath);
}

InputFile::InputFile(const std::filesystem::path& hostPath)
    : fd_(openForReading(hostPath)), name_(hostPath.string()),
      buf_(std::make_unique<unsigned char[]>(kBufferSize)) {}

InputFile::~InputFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

InputFile::InputFile(InputFile&& o) noexcept
    : fd_(o.fd_), name_(std::move(o.name_)), buf_(std::move(o.buf_)), pos_(o.pos_), len_(o.len_),
      eof_(o.eof_) {
    o.fd_ = -1;
}

InputFile& InputFile::operator=(InputFile&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = o.fd_;
        name_ = std::move(o.name_);
        buf_ = std::move(o.buf_);
        pos_ = o.pos_;
        len_ = o.len_;
        eof_ = o.eof_;
        o.fd_ = -1;
    }
    return *this;
}

bool InputFile::fill() {
    if (eof_) {
        return false;
    }
    for (;;) {
        const ssize_t n = ::read(fd_, buf_.get(), kBufferSize);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throwErrno(errno, false, name_);
        }
        if (n == 0) {
            eof_ = true;
            return false;
        }
        pos_ = 0;
        len_ = static_cast<std::size_t>(n);
        return true;
    }
}

int InputFile::peek() {
    if (pos_ >= len_ && !fill()) {
        return -1;
    }
    const int c = buf_[pos_];
    if (c == kCtrlZ) {
        eof_ = true;
        len_ = pos_; // nothing after a Ctrl-Z is ever read
        return -1;
    }
    return c;
}

int InputFile::get() {
    const int c = peek();
    if (c >= 0) {
        ++pos_;
    }
    return c;
}

bool InputFile::atEnd() {
    return peek() < 0;
}

bool InputFile::nextLine(std::string& out) {
    out.clear();
    if (peek() < 0) {
        return false;
    }
    for (;;) {
        if (pos_ >= len_ && !fill()) {
            return true;
        }
        // Scan the buffer for the line end in one go; lines can be of any length.
        const unsigned char* start = buf_.get() + pos_;
        const unsigned char* end = buf_.get() + len_;
        // memchr is vectorised; three narrowing searches beat one byte-by-byte loop.
        auto find = [](const unsigned char* from, const unsigned char* to, int c) {
            const void* hit = std::memchr(from, c, static_cast<std::size_t>(to - from));
            return hit != nullptr ? static_cast<const unsigned char*>(hit) : to;
        };
        const unsigned char* p = find(start, end, '\n');
        p = find(start, p, '\r');
        p = find(start, p, kCtrlZ);
        out.append(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p - start));
        pos_ += static_cast<std::size_t>(p - start);
        if (p == end) {
            continue;
        }
        if (*p == kCtrlZ) {
            peek(); // marks the end
            return true;
        }
        const unsigned char c = *p;
        ++pos_;
        if (c == '\r' && peek() == '\n') {
            ++pos_;
        }
        return true;
    }
}

std::string InputFile::readLine() {
    std::string s;
    if (!nextLine(s)) {
        throw DosError(code::ReadPastEnd, name_);
    }
    return s;
}

void InputFile::skipDelimiter() {
    const int d = peek();
    if (d == ',' || d == '\n') {
        get();
    } else if (d == '\r') {
        get();
        if (peek() == '\n') {
            get();
        }
    }
}

std::string InputFile::readField() {
    while (peek() == ' ') {
        get();
    }
    if (peek() < 0) {
        throw DosError(code::ReadPastEnd, name_);
    }
    std::string s;
    if (peek() == '"') {
        get();
        for (int c = get(); c >= 0 && c != '"'; c = get()) {
            if (s.size() < kMaxField) {
                s.push_back(static_cast<char>(c));
            }
        }
        while (peek() == ' ') {
            get();
        }
    } else {
        for (int c = peek(); c >= 0 && c != ',' && c != '\r' && c != '\n'; c = peek()) {
            if (s.size() == kMaxField) {
                return s; // the rest is the next field
            }
            s.push_back(static_cast<char>(get()));
        }
    }
    skipDelimiter();
    return s;
}

double InputFile::readNumber() {
    for (int c = peek(); c == ' ' || c == '\t' || c == '\r' || c == '\n'; c = peek()) {
        get();
    }
    if (peek() < 0) {
        throw DosError(code::ReadPastEnd, name_);
    }
    std::string token;
    for (int c = peek(); c >= 0 && c != ' ' && c != ',' && c != '\r' && c != '\n'; c = peek()) {
        token.push_back(static_cast<char>(get()));
    }
    while (peek() == ' ') {
        get();
    }
    skipDelimiter();
    return leadingNumber(token);
}

std::int16_t InputFile::readInteger() {
    const double v = roundHalfEven(readNumber());
    if (v < -32768.0 || v > 32767.0) {
        throw DosError(code::Overflow, name_);
    }
    return static_cast<std::int16_t>(v);
}

} // namespace platform
