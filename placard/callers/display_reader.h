// A display file read as a stream: its bytes come in blocks and go out as text runs, codes and
// line ends, so every command that shows or converts a display file holds only a small buffer
// whatever the file's size or the length of its lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class DosFs;
}

namespace placard::callers {

// Where the bytes come from.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `size` bytes into `buf`; 0 at the end. Throws the DosError of a failure.
    virtual std::size_t read(char* buf, std::size_t size) = 0;
};

// An existing file opened through the DOS path layer, read a block at a time.
class FileSource final : public ByteSource {
public:
    // Throws the DosError of the failure (53, 76, 75, ...).
    FileSource(const platform::DosFs& fs, std::string_view dosPath);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    std::size_t read(char* buf, std::size_t size) override;

private:
    int fd_ = -1;
    std::string name_;
};

// Bytes in memory, handed out at most `readSize` at a time (small reads try the seams).
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes, std::size_t readSize = 1 << 16)
        : bytes_(bytes), readSize_(readSize == 0 ? 1 : readSize) {}
    std::size_t read(char* buf, std::size_t size) override;

private:
    std::string_view bytes_;
    std::size_t readSize_;
};

// What the reader finds, in file order. The views are valid only during the call; a line's
// text may come in several runs.
class DisplaySink {
public:
    virtual ~DisplaySink() = default;
    virtual void text(std::string_view bytes) = 0;
    virtual void colour(std::uint8_t attr, std::string_view code) = 0;
    virtual void clearScreen(std::string_view code) = 0;
    virtual void pause(std::string_view code) = 0;
    // A line end as the file has it (CR LF, a lone LF or a lone CR). `codeOnly`: the line held
    // nothing but "@CLS@" or "@PAUSE@", so on a caller's screen it leaves no line behind.
    virtual void lineEnd(std::string_view ending, bool codeOnly) = 0;
};

// Reads the display file to its end or to a Ctrl-Z. A last line without a line end gets no
// lineEnd call.
void readDisplay(ByteSource& source, DisplaySink& sink);

} // namespace placard::callers
