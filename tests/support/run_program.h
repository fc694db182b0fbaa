// Runs a built program of the suite the way a script or a cron job does: in a folder, with
// nothing on standard input, its output and errors collected apart from the folder. The build
// names the programs (PLACARD_PATH, TOOLKIT_DEMO_PATH) for the test targets that use them.
#pragma once

#include "tests/support/test_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/wait.h>

namespace testing_support {

// `s` as one word of a POSIX shell.
inline std::string shellQuoted(std::string_view s) {
    std::string q = "'";
    for (const char c : s) {
        if (c == '\'') {
            q += "'\\''";
        } else {
            q += c;
        }
    }
    return q + "'";
}

// A shell command's status (-1 when it did not exit by itself) and its output and errors together.
struct ShellRun {
    int status = -1;
    std::string out;
};
inline ShellRun runShell(const std::string& cmd) {
    ShellRun r;
    FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
    if (p == nullptr) {
        return r;
    }
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) {
        r.out.append(buf, n);
    }
    const int raw = ::pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

struct ProgramRun {
    int status = -1; // the exit status; -1 when the program did not exit by itself
    std::string out;
    std::string err;
};

struct RunOptions {
    // Shell commands run in the folder before the program ("mkdir x && cd x").
    std::string before{};
    // Variables for the program alone ("SOURCE_DATE_EPOCH=0").
    std::string env{};
};

// `args` go through the shell as they are written; quote what needs it. The drive mapping of
// the caller's environment is left out, so drive C: is the folder unless `env` maps it.
inline ProgramRun runProgram(const std::string& program, const std::filesystem::path& dir,
                             const std::string& args, const RunOptions& options = {}) {
    const TempDir outputs;
    const std::string out = (outputs / "stdout").string();
    const std::string err = (outputs / "stderr").string();
    std::string cmd = "cd " + shellQuoted(dir.string()) + " && ";
    if (!options.before.empty()) {
        cmd += options.before + " && ";
    }
    cmd += "env -u PLACARD_DRIVES " + options.env + " " + shellQuoted(program) + " " + args + " >" +
           shellQuoted(out) + " 2>" + shellQuoted(err) + " </dev/null";
    const int raw = std::system(cmd.c_str());
    ProgramRun r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readFile(out);
    r.err = readFile(err);
    return r;
}

#ifdef PLACARD_PATH
inline ProgramRun runPlacard(const std::filesystem::path& dir, const std::string& args,
                             const RunOptions& options = {}) {
    return runProgram(PLACARD_PATH, dir, args, options);
}
#endif

} // namespace testing_support
