/*
 * Decides which BBS dialect a file is written in and turns the file into display-file bytes.
 * InputFile opens the file, looks for a SAUCE record at its end, picks the dialect and, for
 * anything but a display file, lays DisplayFromDialect over the raw bytes. From there the caller's
 * reads pull the data: raw pieces go to a dialect reader, which draws on a screen, whose rows the
 * writer turns into the bytes handed back.
 */
#include "placard/callers/dialects/dialect.h"

#include "placard/callers/dialects/ctrl_a.h"
#include "placard/callers/dialects/display_file.h"
#include "placard/callers/dialects/pcboard.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace placard::callers::dialects {

namespace {

constexpr std::array<std::pair<std::string_view, Dialect>, 5> kNames = {{
    {"display", Dialect::Display},
    {"ans", Dialect::Ans},
    {"ctrl-a", Dialect::CtrlA},
    {"pcboard", Dialect::Pcboard},
    {"pipe", Dialect::Pipe},
}};

std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 32);
        }
    }
    return u;
}

bool hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Bytes read in at once: the screen's rows made of them stay a few hundred kilobytes at most.
constexpr std::size_t kPiece = 1 << 15;

} // namespace

// The match is exact and minds case: "ans" is found, "ANS" gives nullopt.
std::optional<Dialect> dialectNamed(std::string_view name) {
    for (const auto& [n, d] : kNames) {
        if (n == name) {
            return d;
        }
    }
    return std::nullopt;
}

std::string_view dialectName(Dialect d) {
    for (const auto& [n, k] : kNames) {
        if (k == d) {
            return n;
        }
    }
    return "display";
}

