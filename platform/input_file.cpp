#include "platform/input_file.h"

#include "platform/byte_scan.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/number_text.h"
#include "platform/path_walk.h"

#include <algorithm>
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
constexpr std::size_t kMaxField = 255;

// The file is reached by the walk and opened through its descriptor: what was checked (its
// links, its owner as root, that it is a plain file) is what is read.
int openForReading(const std::filesystem::path& p) {
    const WalkedPath walked = walkPath(p, WalkFor::Reading);
    const int fd = openWalked(walked, O_RDONLY | O_NOCTTY);
    if (fd < 0) {
        throwErrno(errno == EAGAIN ? EBUSY : errno, false, p.string());
    }
    return fd;
}

// The text that the SysOp pipes in ("--text -"): standard input, whatever it is.
int openStandardInput() {
    const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        throwErrno(errno, false, "standard input");
    }
    return fd;
}
} // namespace

// The last two digits decide first: 111 gives 11 and keeps "th", while 121 gives 21 and goes by
// its last digit to "st".
std::string ordinal(long n) {
    const long tens = n % 100;
    const char* suffix = "th";
    if (tens < 11 || tens > 13) {
        switch (n % 10) {
        case 1:
            suffix = "st";
            break;
        case 2:
            suffix = "nd";
            break;
        case 3:
            suffix = "rd";
            break;
        default:
            break;
        }
    }
    return std::to_string(n) + suffix;
}

InputFile::InputFile(const DosFs& fs, std::string_view dosPath, Kind kind)
    : buf_(std::make_unique_for_overwrite<unsigned char[]>(kBufferSize)) {
    // On a terminal (the full-screen program's, or a SysOp typing) "-" stays the DOS name.
    if (kind == Kind::AnyFile && dosPath == "-" && ::isatty(STDIN_FILENO) == 0) {
        fd_ = openStandardInput();
        name_ = "standard input";
        return;
    }
    std::filesystem::path host;
    try {
        host = fs.resolveExisting(dosPath);
    } catch (const DosError& e) {
        // As root, a file missing from a folder another user can change is refused as the
        // file there would be: a settings file is not made in its place either.
        if (ownerRuleApplies() &&
            (e.code() == code::FileNotFound || e.code() == code::PathNotFound)) {
            try {
                (void)walkPath(fs.mapPath(dosPath), WalkFor::Reading);
            } catch (const DosError& refusal) {
                if (refusal.code() == code::PathFileAccess) {
                    throw;
                }
            }
        }
        throw;
    }
    fd_ = openForReading(host);
    name_ = std::string(dosPath);
}

InputFile::InputFile(const std::filesystem::path& hostPath, Kind /*kind*/)
    : fd_(openForReading(hostPath)), name_(hostPath.string()),
      buf_(std::make_unique_for_overwrite<unsigned char[]>(kBufferSize)) {}

InputFile::~InputFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

InputFile::InputFile(InputFile&& o) noexcept
    : fd_(o.fd_), name_(std::move(o.name_)), buf_(std::move(o.buf_)), pos_(o.pos_), len_(o.len_),
      eof_(o.eof_), lineEnds_(o.lineEnds_), midLine_(o.midLine_), tokenLine_(o.tokenLine_),
      lastLength_(o.lastLength_) {
    // Keeps the moved-from object from closing the descriptor it gave away; its buffer is gone
    // too, so it may only be destroyed or assigned to.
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
        lineEnds_ = o.lineEnds_;
        midLine_ = o.midLine_;
        tokenLine_ = o.tokenLine_;
        lastLength_ = o.lastLength_;
        o.fd_ = -1;
    }
    return *this;
}

// Overwrites the buffer from its start, so it may be called only when pos_ has reached len_, and
// it ends the life of a view from nextLineView. Once eof_ is set the descriptor is not read again.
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

