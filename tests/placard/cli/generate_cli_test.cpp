/*
 * Runs the placard program as a separate process in a temporary folder and checks its exit status,
 * its messages and the bytes of the files it leaves. The Generate fixture gives each test a
 * display folder and a one-line text; the tests run commands there and read the results back
 * through display() and settingsFiles(). Runs within one test share that folder, so a later run
 * sees the display file and settings of an earlier one, and their order matters. Status 0 stands
 * for success, 1 for a run that failed and 2 for a command line that was refused.
 */
#include "placard/settings/settings_files.h"
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::runPlacard;
using testing_support::TempDir;
using testing_support::writeFile;

// The settings files are not written here, so the first successful generate run of a test is the
// one that creates them with their defaults.
struct Generate : ::testing::Test {
    TempDir dir;
    void SetUp() override {
        fs::create_directories(dir / "WC30" / "BULL");
        writeFile(dir / "BULL.TXT", "Hello callers\r\n");
    }
    std::string display() const { return readFile(dir / "WC30" / "BULL" / "BULL#.BBS"); }
    // Keyed by file name, so that two snapshots taken before and after a run compare with one ==
    // and a change in any settings file shows.
    std::map<std::string, std::string> settingsFiles() const {
        std::map<std::string, std::string> m;
        for (auto f : placard::kAllSettingsFiles) {
            m[placard::fileName(f)] = readFile(dir / placard::fileName(f));
        }
        return m;
    }
};

TEST_F(Generate, WritesTheDefaultDisplayPathAndCreatesTheSettings) {
    // The file on disk is BULL.TXT: a lower-case name and a capitalised style name must both be
    // matched without regard to case.
    const auto r = runPlacard(dir.path(), "generate --text bull.txt --style Double");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string d = display();
    // rfind with position 0 can match only at the start, so this means "begins with".
    EXPECT_EQ(d.rfind("@CLS@\r\n@1F@\xDA", 0), 0u); // title frame 1 by default
    EXPECT_NE(d.find("\xBA@0E@ Hello callers"), std::string::npos);
    EXPECT_EQ(d.substr(d.size() - 2), "\r\n");
    for (auto f : placard::kAllSettingsFiles) {
        EXPECT_EQ(readFile(dir / placard::fileName(f)), placard::defaultFileContent(f));
    }
}

TEST_F(Generate, OptionsChooseModeTitleFrameAndOutput) {
    ASSERT_EQ(runPlacard(dir.path(), "generate --text BULL.TXT --style 14 --title-frame 7").status,
              0);
    const std::string first = display();
    // With a title frame the file begins "@CLS@", CR LF, "@1F@", as the test above shows; title
    // frame 7 must leave no line that starts with that colour.
    EXPECT_EQ(first.find("\r\n@1F@"), std::string::npos); // no title frame
    ASSERT_EQ(runPlacard(dir.path(), "generate --text BULL.TXT --style arrow --add --title-frame 3")
                  .status,
              0);
    EXPECT_EQ(display().substr(0, first.size()), first);
    EXPECT_EQ(display().substr(first.size(), 2), "\r\n"); // the addition starts with an empty line

    // Single quotes keep the shell from eating the backslashes. The folders are matched to
    // WC30/BULL whatever their case, while the new file keeps the lower-case name as typed.
    ASSERT_EQ(runPlacard(dir.path(),
                         "generate --text BULL.TXT --style 1 --output 'wc30\\bull\\other.bbs'")
                  .status,
              0);
    EXPECT_TRUE(fs::exists(dir / "WC30" / "BULL" / "other.bbs"));
    // --output holds for its own run and is not saved as the configured path.
    EXPECT_EQ(readFile(dir / "PLACARD.CFG"),
              placard::defaultFileContent(placard::SettingsFile::MainConfig));
}

// A BBS stops showing a display file at its first Ctrl-Z: an addition goes where callers see
// it, and a last line without its CR LF is ended before the block's empty line.
TEST_F(Generate, AnAdditionFollowsTheTextCallersSee) {
    const std::string display = "WC30/BULL/BULL#.BBS";
    writeFile(dir / display, "OLD\r\n");
    ASSERT_EQ(runPlacard(dir.path(), "generate --text BULL.TXT --style 5 --add").status, 0);
    // The plain case is the reference: the three old files below must all end up as exactly these
    // bytes.
    const std::string added = readFile(dir / display);
    ASSERT_EQ(added.rfind("OLD\r\n\r\n", 0), 0U);
    EXPECT_EQ(added.find('\x1A'), std::string::npos);
    // In turn: a Ctrl-Z at the end, a Ctrl-Z with more bytes after it that must go as well, and a
    // last line without CR LF.
    for (const char* old : {"OLD\r\n\x1A", "OLD\r\n\x1A\r\n\x1A", "OLD"}) {
        writeFile(dir / display, old);
        const auto r = runPlacard(dir.path(), "generate --text BULL.TXT --style 5 --add");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(readFile(dir / display), added) << old;
    }
}

