// Where converted bytes go, a block at a time, so that a command's output never has to be
// held whole.
#pragma once

#include "platform/output_file.h"

#include <string>
#include <string_view>

namespace placard::callers {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Throws the DosError of a failure.
    virtual void write(std::string_view bytes) = 0;
};

class StringSink final : public ByteSink {
public:
    void write(std::string_view bytes) override { bytes_.append(bytes); }
    const std::string& bytes() const { return bytes_; }
    std::string take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

// Buffered writes to a file descriptor such as standard output. A write that fails (a full
// disk, a closed pipe, a device error) throws its DosError with `name` as the detail; call
// flush() at the end, since the destructor cannot report anything.
class FdSink final : public ByteSink {
public:
    FdSink(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
    ~FdSink() override;
    FdSink(const FdSink&) = delete;
    FdSink& operator=(const FdSink&) = delete;
    void write(std::string_view bytes) override;
    void flush();

private:
    void send(std::string_view bytes);

    int fd_;
    std::string name_;
    std::string buf_;
    bool failed_ = false;
};

// A file that takes the place of the old one only when complete: without commit(), what was
// written is dropped and the old file stays as it was.
class FileSink final : public ByteSink {
public:
    FileSink(const platform::DosFs& fs, std::string_view dosPath)
        : file_(fs, dosPath, platform::OutputFile::Mode::Replace) {}
    void write(std::string_view bytes) override { file_.write(bytes); }
    void commit() { file_.commit(); }

private:
    platform::OutputFile file_;
};

} // namespace placard::callers
