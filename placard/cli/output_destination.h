// Where a converting command's bytes go: standard output, or the --output file, which replaces
// the old one only once it is complete.
#pragma once

#include "placard/callers/byte_sink.h"
#include "placard/cli/command_line.h"

#include <optional>
#include <string>
#include <unistd.h>

namespace placard::cli {

class OutputDestination {
public:
    OutputDestination(CliContext& ctx, const std::string& output) {
        if (output.empty()) {
            stdout_.emplace(STDOUT_FILENO, "standard output");
        } else {
            file_.emplace(ctx.fs, output);
        }
    }
    callers::ByteSink& sink() {
        return stdout_ ? static_cast<callers::ByteSink&>(*stdout_) : *file_;
    }
    void complete() {
        if (stdout_) {
            stdout_->flush();
        } else {
            file_->commit();
        }
    }

private:
    std::optional<callers::FdSink> stdout_;
    std::optional<callers::FileSink> file_;
};

} // namespace placard::cli