// The directory is cut off before the dot is looked for, so "ART.V1/LOGO" has no extension. The
// last dot counts ("A.B.PCB" is PCB), and a name that ends in a dot matches nothing.
std::optional<Dialect> dialectByExtension(std::string_view fileName) {
    const std::size_t slash = fileName.find_last_of("/\\");
    const std::string_view base =
        slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    const std::size_t dot = base.rfind('.');
    if (dot == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string ext = upper(base.substr(dot + 1));
    if (ext == "BBS") {
        return Dialect::Display;
    }
    if (ext == "ANS") {
        return Dialect::Ans;
    }
    if (ext == "ASC" || ext == "MSG") {
        return Dialect::CtrlA;
    }
    if (ext == "PCB") {
        return Dialect::Pcboard;
    }
    if (ext == "PIP" ||
        (ext.size() == 3 && ext[0] == 'A' && ext[1] == 'N' && ext[2] >= '1' && ext[2] <= '9')) {
        return Dialect::Pipe;
    }
    return std::nullopt;
}

// The order of the tests decides for a mixed file: one with both ESC [ and pipe codes is ans. A
// code cut off at the end of `head` does not count.
ContentGuess dialectByContent(std::string_view head, bool hasSauce) {
    if (hasSauce) {
        return {Dialect::Ans, "it ends in a SAUCE record"};
    }
    if (head.find("\x1b[") != std::string_view::npos) {
        return {Dialect::Ans, "it holds ESC [ sequences"};
    }
    // The search moves on by one byte, not past the pair, so in 01 01 'K' the second byte 1 is
    // still tried with the K.
    for (std::size_t i = head.find('\x01'); i != std::string_view::npos && i + 1 < head.size();
         i = head.find('\x01', i + 1)) {
        if (std::string_view("KRGYBMCWkrgybmcw01234567HhIiNnLlPp+-").find(head[i + 1]) !=
            std::string_view::npos) {
            return {Dialect::CtrlA, "it holds Ctrl-A codes"};
        }
    }
    for (std::size_t i = head.find("@X"); i != std::string_view::npos && i + 3 < head.size();
         i = head.find("@X", i + 1)) {
        if (hex(head[i + 2]) && hex(head[i + 3])) {
            return {Dialect::Pcboard, "it holds @X codes"};
        }
    }
    for (std::size_t i = head.find('|'); i != std::string_view::npos && i + 2 < head.size();
         i = head.find('|', i + 1)) {
        const char a = head[i + 1];
        const char b = head[i + 2];
        // Two digits that make 00 to 31: "|31" counts, "|32" does not.
        if (a >= '0' && a <= '3' && b >= '0' && b <= '9' && (a - '0') * 10 + (b - '0') < 32) {
            return {Dialect::Pipe, "it holds pipe codes"};
        }
    }
    return {Dialect::Display, "it holds no other dialect's codes"};
}

// The reading: the reader, the screen it draws on and the writer of its rows.
struct DisplayFromDialect::State {
    // The writer keeps its bytes for read() to take: nothing goes through here.
    struct Nowhere final : ByteSink {
        void write(std::string_view) override {}
    } sink;
    std::size_t taken = 0; // bytes of the writer's handed out
    // The order of these members matters: the writer refers to the sink, the screen to the writer,
    // and the reader to the screen, writer and notes. Each is built after what it refers to and
    // destroyed before it.
    DisplayWriter writer{sink};
    CallerScreen screen{&writer};
    ReaderNotes notes;
    std::unique_ptr<DialectReader> reader;
    std::array<char, kPiece> in; // the piece of the file being read
    bool done = false;
};

DisplayFromDialect::DisplayFromDialect(ByteSource& raw, Dialect dialect, PipeFlavour flavour,
                                       int width,
                                       const std::function<void(const std::string&)>& say)
    : raw_(raw), state_(std::make_unique<State>()) {
    State& s = *state_;
    // With its bytes kept, the writer's buffer grows until take() drops them, and finish() leaves
    // the last ones there to be read.
    s.writer.keepBytes();
    s.notes = ReaderNotes(say);
    switch (dialect) {
    case Dialect::CtrlA:
        s.reader = std::make_unique<CtrlAReader>(s.screen, s.writer, s.notes);
        break;
    case Dialect::Pcboard:
        s.reader = std::make_unique<PcboardReader>(s.screen, s.writer, s.notes);
        break;
    case Dialect::Pipe:
        s.reader = std::make_unique<PipeReader>(s.screen, s.writer, s.notes, flavour);
        break;
    case Dialect::Ans:
    case Dialect::Display: // never read this way, but a screen takes it as plain ANSI text
        s.reader = std::make_unique<AnsReader>(s.screen, s.writer, s.notes, width);
        break;
    }
}

// Defined here, where State is complete, because unique_ptr needs the whole type to delete it.
DisplayFromDialect::~DisplayFromDialect() = default;

// Fills `buf` completely until the file is over, so a short count means the end. One piece may
// yield no bytes at all, as rows come out when the screen gives them up; hence the loop.
std::size_t DisplayFromDialect::read(char* buf, std::size_t size) {
    State& s = *state_;
    while (s.writer.kept().size() - s.taken < size && !s.done) {
        // Bytes already handed out go before more are drawn, so the buffer does not grow with the
        // file. With 1000 kept and 600 taken, the other 400 move to the front and `taken` returns
        // to 0.
        if (s.taken > 0) {
            s.writer.take(s.taken);
            s.taken = 0;
        }
        const std::size_t n = s.reader->ended() ? 0 : raw_.read(s.in.data(), s.in.size());
        if (n == 0) {
            // The reader goes first, as it may still draw what it holds of a cut code; the writer
            // then clears the screen to get the last rows out. `done` keeps this from happening
            // twice.
            s.reader->finish();
            s.writer.finish(s.screen);
            s.done = true;
            break;
        }
        s.reader->feed(std::string_view(s.in.data(), n));
    }
    // Viewed afresh after the loop, since feeding the reader can move the writer's buffer.
    const std::string_view out = s.writer.kept();
    const std::size_t n = std::min(size, out.size() - s.taken);
    std::copy_n(out.data() + s.taken, n, buf);
    s.taken += n;
    return n;
}

// The file, read up to the end of its art.
class InputFile::Raw final : public ByteSource {
public:
    Raw(const platform::DosFs& fs, std::string_view dosPath) : name_(dosPath) {
        const std::string host = fs.resolveExisting(dosPath).string();
        fd_ = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            platform::throwErrno(errno, false, dosPath);
        }
        struct stat st {};
        // Anything else, such as a pipe, keeps size 0 and cannot be peeked into: its bytes can be
        // read once.
        if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
            size_ = static_cast<std::uint64_t>(st.st_size);
            regular_ = true;
        }
    }
    ~Raw() override { ::close(fd_); }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;

    // `n` bytes from `at` (fewer at the end); only for a regular file.
    std::string peek(std::uint64_t at, std::size_t n) const {
        std::string b(n, '\0');
        std::size_t got = 0;
        while (regular_ && got < n) {
            // pread leaves the file position alone, so read() still starts at the first byte after
            // any peek.
            const ssize_t r = ::pread(fd_, b.data() + got, n - got, static_cast<off_t>(at + got));
            if (r < 0 && errno == EINTR) {
                continue;
            }
            if (r < 0) {
                platform::throwErrno(errno, false, name_);
            }
            if (r == 0) {
                break;
            }
            got += static_cast<std::size_t>(r);
        }
        b.resize(got);
        return b;
    }
    std::uint64_t size() const { return size_; }
    bool regular() const { return regular_; }
    // Counts from the current position, so it must be set before the first read().
    void limit(std::uint64_t bytes) { left_ = bytes; }

    std::size_t read(char* buf, std::size_t size) override {
        // At the limit the size becomes 0 and ::read returns 0, which callers take as the end of
        // the file.
        size = static_cast<std::size_t>(std::min<std::uint64_t>(size, left_));
        for (;;) {
            const ssize_t n = ::read(fd_, buf, size);
            if (n >= 0) {
                left_ -= static_cast<std::uint64_t>(n);
                return static_cast<std::size_t>(n);
            }
            if (errno != EINTR) {
                platform::throwErrno(errno, false, name_);
            }
        }
    }

