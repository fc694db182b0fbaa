// A sequential text file opened for input, read the way DOS programs read them: by line, by
// comma-separated field and by number. Byte 26 (Ctrl-Z) is the end of the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class DosFs;

class InputFile {
public:
    // Opens a DOS path through `fs`; throws the DosError of the failure (53, 76, 75, ...).
    InputFile(const DosFs& fs, std::string_view dosPath);
    // Opens a host path as it is.
    explicit InputFile(const std::filesystem::path& hostPath);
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

    // The *line* reader: as nextLine, but the end of the file is error 62.
    std::string readLine();

    // The *field* reader: leading blanks skipped; a quoted field runs to the next quote, any
    // other to the next comma or line end (trailing blanks kept); at most 255 characters.
    // The end of the file is error 62.
    std::string readField();

    // The *number* reader: leading blanks and line ends skipped, then a decimal number up to a
    // blank, comma or line end (text that is not a number reads as 0). Error 62 at the end.
    double readNumber();

    // readNumber stored in a 16-bit integer: nearest integer, halves to even; error 6 when it
    // does not fit.
    std::int16_t readInteger();

    const std::string& name() const noexcept { return name_; }

private:
    int peek(); // next byte or -1 at the end (Ctrl-Z counts as the end)
    int get();
    bool fill();
    // Consumes what ends an item: a comma or one line end.
    void skipDelimiter();

    int fd_ = -1;
    std::string name_;
    std::unique_ptr<unsigned char[]> buf_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool eof_ = false;
};

} // namespace platform
