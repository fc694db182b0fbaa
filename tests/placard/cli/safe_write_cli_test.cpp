// The display file under parallel runs, limits, odd targets and hostile names, through the
// program as cron and a SysOp run it.
#include "tests/support/run_program.h"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::runPlacard;
using testing_support::shellQuoted;
using testing_support::TempDir;
using testing_support::writeFile;

// Each test starts after one good run, with a single "Hello callers" block in the display file.
// NEW.TXT has other words, so that a replacement can be told from that first bulletin. If the run
// in SetUp fails, its ASSERT makes GoogleTest skip the test body.
struct SafeWrite : ::testing::Test {
    TempDir dir;
    fs::path bull() const { return dir / "WC30" / "BULL" / "BULL#.BBS"; }
    void SetUp() override {
        fs::create_directories(dir / "WC30" / "BULL");
        writeFile(dir / "BULL.TXT", "Hello callers\r\n");
        writeFile(dir / "NEW.TXT", "Replaced\r\n");
        ASSERT_EQ(runPlacard(dir.path(), "generate --text BULL.TXT --style 5").status, 0);
    }
    // Runs a shell command line in the directory; the exit status of the last command.
    int shell(const std::string& line) const {
        const int raw =
            std::system(("cd " + shellQuoted(dir.path().string()) + " && " + line).c_str());
        // std::system returns a wait status, not an exit code. A shell ended by a signal gives -1,
        // which no exit code from 0 to 255 can equal.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    // Steps on by one character after each hit, so overlapping hits count too: "aa" is found twice
    // in "aaa".
    static std::size_t count(const std::string& hay, const std::string& needle) {
        std::size_t n = 0;
        for (std::size_t at = hay.find(needle); at != std::string::npos;
             at = hay.find(needle, at + 1)) {
            ++n;
        }
        return n;
    }
};

const std::string kPlacard = shellQuoted(PLACARD_PATH);

TEST_F(SafeWrite, TwentyParallelAdditionsGiveTwentyBlocks) {
    // A plain "wait" returns 0 whatever the background runs returned, so failures are caught
    // through their messages: all twenty append to errs, which must stay empty.
    ASSERT_EQ(shell("for i in $(seq 20); do " + kPlacard +
                    " generate --text BULL.TXT --style 5 --add 2>>errs & done; wait; "
                    "test ! -s errs"),
              0)
        << readFile(dir / "errs");
    const std::string d = readFile(bull());
    // One block from SetUp and twenty added; two runs that read the same old file and both wrote
    // it back would leave fewer.
    EXPECT_EQ(count(d, "Hello callers"), 21u);
    // The screen is cleared once, by the bulletin from SetUp: an addition must not bring a second
    // @CLS@.
    EXPECT_EQ(count(d, "@CLS@"), 1u);
}

TEST_F(SafeWrite, AReplacementAmongAdditionsIsNeverLost) {
    // The order of the eleven runs is left to chance. Additions that finish before the replacement
    // go with the old file, so the number of "Hello callers" blocks cannot be checked.
    ASSERT_EQ(shell("for i in $(seq 10); do " + kPlacard +
                    " generate --text BULL.TXT --style 5 --add & done; " + kPlacard +
                    " generate --text NEW.TXT --style 5 & wait"),
              0);
    const std::string d = readFile(bull());
    // The replacement stands first, whole; the additions that came after it follow.
    EXPECT_EQ(d.rfind("@CLS@\r\n", 0), 0u);
    EXPECT_EQ(count(d, "Replaced"), 1u);
    EXPECT_EQ(count(d, "@CLS@"), 1u);
    // If no addition came after the replacement, the right-hand find gives npos, the largest
    // size_t, and the check still holds.
    EXPECT_LT(d.find("Replaced"), d.find("Hello callers"));
}

TEST_F(SafeWrite, AFileSizeLimitIsReportedAsAFullDiskAndLosesNothing) {
    std::string text;
    // 200 lines of 24 bytes are 4800 bytes before any frame, against a limit of 8 * 512 = 4096.
    for (int i = 0; i < 200; ++i) {
        text += "A line of the bulletin\r\n";
    }
    writeFile(dir / "BIG.TXT", text);
    const std::string before = readFile(bull());
    for (const char* mode : {"", " --add"}) {
        // Under sh the limit counts 512-byte blocks: far less than the new file.
        EXPECT_EQ(shell("ulimit -f 8 && " + kPlacard + " generate --text BIG.TXT --style 5" + mode +
                        " 2>err; echo $? >status"),
                  0);
        // Passing the limit raises SIGXFSZ, which by default kills the process and would give a
        // status above 128; 1 means that the program lived to report it.
        EXPECT_EQ(readFile(dir / "status"), "1\n") << mode;
        EXPECT_NE(readFile(dir / "err").find("DISK FULL!"), std::string::npos) << mode;
        EXPECT_NE(readFile(dir / "err").find("[error 61]"), std::string::npos) << mode;
        EXPECT_EQ(readFile(bull()), before) << mode;
    }
    // Neither failed run may leave a partly written file beside the display file.
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(bull().parent_path())) {
        left.insert(e.path().filename().string());
    }
    EXPECT_EQ(left, (std::set<std::string>{"BULL#.BBS"}));
}

