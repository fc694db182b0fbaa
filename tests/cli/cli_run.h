// Runs the built placard program in a directory, as a script or cron job would.
#pragma once

#include "tests/support/test_support.h"

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace cli_test {

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') {
            q += "'\\''";
        } else {
            q += c;
        }
    }
    return q + "'";
}

// `args` are passed through the shell as they are written; quote what needs it.
inline Result placard(const std::filesystem::path& dir, const std::string& args) {
    const std::string out = (dir / ".stdout").string();
    const std::string err = (dir / ".stderr").string();
    const std::string cmd = "cd " + quoted(dir.string()) + " && " + quoted(PLACARD_BIN) + " " +
                            args + " >" + quoted(out) + " 2>" + quoted(err) + " </dev/null";
    const int raw = std::system(cmd.c_str());
    Result r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = testing_support::readFile(out);
    r.err = testing_support::readFile(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return r;
}

} // namespace cli_test
