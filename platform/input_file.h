// A sequential text file opened for input, read the way DOS programs read them: by line, by
// comma-separated field and by number. Byte 26 (Ctrl-Z) is the end of the file.
#pragma once

#include "platform/byte_scan.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class DosFs;

class InputFile {
public:
    // What may be opened. Every file is a plain file: a pipe, a device, a socket or a folder
    // under its name is refused (75) from its O_PATH descriptor without being opened, so that
    // nothing waits on it or reads it for ever. A text (AnyFile) named "-" is standard input,
    // which the SysOp chose on the command line, whatever it is, unless that is a terminal.
    enum class Kind { AnyFile, PlainFile };

    // Opens a DOS path through `fs`; throws the DosError of the failure (53, 76, 75, ...).
    // The path is walked, and the file opened through its descriptor, as platform/path_walk.h
    // says (links; whose files root reads).
    InputFile(const DosFs& fs, std::string_view dosPath, Kind kind = Kind::AnyFile);
    // Opens a host path as it is.
    explicit InputFile(const std::filesystem::path& hostPath, Kind kind = Kind::AnyFile);
    ~InputFile();
    InputFile(InputFile&&) noexcept;
    InputFile& operator=(InputFile&&) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // True when nothing but the end of the file (or a Ctrl-Z) is left.
    bool atEnd();

    // The next line without its line end, whatever its length. A line ends at CR LF, at a lone
    // LF or at a lone CR, or at the end of the file. Returns false at the end of the file.
    bool nextLine(std::string& out);
    // The same, keeping at most `keep` bytes of the line and skipping the rest, so that a huge
    // line costs no more memory than a short one.
    bool nextLine(std::string& out, std::size_t keep);
    // The same without a copy where it can: `out` points into the file's buffer, or into
    // `spare` for a line that crosses the end of a buffer, and stays valid until the next read.
    // The loops over every line of a text take this one.
    bool nextLineView(std::string_view& out, std::string& spare, std::size_t keep);
    // Hands `take` each whole line ahead in the buffer, as nextLineView would hand it out, found
    // in one scan each, and returns how many; a line that crosses the end of the buffer, a CR at
    // its end and a Ctrl-Z are left to nextLineView. The reading state is kept in locals and
    // stored once, so a line costs its scan and no more; should `take` throw, nothing more may
    // be read of the file.
    template <typename Take> long takeBufferedLines(std::size_t keep, Take&& take) {
        const char* const base = reinterpret_cast<const char*>(buf_.get());
        const char* const end = base + len_;
        const char* start = base + pos_;
        std::size_t lastLength = 0;
        long taken = 0;
        for (;;) {
            const char* p = findFirstOfWide<'\n', '\r', kCtrlZ>(start, end);
            if (p == end || *p == kCtrlZ || (*p == '\r' && p + 1 == end)) {
                break;
            }
            const auto n = static_cast<std::size_t>(p - start);
            take(std::string_view(start, n < keep ? n : keep));
            lastLength = n;
            start = p + (*p == '\r' && p[1] == '\n' ? 2 : 1);
            ++taken;
        }
        passLines(taken, static_cast<std::size_t>(start - base), lastLength);
        return taken;
    }
    // As takeBufferedLines, each line whole, telling `take(line, marked)` in the same scan
    // whether the line holds a control byte other than its end, a byte past ASCII or one of
    // `Marks`; `take` returning false leaves that line and those after it to the next read.
    template <unsigned char... Marks, typename Take> long takeMarkedLines(Take&& take) {
        const char* const base = reinterpret_cast<const char*>(buf_.get());
        const char* const end = base + len_;
        const char* start = base + pos_;
        std::size_t lastLength = 0;
        long taken = 0;
        for (;;) {
            const char* p = findUnprintable<Marks...>(start, end);
            if (p == end) {
                break;
            }
            // Most lines stop at their own end; a marked one goes on to it.
            bool marked = false;
            if (*p != '\r' && *p != '\n') {
                marked = true;
                p = findFirstOf<'\n', '\r', kCtrlZ>(p, end);
                if (p == end || *p == kCtrlZ) {
                    break;
                }
            }
            if (*p == '\r' && p + 1 == end) {
                break;
            }
            const auto n = static_cast<std::size_t>(p - start);
            if (!take(std::string_view(start, n), marked)) {
                break;
            }
            lastLength = n;
            start = p + (*p == '\r' && p[1] == '\n' ? 2 : 1);
            ++taken;
        }
        passLines(taken, static_cast<std::size_t>(start - base), lastLength);
        return taken;
    }
    // Skips the whole lines ahead in the buffer that are at most `longest` bytes and hold none
    // of `Marks`, no control byte and no byte past ASCII, found in one scan, and returns how
    // many; any other line (or one that crosses the end of the buffer) is left to the next read.
    template <unsigned char... Marks> long skipPlainLines(std::size_t longest) {
        const char* const base = reinterpret_cast<const char*>(buf_.get());
        const char* const end = base + len_;
        const char* start = base + pos_;
        long skipped = 0;
        // The stops of thirty-two bytes at a time, taken in order: each one the end of a
        // line not too long (the LF of a CR LF passed over), or the end of the skipping.
        forEachUnprintable<Marks...>(start, end, [&](const char* p) {
            if (p < start) {
                return true; // the LF of a CR LF
            }
            if (static_cast<std::size_t>(p - start) > longest || (*p != '\n' && *p != '\r') ||
                (*p == '\r' && p + 1 == end)) {
                return false;
            }
            lastLength_ = static_cast<std::uint64_t>(p - start);
            start = p + (*p == '\r' && p[1] == '\n' ? 2 : 1);
            ++skipped;
            return true;
        });
        passLines(skipped, static_cast<std::size_t>(start - base), lastLength_);
        return skipped;
    }
    // At a line that skipPlainLines stopped at for one of `Marks`: takes the line whole when
    // `onMark(p, lineStart, bufferEnd)` takes each of its marks, in order, and it is otherwise
    // a line that skipPlainLines passes over; true when it was taken. Any other line is left
    // to the next read, and what onMark gathered of it is to be dropped.
    template <unsigned char... Marks, typename OnMark>
    bool skipMarkedLine(std::size_t longest, OnMark&& onMark) {
        const char* const base = reinterpret_cast<const char*>(buf_.get());
        const char* const end = base + len_;
        const char* const start = base + pos_;
        const char* next = nullptr; // past the line's end, once it is found
        forEachUnprintable<Marks...>(start, end, [&](const char* p) {
            if (static_cast<std::size_t>(p - start) > longest) {
                return false;
            }
            if (*p == '\n' || (*p == '\r' && p + 1 != end)) {
                next = p + (*p == '\r' && p[1] == '\n' ? 2 : 1);
                lastLength_ = static_cast<std::uint64_t>(p - start);
                return false;
            }
            return ((*p == static_cast<char>(Marks)) || ...) && onMark(p, start, end);
        });
        if (next == nullptr) {
            return false;
        }
        pos_ = static_cast<std::size_t>(next - base);
        ++lineEnds_;
        midLine_ = false;
        return true;
    }
    // The bytes of the buffer not read yet, up to a Ctrl-Z; an empty buffer is filled first.
    std::string_view buffered();
    // Hands `look` the bytes ahead of the read position, up to a Ctrl-Z, without reading them,
    // piece by piece while it returns true: those of the buffer, then the rest of a plain file
    // to its end. Of anything else (a pipe, a terminal) only what the buffer holds, topped up
    // to its size first: 64 KiB ahead, or less at the end of the input.
    void lookAhead(const std::function<bool(std::string_view)>& look);
    // The length of the line last read by nextLine, in bytes, before any cut.
    std::uint64_t lastLineLength() const noexcept { return lastLength_; }