// Standard output is a file too: under a file-size limit it fails as a full disk, in words.
TEST_F(SafeWrite, AFileSizeLimitOnStandardOutputIsAFullDiskNotAKill) {
    std::string text;
    for (int i = 0; i < 200; ++i) {
        text += "A line of the bulletin\r\n";
    }
    writeFile(dir / "BIG.TXT", text);
    // Written without the limit, so that in the runs below it is the redirected output that meets
    // it.
    ASSERT_EQ(runPlacard(dir.path(), "generate --text BIG.TXT --style 5").status, 0);
    for (const char* command : {"show WC30/BULL/BULL#.BBS", "export --to ans WC30/BULL/BULL#.BBS",
                                "export --to utf8 WC30/BULL/BULL#.BBS"}) {
        EXPECT_EQ(
            shell("ulimit -f 8 && " + kPlacard + " " + command + " >out 2>err; echo $? >status"),
            0);
        EXPECT_EQ(readFile(dir / "status"), "1\n") << command;
        EXPECT_NE(readFile(dir / "err").find("[error 61]"), std::string::npos) << command;
    }
}

TEST_F(SafeWrite, APipeWithoutAReaderIsRefusedAtOnce) {
    // An ordinary open of a FIFO for writing blocks until someone opens it for reading. Nobody
    // does here, so the run has to notice that and end by itself.
    ASSERT_EQ(::mkfifo((dir / "PIPE.BBS").c_str(), 0644), 0);
    const auto r = runPlacard(dir.path(), "generate --text BULL.TXT --style 5 --output PIPE.BBS");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("nothing is reading from it"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[error 68]"), std::string::npos) << r.err;
}

TEST_F(SafeWrite, OtherNamesOfTheDisplayFileAreMentioned) {
    const std::string before = readFile(bull());
    // Both names share one inode until the run puts a new file under the display name; COPY.BBS
    // then still leads to the old bytes.
    fs::create_hard_link(bull(), dir / "COPY.BBS");
    const auto r = runPlacard(dir.path(), "generate --text NEW.TXT --style 5");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "placard: \\WC30\\BULL\\BULL#.BBS has 1 other name (hard links), which keep "
                     "the old bulletin: the new one is a new file under this name only\n");
    EXPECT_EQ(readFile(dir / "COPY.BBS"), before);
    // The display file is now a new inode with a single name, and BULL.TXT differs from the
    // bulletin just written, so neither the link notice nor the "unchanged" notice is due.
    EXPECT_EQ(runPlacard(dir.path(), "generate --text BULL.TXT --style 5").err, ""); // alone now
}

// A file being replaced by another program at the moment the run looks at it has no name
// left for that instant: that is no hard link to warn about.
TEST_F(SafeWrite, AFileReplacedByAnotherProgramMeanwhileHasNoOtherNames) {
    std::atomic<bool> stop = false;
    std::thread other([&] {
        // In the same folder as the display file, so that rename swaps it in as one step.
        const std::string fresh = (dir / "WC30" / "BULL" / "FRESH.BBS").string();
        while (!stop) {
            ::close(::open(fresh.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644));
            (void)::rename(fresh.c_str(), bull().c_str());
        }
    });
    // Fifty runs give the short moment many chances to occur; the loop stops with 1 at the first
    // run that fails.
    const int status = shell("for i in $(seq 50); do " + kPlacard +
                             " generate --text NEW.TXT --style 5 --quiet || exit 1; done 2>errs");
    // The flag must be set before join, or join never returns. No fatal check may stand between
    // the thread's start and its join: leaving the test with a joinable std::thread ends the whole
    // test program.
    stop = true;
    other.join();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(dir / "errs"), "");
}