private:
    int fd_ = -1;
    std::string name_;
    std::uint64_t size_ = 0;
    std::uint64_t left_ = UINT64_MAX;
    bool regular_ = false;
};

InputFile::InputFile(const platform::DosFs& fs, std::string_view dosPath,
                     const InputOptions& options)
    : raw_(std::make_unique<Raw>(fs, dosPath)) {
    std::optional<SauceFound> sauce;
    if (raw_->regular() && raw_->size() >= 128) {
        sauce = findSauce(raw_->peek(raw_->size() - 128, 128), raw_->size());
    }
    // A dialect given by name wins, then the extension, then the content. Only the last is a
    // guess, so only it is announced.
    if (options.from != "auto") {
        dialect_ = dialectNamed(options.from).value_or(Dialect::Display);
    } else if (const std::optional<Dialect> byName = dialectByExtension(dosPath)) {
        dialect_ = *byName;
    } else if (raw_->regular()) {
        const ContentGuess g = dialectByContent(raw_->peek(0, 4096), sauce.has_value());
        dialect_ = g.dialect;
        if (options.say) {
            options.say(std::string(dosPath) + " read as " + std::string(dialectName(g.dialect)) +
                        " (" + std::string(g.why) + "); --from chooses another");
        }
    }
    if (dialect_ == Dialect::Display) {
        return;
    }
    int width = kCallerCols;
    if (sauce) {
        // The art's length is used even when the record is not trusted; its width and iCE flag are
        // not.
        raw_->limit(sauce->artBytes);
        if (!sauce->trusted) {
            if (options.say) {
                options.say(std::string(dosPath) +
                            ": its SAUCE record does not fit the file; its width and iCE flag are "
                            "not used");
            }
        } else {
            ice_ = sauce->info.ice;
            if (sauce->info.width > kCallerCols && options.say) {
                options.say(std::string(dosPath) + " is " + std::to_string(sauce->info.width) +
                            " columns wide (SAUCE); a caller's screen shows 80");
            }
            // A width of 40 is passed on; 0 or 132 leaves the full 80 columns.
            if (sauce->info.width >= 1 && sauce->info.width < kCallerCols) {
                width = sauce->info.width;
            }
        }
    }
    // The reader's words name the file they are about.
    std::function<void(const std::string&)> say;
    // An empty `say` stays empty: wrapped in the lambda it would look callable, and the call
    // inside would throw.
    if (options.say) {
        say = [say = options.say, name = std::string(dosPath)](const std::string& words) {
            say(name + ": " + words);
        };
    }
    // Keeps a reference to *raw_, which is declared before converted_ and so outlives it.
    converted_ = std::make_unique<DisplayFromDialect>(*raw_, dialect_, options.flavour, width, say);
}

InputFile::~InputFile() = default;

// Repeated calls return the same source, which goes on from where reading stopped.
ByteSource& InputFile::display() {
    return converted_ ? static_cast<ByteSource&>(*converted_) : *raw_;
}

} // namespace placard::callers::dialects
