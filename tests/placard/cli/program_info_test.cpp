// What both programs say about themselves without starting: --version, --help, and a word
// they do not take. These answer before any terminal is asked for.
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace {

using testing_support::readFile;
using testing_support::runProgram;
using testing_support::shellQuoted;
using testing_support::TempDir;

struct Case {
    const char* program;
    const char* args;
    int status;
    std::vector<std::string> outHas; // the whole output when it is one line
    std::vector<std::string> errHas;
};

// Versions as the opening windows show them: "Placard! v2.2", "Framesmith! v1.1".
const Case kCases[] = {
    {PLACARD_PATH, "--version", 0, {"placard 2.2\n"}, {}},
    {FRAMESMITH_PATH, "--version", 0, {"framesmith 1.1\n"}, {}},
    {PLACARD_PATH,
     "--help",
     0,
     {"--version", "PLACARD_DRIVES", "PLACARD_ANIMATION", "PLACARD_SPEAKER", "placard(1)"},
     {}},
    {FRAMESMITH_PATH, "--help", 0, {"--version", "FRAMESMITH_SPEAKER", "framesmith(1)"}, {}},
    {FRAMESMITH_PATH,
     "-h",
     0,
     {"Usage: framesmith [--user NAME] [--wait SECONDS] | --help | --version"},
     {}},
    {FRAMESMITH_PATH, "--bogus", 2, {}, {"'--bogus'", "framesmith --help"}},
    {FRAMESMITH_PATH, "--version extra", 2, {}, {"'extra'"}},
    {FRAMESMITH_PATH, "\"$(printf '\\033[2J')\"", 2, {}, {"'^[[2J'"}},
};

TEST(ProgramInfo, VersionHelpAndStrayWords) {
    const TempDir dir;
    for (const Case& c : kCases) {
        const auto r = runProgram(c.program, dir.path(), c.args);
        const std::string what = std::string(c.program) + " " + c.args;
        EXPECT_EQ(r.status, c.status) << what << ": " << r.err;
        if (c.outHas.size() == 1 && c.outHas[0].ends_with("\n")) {
            EXPECT_EQ(r.out, c.outHas[0]) << what;
        } else {
            for (const std::string& s : c.outHas) {
                EXPECT_NE(r.out.find(s), std::string::npos) << what << " lacks " << s;
            }
        }
        for (const std::string& s : c.errHas) {
            EXPECT_NE(r.err.find(s), std::string::npos) << what << ": " << r.err;
        }
        if (c.status == 0) {
            EXPECT_EQ(r.err, "") << what;
        }
    }
}

// An output that takes nothing: the answer failed, and the program says so.
TEST(ProgramInfo, VersionAndHelpOntoAFullDeviceFail) {
    const TempDir dir;
    for (const char* program : {PLACARD_PATH, FRAMESMITH_PATH}) {
        for (const char* args : {"--version", "--help"}) {
            const std::string err = (dir / "err").string();
            const std::string cmd = shellQuoted(program) + " " + args + " >/dev/full 2>" +
                                    shellQuoted(err) + " </dev/null";
            const int raw = std::system(cmd.c_str());
            EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1) << program << " " << args;
            EXPECT_NE(readFile(dir / "err").find("(standard output) [error 61]"), std::string::npos)
                << program << " " << args << ": " << readFile(dir / "err");
        }
    }
}

} // namespace
