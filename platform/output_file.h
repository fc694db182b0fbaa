// A text file opened for output so that readers never see a half-written file: the new
// content is written beside the old one and moved into place only when complete. A failure
// before commit() leaves the old file exactly as it was.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class DosFs;

class OutputFile {
public:
    enum class Mode { Replace, Append };

    // Opens a DOS path through `fs`. Throws the DosError of the failure (76 for a missing
    // directory, 70 or 75 for a refused write, ...).
    OutputFile(const DosFs& fs, std::string_view dosPath, Mode mode);
    // Opens a host path as it is.
    OutputFile(const std::filesystem::path& hostPath, Mode mode);
    ~OutputFile(); // without commit(): discards what was written
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(std::string_view bytes);
    // The bytes and CR LF.
    void writeLine(std::string_view bytes);

    // For a line built in place: append its bytes to lineBuffer(), then call endLine().
    std::string& lineBuffer() noexcept { return buf_; }
    void endLine();

    // Flushes and moves the new file into place; throws on any failure (61 for a full disk).
    void commit();

    const std::filesystem::path& target() const noexcept { return target_; }

private:
    void open(Mode mode);
    void flush();
    void moveIntoPlace();

    std::filesystem::path target_;
    std::filesystem::path temp_; // empty when writing straight to a device or pipe
    int fd_ = -1;
    std::string buf_;
    bool committed_ = false;
};

// Writes a whole small file the same safe way (settings files, style files).
void writeWholeFile(const DosFs& fs, std::string_view dosPath, std::string_view bytes);

} // namespace platform
