// Where a converting command's bytes go: straight to a stream (standard output, a descriptor
// named as /dev/stdout or /dev/fd/N, a pipe or device that is there), or into the --output
// file, which replaces the old one only once it is complete.
#pragma once

#include "placard/callers/byte_sink.h"
#include "placard/cli/command_line.h"

#include <memory>
#include <optional>
#include <string>

namespace placard::cli {

// A descriptor written as it is: no file beside it, nothing to move into place.
class OutputStream {
public:
    OutputStream(int fd, bool owned, std::string name);
    ~OutputStream();
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;
    callers::FdSink& sink() { return sink_; }
    // True when the bytes would land on a terminal's screen.
    bool terminal() const;

private:
    int fd_;
    bool owned_;
    callers::FdSink sink_;
};

// The stream `output` names: standard output for an empty one, the descriptor of /dev/stdout,
// /dev/stderr, /dev/fd/N or /proc/self/fd/N, or an existing pipe, device or socket opened
// as it is. Nothing for a file (one that is there or a new one). Throws the DosError of a
// descriptor that is not open or a pipe nobody reads.
std::unique_ptr<OutputStream> openOutputStream(const CliContext& ctx, const std::string& output);

class OutputDestination {
public:
    OutputDestination(CliContext& ctx, const std::string& output)
        : stream_(openOutputStream(ctx, output)) {
        if (!stream_) {
            file_.emplace(ctx.fs, output);
        }
    }
    callers::ByteSink& sink() {
        return stream_ ? static_cast<callers::ByteSink&>(stream_->sink()) : *file_;
    }
    bool terminal() const { return stream_ && stream_->terminal(); }
    void complete() {
        if (stream_) {
            stream_->sink().flush();
        } else {
            file_->commit();
        }
    }

private:
    std::unique_ptr<OutputStream> stream_;
    std::optional<callers::FileSink> file_;
};

} // namespace placard::cli