    // The *line* reader: as nextLine, but the end of the file is error 62. At most `keep`
    // bytes of the line are kept, the rest skipped.
    std::string readLine(std::size_t keep = std::string::npos);

    // The *field* reader: leading blanks skipped; a quoted field runs to the next quote, any
    // other to the next comma or line end (trailing blanks kept); at most 255 characters.
    // The end of the file is error 62.
    std::string readField();

    // The *number* reader: leading blanks and line ends skipped, then a decimal number up to a
    // blank, comma or line end (text that is not a number reads as 0), of which the first 255
    // characters count. Error 62 at the end.
    double readNumber();

    // readNumber stored in a 16-bit integer: nearest integer, halves to even; error 6 when it
    // does not fit.
    std::int16_t readInteger();

    // Errors 62 and 6 carry their reason in words, naming the file and its line ("PLACARD.CFG
    // ends before its 4th line").

    const std::string& name() const noexcept { return name_; }

private:
    // Counts `taken` whole lines as read, the read position moved to `pos`.
    void passLines(long taken, std::size_t pos, std::size_t lastLength) {
        if (taken > 0) {
            lastLength_ = lastLength;
            pos_ = pos;
            lineEnds_ += taken;
            midLine_ = false;
        }
    }

    static constexpr unsigned char kCtrlZ = 26; // the end of a DOS text file

    int peek(); // next byte or -1 at the end (Ctrl-Z counts as the end)
    int get();
    bool fill();
    // Consumes what ends an item: a comma or one line end.
    void skipDelimiter();
    std::string readNumberToken();
    [[noreturn]] void endsEarly(bool wholeLine) const;

    int fd_ = -1;
    std::string name_;
    std::unique_ptr<unsigned char[]> buf_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool eof_ = false;
    long lineEnds_ = 0;    // line ends consumed
    bool midLine_ = false; // something of the current line consumed
    long tokenLine_ = 0;   // the line the last number stood on
    std::uint64_t lastLength_ = 0;
};

// "1st", "2nd", "3rd", "4th", "11th", "21st", ...
std::string ordinal(long n);

} // namespace platform