// Counts CR LF as one line end: in "a\r\nb" the CR changes nothing because peek sees the LF, and
// the LF then raises lineEnds_. That peek may refill the buffer, so a pair split between two
// buffers counts once too.
int InputFile::get() {
    const int c = peek();
    if (c < 0) {
        return c;
    }
    ++pos_;
    if (c == '\n' || (c == '\r' && peek() != '\n')) {
        ++lineEnds_;
        midLine_ = false;
    } else if (c != '\r') {
        midLine_ = true;
    }
    return c;
}

// With three line ends consumed and "abc" read from a last line without one, a wanted value gives
// "ends within its 4th line" and a wanted whole line "ends before its 5th line".
void InputFile::endsEarly(bool wholeLine) const {
    // A whole line wanted after a last line without its line end starts on the line after it.
    const long line = lineEnds_ + 1 + (wholeLine && midLine_ ? 1 : 0);
    if (midLine_ && !wholeLine) {
        throw DosError(code::ReadPastEnd, name_,
                       name_ + " ends within its " + ordinal(line) +
                           " line, before all of its values");
    }
    throw DosError(code::ReadPastEnd, name_, name_ + " ends before its " + ordinal(line) + " line");
}

bool InputFile::atEnd() {
    return peek() < 0;
}

bool InputFile::nextLine(std::string& out) {
    return nextLine(out, std::string::npos);
}

// Appends the line piece by piece as buffers are used up. After `keep` bytes nothing more is
// stored, but scanning goes on to the line end, so lastLength_ is the full length.
bool InputFile::nextLine(std::string& out, std::size_t keep) {
    out.clear();
    lastLength_ = 0;
    if (peek() < 0) {
        return false;
    }
    for (;;) {
        if (pos_ >= len_ && !fill()) {
            midLine_ = true;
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
        // Each search stops at the hit of the one before, so p ends at the earliest of the three:
        // in "ab\rcd\n" it goes from 5 to 2 and stays there.
        const unsigned char* p = find(start, end, '\n');
        p = find(start, p, '\r');
        p = find(start, p, kCtrlZ);
        const auto n = static_cast<std::size_t>(p - start);
        if (out.size() < keep) {
            out.append(reinterpret_cast<const char*>(start), std::min(n, keep - out.size()));
        }
        lastLength_ += n;
        pos_ += n;
        if (p == end) {
            continue;
        }
        if (*p == kCtrlZ) {
            peek(); // marks the end
            midLine_ = true;
            return true;
        }
        // Copied because the peek below may refill the buffer that p points into.
        const unsigned char c = *p;
        ++pos_;
        if (c == '\r' && peek() == '\n') {
            ++pos_;
        }
        ++lineEnds_;
        midLine_ = false;
        return true;
    }
}

bool InputFile::nextLineView(std::string_view& out, std::string& spare, std::size_t keep) {
    // A line that ends within the buffer is handed out where it stands, found in one scan; one
    // that runs on past the buffer (or a CR whose LF may follow in the next) is read as above.
    const char* start = reinterpret_cast<const char*>(buf_.get()) + pos_;
    const char* end = reinterpret_cast<const char*>(buf_.get()) + len_;
    const char* p = findFirstOf<'\n', '\r', kCtrlZ>(start, end);
    // In these cases pos_ has not moved, so nextLine starts again from the line's first byte, and
    // a Ctrl-Z there makes it return false.
    if (p == end || (*p == '\r' && p + 1 == end) || (p == start && *p == kCtrlZ)) {
        const bool more = nextLine(spare, keep);
        out = spare;
        return more;
    }
    const auto n = static_cast<std::size_t>(p - start);
    out = std::string_view(start, std::min(n, keep));
    lastLength_ = n;
    pos_ += n;
    if (*p == kCtrlZ) {
        eof_ = true;
        len_ = pos_; // nothing after a Ctrl-Z is ever read
        midLine_ = true;
        return true;
    }
    // p[1] is within the buffer, since a CR in the last byte went to nextLine above.
    pos_ += *p == '\r' && p[1] == '\n' ? 2 : 1;
    ++lineEnds_;
    midLine_ = false;
    return true;
}

std::string_view InputFile::buffered() {
    if (pos_ >= len_) {
        fill();
    }
    const char* start = reinterpret_cast<const char*>(buf_.get()) + pos_;
    const char* end = reinterpret_cast<const char*>(buf_.get()) + len_;
    return {start, static_cast<std::size_t>(findFirstOf<kCtrlZ>(start, end) - start)};
}

void InputFile::lookAhead(const std::function<bool(std::string_view)>& look) {
    struct stat st {};
    const bool plain = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
    if (!plain && !eof_ && len_ - pos_ < kBufferSize) {
        // A pipe is read once: what is looked at has to stay in the buffer to be read.
        std::memmove(buf_.get(), buf_.get() + pos_, len_ - pos_);
        len_ -= pos_;
        pos_ = 0;
        while (len_ < kBufferSize) {
            const ssize_t n = ::read(fd_, buf_.get() + len_, kBufferSize - len_);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                throwErrno(errno, false, name_);
            }
            if (n == 0) {
                eof_ = true;
                break;
            }
            len_ += static_cast<std::size_t>(n);
        }
    }
    const std::string_view inBuffer = buffered();
    if (!look(inBuffer) || inBuffer.size() < len_ - pos_ || !plain || eof_) {
        return; // a Ctrl-Z, or nothing more to look at
    }
    off_t at = ::lseek(fd_, 0, SEEK_CUR);
    if (at < 0) {
        return;
    }
    const auto piece = std::make_unique_for_overwrite<char[]>(kBufferSize);
    for (;;) {
        const ssize_t n = ::pread(fd_, piece.get(), kBufferSize, at);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throwErrno(errno, false, name_);
        }
        if (n == 0) {
            return;
        }
        const char* end = piece.get() + n;
        const char* stop = findFirstOf<kCtrlZ>(piece.get(), end);
        if (!look({piece.get(), static_cast<std::size_t>(stop - piece.get())}) || stop != end) {
            return;
        }
        at += n;
    }
}