TEST_F(Generate, FailuresReportTheirMessageAndCodeAndLoseNothing) {
    // A good run comes first, so that there is a display file and a set of settings to lose.
    ASSERT_EQ(runPlacard(dir.path(), "generate --text BULL.TXT --style 5").status, 0);
    const std::string before = display();
    const auto settings = settingsFiles();
    struct Case {
        std::string args;
        std::string message;
        std::string code;
    };
    // /dev/full is the Linux device that fails every write with "no space left", which gives a
    // full disk without filling one.
    const Case cases[] = {
        {"generate --text MISSING.TXT --style 5", "FILE NOT FOUND!", "53"},
        {"generate --text BULL.TXT --style 5 --output '\\NODIR\\X.BBS'",
         "PATH -or- PATH\\FILE NOT FOUND!", "76"},
        {"generate --text BULL.TXT --style 5 --output /dev/full", "DISK FULL!", "61"},
        {"generate --text BULL.TXT --style 5 --add --output /dev/full", "DISK FULL!", "61"},
    };
    for (const Case& c : cases) {
        const auto r = runPlacard(dir.path(), c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.code), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(display(), before) << c.args;
        EXPECT_EQ(settingsFiles(), settings) << c.args;
    }
}

// The first run in a new folder: the error table's message and code, and in words the host
// folder that is missing and the way out on the command line.
TEST_F(Generate, AMissingDisplayFolderIsNamedAsTheHostFolderWithTheWayOut) {
    fs::remove_all(dir / "WC30");
    // The message names the folder with symbolic links resolved, so the expected text has to be
    // built from the canonical path.
    const std::string host = fs::canonical(dir.path()).string();
    const struct {
        std::string args;
        std::string said;
    } cases[] = {
        {"generate --text BULL.TXT --style 5",
         "PATH -or- PATH\\FILE NOT FOUND! (\\WC30\\BULL\\BULL#.BBS): the folder " + host +
             "/WC30/BULL is not there; make it, or give --output FILE for another display file "
             "(the configured one is in PLACARD.CFG) [error 76]"},
        {"generate --text BULL.TXT --style 5 --output 'nodir\\sub\\X.BBS'",
         "PATH -or- PATH\\FILE NOT FOUND! (nodir\\sub\\X.BBS): the folder " + host +
             "/nodir/sub is not there; make it, or give --output another display file [error 76]"},
    };
    for (const auto& c : cases) {
        const auto r = runPlacard(dir.path(), c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.args << ": " << r.err;
    }
}

TEST_F(Generate, AVanishedCurrentDirectoryIsAFailureNotACrash) {
    // The shell enters a folder and removes it before placard starts, so the program's current
    // directory no longer exists.
    const auto r = runPlacard(dir.path(), "generate --text BULL.TXT --style 1",
                              {.before = "mkdir gone && cd gone && rmdir ../gone"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("[error 76]"), std::string::npos) << r.err;
}

TEST_F(Generate, ShortOrWrongSettingsFilesSayWhatIsWrongInWords) {
    struct Case {
        std::string file;
        std::string bytes;
        std::string err;
    };
    const Case cases[] = {
        {"PLACARD.CFG", "Only\r\nthree\r\nlines\r\n",
         "placard: PLACARD.CFG ends before its 4th line [error 62]\n"},
        {"PCCOLOR.SET",
         "@1F@\r\n@4E@\r\n@0E@\r\n@5E@\r\n@2F@\r\n15 1\r\n14 4\r\n14 0\r\n13 5\r\n15\r\n",
         "placard: PCCOLOR.SET ends before its 11th line [error 62]\n"},
        {"PCCOLOR.SET", "@1F@\r\n@4E@\r\n@0E@\r\n@5E@\r\n@2F@\r\n15 1\r\n99999 4\r\n",
         "placard: PCCOLOR.SET, 7th line: the number 99999 does not fit in a whole number from "
         "-32768 to 32767 [error 6]\n"},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps one case's bad file from the next. It has no WC30
        // folder either, and since the whole of standard error is compared, the settings must be
        // reported before the missing display folder.
        TempDir fresh;
        writeFile(fresh / "BULL.TXT", "Hello callers\r\n");
        writeFile(fresh / c.file, c.bytes);
        const auto r = runPlacard(fresh.path(), "generate --text BULL.TXT --style 5");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST_F(Generate, UsageErrorsExitWithTwo) {
    // Style 15 and title frame 8 are one past 14 and 7, which an earlier test runs with success.
    for (const char* args :
         {"generate --style 5", "generate --text BULL.TXT", "generate --text BULL.TXT --style 15",
          "generate --text BULL.TXT --style thick_thin",
          "generate --text BULL.TXT --style 1 --title-frame 8",
          "generate --text BULL.TXT --style 1 --external X", "frobnicate",
          // An empty display path is a slip, not the configured path.
          "generate --text BULL.TXT --style 1 --output ''",
          "generate --text BULL.TXT --style 1 --output=", "export --to utf8 BULL.TXT -o ''"}) {
        const auto r = runPlacard(dir.path(), args);
        EXPECT_EQ(r.status, 2) << args << ": " << r.err;
        EXPECT_FALSE(r.err.empty()) << args;
        EXPECT_TRUE(r.out.empty()) << args;
    }
    // No good run came before in this test, so a display file here would have been written by one
    // of the refused commands.
    EXPECT_FALSE(fs::exists(dir / "WC30" / "BULL" / "BULL#.BBS"));
    const auto help = runPlacard(dir.path(), "generate --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--title-frame"), std::string::npos);
}

} // namespace