TEST_F(SafeWrite, AFolderThatTakesNoNewFilesIsRefusedWithTheReason) {
    // Below, the display file is made writable for everyone and its folder read-only, so what is
    // refused is the new file in the folder, not access to the old one.
    const std::string before = readFile(bull());
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(bull().c_str(), 0666);
    ::chmod(bull().parent_path().c_str(), 0555);
    // Root may create files anywhere: run as nobody then.
    const std::string as =
        ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    // The calling shell opens err and status, so they can be written even when placard runs as
    // another user. The check is not fatal, so that the folder gets its write permission back in
    // any case.
    EXPECT_EQ(shell(as + kPlacard + " generate --text BULL.TXT --style 5 2>err; echo $? >status"),
              0);
    ::chmod(bull().parent_path().c_str(), 0755);
    EXPECT_EQ(readFile(dir / "status"), "1\n");
    const std::string err = readFile(dir / "err");
    EXPECT_NE(err.find("DISK WRITE PROTECTED!"), std::string::npos) << err;
    EXPECT_NE(err.find("takes no new files from this user"), std::string::npos) << err;
    EXPECT_NE(err.find("[error 70]"), std::string::npos) << err;
    EXPECT_EQ(readFile(bull()), before);
}

// Another run holding the display folder's lock: said after a second, given up after --wait
// with nothing written; --wait 0 waits as long as it takes.
TEST_F(SafeWrite, ALockHeldByAnotherRunIsWaitedForAsLongAsWaitSays) {
    const std::string before = readFile(bull());
    // The lock is taken on the folder itself, not on a lock file. O_CLOEXEC matters: an flock
    // lives as long as any copy of its descriptor, so a placard that inherited this one would hold
    // the lock it waits for, even after the close below.
    const int held = ::open(bull().parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const auto start = std::chrono::steady_clock::now();
    const auto r = runPlacard(dir.path(), "generate --text NEW.TXT --style 5 --wait 2");
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.find("placard: waiting for another run to finish with "), 0u) << r.err;
    EXPECT_NE(r.err.find("DEVICE TIME OUT"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("for 2 seconds, so nothing was written"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[error 24]"), std::string::npos) << r.err;
    // At least the two seconds asked for; the upper bound leaves room for a slow machine but
    // catches a run that goes on waiting.
    EXPECT_GE(waited, std::chrono::seconds(2));
    EXPECT_LT(waited, std::chrono::seconds(6));
    EXPECT_EQ(readFile(bull()), before);
    // Counts the entries of the folder: the run that gave up left nothing beside the display file.
    EXPECT_EQ(std::distance(fs::directory_iterator(bull().parent_path()), {}), 1);

    // 1.5 seconds is past the one second after which a waiting run says so, so the message must
    // appear before the lock is released.
    std::thread release([held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ::close(held);
    });
    const auto forever = runPlacard(dir.path(), "generate --text NEW.TXT --wait 0 --style 5");
    release.join();
    EXPECT_EQ(forever.status, 0) << forever.err;
    EXPECT_NE(forever.err.find("waiting for another run to finish with"), std::string::npos);
    EXPECT_NE(readFile(bull()).find("Replaced"), std::string::npos);
}

// A BBS tells callers a bulletin is new by its date: a replacement of the same bytes leaves the
// file alone (inode and date), says so, and an addition always adds.
TEST_F(SafeWrite, AnUnchangedBulletinIsLeftAlone) {
    // The inode shows whether the file was replaced by a new one, the time whether it was written
    // at all.
    const auto stamp = [this] {
        struct stat st {};
        EXPECT_EQ(::stat(bull().c_str(), &st), 0);
        return std::pair(st.st_ino, st.st_mtim.tv_sec);
    };
    // Access and modification time. With a date this old, a rewrite cannot go unnoticed by falling
    // within the same second as the first run.
    const timespec longAgo[2] = {{946684800, 0}, {946684800, 0}}; // 2000-01-01
    ASSERT_EQ(::utimensat(AT_FDCWD, bull().c_str(), longAgo, 0), 0);
    const auto before = stamp();
    const std::string bytes = readFile(bull());
    const auto same = runPlacard(dir.path(), "generate --text BULL.TXT --style 5");
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.err, "placard: \\WC30\\BULL\\BULL#.BBS unchanged: the new bulletin is the old "
                        "one byte for byte, so the file is left as it was (its date too)\n");
    EXPECT_EQ(stamp(), before);
    EXPECT_EQ(readFile(bull()), bytes);
    EXPECT_EQ(std::distance(fs::directory_iterator(bull().parent_path()), {}), 1);

    for (const char* args :
         {"generate --text BULL.TXT --style 5 --add", "generate --text NEW.TXT --style 5"}) {
        // Set again on each turn, since the run before has put a new file with today's date in
        // place.
        ASSERT_EQ(::utimensat(AT_FDCWD, bull().c_str(), longAgo, 0), 0);
        const auto was = stamp();
        const auto r = runPlacard(dir.path(), args);
        EXPECT_EQ(r.status, 0) << args;
        EXPECT_EQ(r.err, "") << args;
        // The old file still exists while the new one is made, so the two cannot share an inode
        // number.
        EXPECT_NE(stamp().first, was.first) << args;
        EXPECT_NE(stamp().second, was.second) << args;
    }
}

// The text from a pipe, as the SysOp says with "--text -".
TEST_F(SafeWrite, TheTextFromStandardInput) {
    // The doubled backslashes leave \r\n for printf to turn into bytes. The status of a pipeline
    // is that of its last command, here placard.
    EXPECT_EQ(
        shell("printf 'From a pipe\\r\\n' | " + kPlacard + " generate --text - --style 5 2>err"), 0)
        << readFile(dir / "err");
    EXPECT_NE(readFile(bull()).find("From a pipe"), std::string::npos);
}

TEST_F(SafeWrite, AnOptionWhereAValueBelongsIsAUsageError) {
    const std::string before = readFile(bull());
    struct Case {
        std::string args;
        int status;
    };
    // A separate word that begins with a dash is not taken as a value, not even -1; joined to its
    // option with "=" it is. The last two rows depend on their order: the first creates -dash.bbs
    // and the second adds to it.
    const Case cases[] = {
        {"generate --text BULL.TXT --style 5 --output --add", 2},
        {"generate --text --add --style 5", 2},
        {"generate --text BULL.TXT --style --add", 2},
        {"generate --text BULL.TXT --external --add", 2},
        {"generate --text BULL.TXT --style 5 --title-frame -1", 2},
        {"generate --text BULL.TXT --style 5 --text-encoding --add", 2},
        {"check --text --style 5", 2},
        {"export --to ans WC30/BULL/BULL#.BBS -o --ice", 2},
        {"export --to --ice WC30/BULL/BULL#.BBS", 2},
        {"generate --text BULL.TXT --style 5 --output=-dash.bbs", 0}, // written as meant
        {"generate --text BULL.TXT --style 5 --add --output=-dash.bbs", 0},
    };
    for (const Case& c : cases) {
        const auto r = runPlacard(dir.path(), c.args);
        EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
        if (c.status == 2) {
            EXPECT_NE(r.err.find("is an option; if it is the value, write"), std::string::npos)
                << c.args << ": " << r.err;
        }
    }
    EXPECT_EQ(readFile(bull()), before);
    // No refused command may have taken the option after it for a file name.
    EXPECT_FALSE(fs::exists(dir / "--add"));
    EXPECT_FALSE(fs::exists(dir / "--ice"));
    // One block from the replacement and one from the addition.
    EXPECT_EQ(count(readFile(dir / "-dash.bbs"), "Hello callers"), 2u);
}

// The form the refusal advises, run as written, writes the file that was meant.
TEST_F(SafeWrite, TheAdvisedFormOfAValueBeginningWithADashWritesThatFile) {
    struct Case {
        std::string command; // the option and its value follow it
        std::string option;
        std::string file;
    };
    const Case cases[] = {
        {"export --to ans WC30/BULL/BULL#.BBS", "-o", "-short.ans"},
        {"export --to ans WC30/BULL/BULL#.BBS", "--output", "-long.ans"},
        {"generate --text BULL.TXT --style 5", "--output", "-gen.bbs"},
    };
    for (const Case& c : cases) {
        const auto refused = runPlacard(dir.path(), c.command + " " + c.option + " " + c.file);
        ASSERT_EQ(refused.status, 2) << c.option;
        const std::string mark = "if it is the value, write ";
        const std::size_t at = refused.err.find(mark);
        ASSERT_NE(at, std::string::npos) << refused.err;
        const std::size_t from = at + mark.size();
        // Takes the rest of the line after the mark and runs it unchanged, so the advice has to be
        // right for the short option as well as the long one.
        const std::string advice = refused.err.substr(from, refused.err.find('\n', from) - from);
        const auto r = runPlacard(dir.path(), c.command + " " + advice);
        EXPECT_EQ(r.status, 0) << advice << ": " << r.err;
        EXPECT_TRUE(fs::exists(dir / c.file)) << advice;
    }
}

TEST_F(SafeWrite, NamesFromInputReachTheTerminalOnlyAsVisibleText) {
    struct Case {
        std::string name;
        std::string shown;
    };
    // Control bytes show as a caret and the byte plus 0x40: 0x1B becomes "^[", 0x07 "^G" and 0x0D
    // "^M". The last two literals are split because a hex escape takes in every hex digit that
    // follows, and "\x9B2" would be read as one number.
    const Case names[] = {
        {"\x1b[2J", "^[[2J"},
        {"\x1b]2;title\x07", "^[]2;title^G"},
        {"line\rover", "line^Mover"},
        {"\xC2\x9B"
         "2J",
         "\\u009B2J"},
        {"\x9B"
         "2J",
         "\\x9B2J"},
    };
    const std::string commands[] = {
        "generate --style 5 --text NAME",
        "generate --text BULL.TXT --external NAME",
        "generate --text BULL.TXT --style NAME",
        "show NAME",
        "export --to ans NAME",
        "check --text NAME",
        "NAME",
    };
    for (const Case& n : names) {
        for (const std::string& command : commands) {
            // Quoted for the shell, so that the raw bytes reach the program as one argument.
            std::string args = command;
            args.replace(args.find("NAME"), 4, shellQuoted(n.name));
            const auto r = runPlacard(dir.path(), args);
            EXPECT_NE(r.status, 0) << command;
            // A name no style file can have is refused by the rule alone, without echoing it.
            if (r.err.find("a style name is") == std::string::npos) {
                EXPECT_NE(r.err.find(n.shown), std::string::npos) << command << ": " << r.err;
            }
            for (const char c : r.err) {
                // char may be signed, and 0x9B would then be negative and fail the comparisons for
                // the wrong reason.
                const auto b = static_cast<unsigned char>(c);
                EXPECT_TRUE((b >= 0x20 && b != 0x7F && b != 0x9B) || b == '\n')
                    << command << " sent byte " << static_cast<int>(b) << ": " << r.err;
            }
            EXPECT_EQ(r.err.find("\xC2\x9B"), std::string::npos) << command;
        }
    }
}

TEST_F(SafeWrite, AReportOnAFileWithAHostileNameShowsTheNameVisibly) {
    // Here the file exists and the check succeeds, so the name travels in the report on standard
    // output rather than in an error message.
    writeFile(dir / "\x1b[2J.TXT", "Hello callers\r\n");
    const auto r = runPlacard(dir.path(), "check --text " + shellQuoted("\x1b[2J.TXT"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "^[[2J.TXT: nothing to warn about\n");
}

TEST_F(SafeWrite, ALongLineOfBadUtf8IsOneShortReport) {
    // Ten MiB of 0xFF, a byte that can stand nowhere in UTF-8, all on one line.
    std::string text(10 << 20, '\xFF');
    text += "\r\nfine\r\n";
    writeFile(dir / "BAD.TXT", text);
    const auto r = runPlacard(
        dir.path(), "generate --text BAD.TXT --style double --text-encoding utf-8 --quiet");
    EXPECT_EQ(r.status, 0) << r.err.substr(0, 400);
    // The report counts the 75 characters that were written, not the millions read: three are
    // named and 72 are summed up.
    EXPECT_EQ(r.err, "placard: BAD.TXT line 1: 75 characters written as \"?\": column 1: byte "
                     "0xFF is not UTF-8; column 2: byte 0xFF is not UTF-8; column 3: byte 0xFF "
                     "is not UTF-8; and 72 more\n");
    EXPECT_NE(readFile(bull()).find(std::string(75, '?')), std::string::npos);
}

} // namespace