std::string InputFile::readLine(std::size_t keep) {
    std::string s;
    if (!nextLine(s, keep)) {
        endsEarly(true);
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
        endsEarly(false);
    }
    std::string s;
    if (peek() == '"') {
        get();
        // Commas and line ends inside the quotes belong to the field; without a closing quote it
        // runs to the end of the file. Characters past 255 are read but dropped.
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
                // Returns before skipDelimiter: 300 unquoted characters come out as a field of 255
                // and one of 45.
                return s; // the rest is the next field
            }
            s.push_back(static_cast<char>(get()));
        }
    }
    skipDelimiter();
    return s;
}

double InputFile::readNumber() {
    return leadingNumber(readNumberToken());
}

std::string InputFile::readNumberToken() {
    for (int c = peek(); c == ' ' || c == '\t' || c == '\r' || c == '\n'; c = peek()) {
        get();
    }
    if (peek() < 0) {
        endsEarly(false);
    }
    // Noted after the blank lines skipped above and before skipDelimiter, which may consume this
    // line's end and raise lineEnds_.
    tokenLine_ = lineEnds_ + 1;
    std::string token;
    for (int c = peek(); c >= 0 && c != ' ' && c != ',' && c != '\r' && c != '\n'; c = peek()) {
        const int taken = get();
        if (token.size() < kMaxField) {
            token.push_back(static_cast<char>(taken));
        }
    }
    while (peek() == ' ') {
        get();
    }
    skipDelimiter();
    return token;
}

// The range is tested after rounding and before the cast, which is undefined for a value out of
// range: 32767.4 becomes 32767 and fits, 32767.5 becomes 32768 and throws, and -32768.5 becomes
// -32768 and fits.
std::int16_t InputFile::readInteger() {
    const std::string token = readNumberToken();
    const double v = roundHalfEven(leadingNumber(token));
    if (v < -32768.0 || v > 32767.0) {
        throw DosError(code::Overflow, name_,
                       name_ + ", " + ordinal(tokenLine_) + " line: the number " + token +
                           " does not fit in a whole number from -32768 to 32767");
    }
    return static_cast<std::int16_t>(v);
}

} // namespace platform
