/*
 * Exercises OutputFile against a real temporary folder: what readers see before commit, what a
 * failure leaves behind, and which properties of the old file outlive a save. Most tests follow
 * one path: construct with Replace or Append, write, commit, then read the file and list its
 * folder. Error codes are read through codeOf, while RecordingCalls and QuickDevice stand between
 * OutputFile and the system to log, fail or shorten its calls. Tests that depend on permissions or
 * process limits do their work in a child process, whose exit status carries the result back.
 */
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/output_file.h"
#include "tests/support/test_support.h"

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::OutputFile;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// Dot files are listed too, so a temporary left beside the display file shows up. The set makes
// comparisons independent of the order in which the folder is read.
std::set<std::string> names(const fs::path& d) {
    std::set<std::string> s;
    for (const auto& e : fs::directory_iterator(d)) {
        s.insert(e.path().filename().string());
    }
    return s;
}

// Objects built inside `f` are gone before this returns, so a caller can check the folder right
// after for leftovers. 0 means nothing was thrown; an exception of another type passes through and
// fails the test.
int codeOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const platform::DosError& e) {
        return e.code();
    }
    return 0;
}

// Records the calls that decide what a power cut leaves, and what the disk holds at each.
struct RecordingCalls : platform::FileCalls {
    // Set this before the first commit: both sync calls read this path for their log entry.
    fs::path target;
    // Mutable because the overridden calls are const yet must add to it.
    mutable std::vector<std::string> log;
    // Counts over all three kinds of call together, from 0. The default -1 never matches, since an
    // entry is logged before each check.
    int failAt = -1; // index of the call that fails
    int failWith = 0;

    // Call this only after the current call has been logged, as the last index of the log is taken
    // as the number of this call. With failAt 1, the file sync makes the size 1 and 0 is compared,
    // so it passes; the rename makes it 2, 1 matches, and errno is set as a failing system call
    // would set it.
    bool fails() const {
        if (static_cast<int>(log.size()) - 1 == failAt) {
            errno = failWith;
            return true;
        }
        return false;
    }
    int syncFile(int fd) const override {
        // The size is asked of the descriptor itself, so bytes still held in a buffer of the
        // program would show as missing from the entry.
        struct stat st {};
        ::fstat(fd, &st);
        log.push_back("sync file of " + std::to_string(st.st_size) + " bytes, target holds '" +
                      readFile(target) + "'");
        return fails() ? -1 : platform::FileCalls::syncFile(fd);
    }
    int rename(int folderFd, const char* from, const char* to) const override {
        // Only the target's last part is logged, since the name renamed from may differ from run
        // to run. A failing call returns before the real rename, so the target stays untouched.
        log.push_back(std::string("rename onto ") + fs::path(to).filename().string());
        return fails() ? -1 : platform::FileCalls::rename(folderFd, from, to);
    }
    int syncFolder(int fd) const override {
        // By this point the rename has been made, so a failure injected here comes too late to
        // bring the old file back.
        log.push_back("sync folder, target holds '" + readFile(target) + "'");
        return fails() ? -1 : platform::FileCalls::syncFolder(fd);
    }
};

TEST(OutputFiles, ReplacementIsSeenOnlyWhenComplete) {
    TempDir dir;
    writeFile(dir / "BULL.BBS", "old\r\n");
    {
        OutputFile out(dir / "BULL.BBS", OutputFile::Mode::Replace);
        out.writeLine("new");
        EXPECT_EQ(readFile(dir / "BULL.BBS"), "old\r\n"); // readers still see the old file
    }                                                     // abandoned without commit
    EXPECT_EQ(readFile(dir / "BULL.BBS"), "old\r\n");
    const std::set<std::string> alone{"BULL.BBS"}; // nothing left beside it
    EXPECT_EQ(names(dir.path()), alone);

    OutputFile out(dir / "BULL.BBS", OutputFile::Mode::Replace);
    out.writeLine("new");
    out.commit();
    EXPECT_EQ(readFile(dir / "BULL.BBS"), "new\r\n");
    EXPECT_EQ(names(dir.path()), alone);
}

TEST(OutputFiles, TheBytesReachTheDiskBeforeTheRenameAndTheFolderAfter) {
    for (const auto mode : {OutputFile::Mode::Replace, OutputFile::Mode::Append}) {
        TempDir dir;
        writeFile(dir / "BULL.BBS", "old\r\n");
        RecordingCalls calls;
        calls.target = dir / "BULL.BBS";
        OutputFile out(dir / "BULL.BBS", mode, calls);
        out.writeLine("new");
        out.commit();
        // "new\r\n" is 5 bytes. An addition syncs 10, the old 5 and the new 5, because it too
        // writes a whole new file and renames it into place.
        const std::string size = mode == OutputFile::Mode::Replace ? "5" : "10";
        // The first entry must still show the old content and the last one the final content,
        // which pins the order sync, rename, sync. A rename ahead of the file sync could leave an
        // empty or partial file after a power cut.
        EXPECT_EQ(calls.log, (std::vector<std::string>{
                                 "sync file of " + size + " bytes, target holds 'old\r\n'",
                                 "rename onto BULL.BBS",
                                 "sync folder, target holds '" + readFile(dir / "BULL.BBS") + "'",
                             }));
    }
}

TEST(OutputFiles, AFailedFlushOrRenameKeepsTheOldFile) {
    struct Case {
        int failAt;
        int err;
        int code;
        const char* holds; // what the file holds afterwards
    };
    // Call 0 is the file sync, 1 the rename and 2 the folder sync. The same call failing with EIO
    // or ENOSPC must give different codes, so errno has to reach the error unchanged.
    const Case cases[] = {
        {0, EIO, 57, "old"},    // the data never reached the disk
        {0, ENOSPC, 61, "old"}, // delayed allocation runs out of room at the flush
        {1, EACCES, 70, "old"},
        {2, EIO, 57, "new"}, // in place, but said to be uncertain
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeFile(dir / "BULL.BBS", "old");
        RecordingCalls calls;
        calls.target = dir / "BULL.BBS";
        calls.failAt = c.failAt;
        calls.failWith = c.err;
        // The OutputFile lives inside the lambda, so its destructor has run, and any temporary
        // should be gone, before the folder is listed below.
        EXPECT_EQ(codeOf([&] {
                      OutputFile out(dir / "BULL.BBS", OutputFile::Mode::Replace, calls);
                      out.write("new");
                      out.commit();
                  }),
                  c.code)
            << c.failAt;
        EXPECT_EQ(readFile(dir / "BULL.BBS"), c.holds) << c.failAt;
        EXPECT_EQ(names(dir.path()), (std::set<std::string>{"BULL.BBS"})) << c.failAt;
    }
}

TEST(OutputFiles, AnAdditionKeepsTheOldContentAndFailsWithoutTrace) {
    TempDir dir;
    writeFile(dir / "BULL.BBS", "first\r\n");
    {
        OutputFile out(dir / "BULL.BBS", OutputFile::Mode::Append);
        out.writeLine("lost");
    }
    EXPECT_EQ(readFile(dir / "BULL.BBS"), "first\r\n");
    OutputFile out(dir / "BULL.BBS", OutputFile::Mode::Append);
    out.writeLine("second");
    out.commit();
    EXPECT_EQ(readFile(dir / "BULL.BBS"), "first\r\nsecond\r\n");

    // Adding to a file that does not exist creates it, and no line end is put in front of the
    // first line; the only bytes are those of the empty line itself.
    OutputFile fresh(dir / "NEW.BBS", OutputFile::Mode::Append);
    fresh.writeLine("");
    fresh.commit();
    EXPECT_EQ(readFile(dir / "NEW.BBS"), "\r\n");
}

// An addition continues the text callers see: a reader of DOS text stops at the first Ctrl-Z,
// so it and all after it go, and a last line without its end gets one.
TEST(OutputFiles, AnAdditionContinuesTheVisibleTextOnALineOfItsOwn) {
    struct Case {
        std::string old;
        std::string kept; // what stands before the new line
    };
    // The pair "A\r\n\x1A" "B" is split because a hex escape takes every hex digit that follows,
    // and B is one. A lone "\r" at the end is completed to "\r\n", while a lone "\n" already
    // counts as a line end and is kept as it is.
    const Case cases[] = {
        {"OLD\r\n", "OLD\r\n"},
        {"OLD\r\n\x1A", "OLD\r\n"},
        {"OLD\r\n\x1A\x1A", "OLD\r\n"},
        {"OLD\r\n\x1A" + std::string("SAUCE00 hidden record"), "OLD\r\n"},
        {"A\r\n\x1A"
         "B\r\n\x1A",
         "A\r\n"},
        {"OLD", "OLD\r\n"},
        {"OLD\x1A", "OLD\r\n"},
        {"OLD\r", "OLD\r\n"},
        {"OLD\n", "OLD\n"},
        {"\x1A", ""},
        {"", ""},
        {"\r\n\r\n", "\r\n\r\n"},
        // a Ctrl-Z past the first chunk the file is read in
        {std::string(300 * 1024, 'x') + "\x1Ay", std::string(300 * 1024, 'x') + "\r\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeFile(dir / "BULL.BBS", c.old);
        OutputFile out(dir / "BULL.BBS", OutputFile::Mode::Append);
        // The empty line comes first to expose a missing line end: were "OLD" left open, this call
        // would merely close it, and the blank line expected before NEW would be absent.
        out.writeLine("");
        out.writeLine("NEW");
        out.commit();
        EXPECT_EQ(readFile(dir / "BULL.BBS"), c.kept + "\r\nNEW\r\n") << c.old.substr(0, 40);
    }
}

TEST(OutputFiles, ParallelAdditionsTakeTurnsAndNoneIsLost) {
    TempDir dir;
    writeFile(dir / "BULL.BBS", "");
    std::vector<std::thread> writers;
    for (int i = 0; i < 20; ++i) {
        // `i` is copied because the loop changes it while the threads run; `dir` may be a
        // reference since all threads are joined before it goes.
        writers.emplace_back([&dir, i] {
            OutputFile out(dir / "BULL.BBS", OutputFile::Mode::Append);
            out.writeLine("block " + std::to_string(i));
            out.commit();
        });
    }
    for (std::thread& t : writers) {
        t.join();
    }
    const std::vector<std::string> lines = testing_support::crlfLines(readFile(dir / "BULL.BBS"));
    // Both counts are needed: the set shows that none of the 20 blocks is lost, the plain count
    // that none was written twice.
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), 20u);
    EXPECT_EQ(lines.size(), 20u);
}

TEST(OutputFiles, AWriterWaitsForTheOneBeforeIt) {
    TempDir dir;
    writeFile(dir / "BULL.BBS", "a\r\n");
    auto first = std::make_unique<OutputFile>(dir / "BULL.BBS", OutputFile::Mode::Append);
    first->writeLine("b");
    std::thread second([&dir] {
        OutputFile out(dir / "BULL.BBS", OutputFile::Mode::Append); // waits for the lock
        out.writeLine("c");
        out.commit();
    });
    // The pause gives the second writer time to reach the lock. On a slow machine it may not have
    // started yet, which weakens the check but cannot make it fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(readFile(dir / "BULL.BBS"), "a\r\n"); // the second has not gone past the first
    // The commit itself must let the next writer in: `first` still exists during the join, so a
    // lock held until its destructor would hang the test here.
    first->commit();
    second.join();
    // "b" survives only if the second writer reads the old content after getting its turn; a copy
    // taken earlier would have put back "a" and "c" alone.
    EXPECT_EQ(readFile(dir / "BULL.BBS"), "a\r\nb\r\nc\r\n");
}

// A killed save of any file in the folder (PCCOLOR.SET while PLACARD.CFG is saved) leaves no
// temporary past the next run there; names of another pattern, links and folders stay.
TEST(OutputFiles, TemporariesOfKilledRunsAreRemovedOthersKept) {
    TempDir dir;
    writeFile(dir / "BULL.BBS", "old");
    // Removal needs a leading dot, a stem, ".tmp-" and exactly six letters or digits. So "short"
    // (five), "a1B2c3d" (seven) and "ab.def" (a dot among the six) stay, as do the names with no
    // leading dot or an empty stem.
    for (const char* n :
         {".BULL.BBS.tmp-a1B2c3", ".BULL.BBS.tmp-Zz9999", ".BULL.BBS.tmp-short",
          ".BULL.BBS.tmp-a1B2c3d", ".BULL.BBS.tmp-ab.def", ".OTHER.BBS.tmp-a1B2c3",
          ".PCCOLOR.SET.tmp-Q7w8E9", "BULL.BBS.tmp-a1B2c3", "..tmp-a1B2c3", ".tmp-a1B2c3"}) {
        writeFile(dir / n, "left by a kill");
    }
    // The names of this folder and link do fit the pattern, so what keeps them is their type. The
    // link points to a regular file, so its type must be judged without following it.
    fs::create_directory(dir / ".DIR.tmp-a1B2c3");
    fs::create_symlink(dir / "BULL.BBS", dir / ".LINK.tmp-a1B2c3");
    OutputFile out(dir / "BULL.BBS", OutputFile::Mode::Replace);
    out.write("new");
    out.commit();
    EXPECT_EQ(names(dir.path()),
              (std::set<std::string>{"BULL.BBS", ".BULL.BBS.tmp-short", ".BULL.BBS.tmp-a1B2c3d",
                                     ".BULL.BBS.tmp-ab.def", "BULL.BBS.tmp-a1B2c3", ".tmp-a1B2c3",
                                     "..tmp-a1B2c3", ".DIR.tmp-a1B2c3", ".LINK.tmp-a1B2c3"}));
}

TEST(OutputFiles, CompanionNamesAlwaysFit) {
    EXPECT_EQ(platform::companionStem("BULL#.BBS", 255), "BULL#.BBS");
    const std::string longA = std::string(250, 'a');
    const std::string longB = std::string(249, 'a') + "b";
    const std::string stemA = platform::companionStem(longA, 255);
    // One byte for the dot and 11 for the suffix leave 243 for the stem, so the 250 letters of
    // longA have to be cut.
    EXPECT_LE(stemA.size() + std::string_view(".").size() + std::string_view(".tmp-XXXXXX").size(),
              255u);
    EXPECT_EQ(stemA.substr(0, 10), longA.substr(0, 10));
    EXPECT_EQ(platform::companionStem(longA, 255), stemA);
    // The two long names differ only in their last letter, which the cut removes; the digits after
    // "~" must therefore depend on the whole name.
    EXPECT_NE(platform::companionStem(longB, 255), stemA);
    // A cut never splits a character: 255 less ".", ".tmp-XXXXXX" and "~" with 16 hex digits
    // leaves 226 bytes, which would end inside the é.
    const std::string accented = std::string(225, 'a') + "\xC3\xA9" + std::string(40, 'e');
    const std::string stemC = platform::companionStem(accented, 255);
    EXPECT_EQ(stemC.substr(0, 226), std::string(225, 'a') + "~");

    TempDir dir;
    // 251 letters and ".BBS" make 255 bytes, the usual limit for one name on Linux. With the dot
    // and suffix added uncut it would be 267, and the temporary could not be created.
    const std::string name = std::string(255 - 4, 'N') + ".BBS";
    writeFile(dir / name, "old");
    OutputFile out(dir / name, OutputFile::Mode::Append);
    out.write("new");
    out.commit();
    EXPECT_EQ(readFile(dir / name), "old\r\nnew"); // an addition starts on a line of its own
    EXPECT_EQ(names(dir.path()).size(), 1u);       // nothing left beside it
}

// Runs `f` as an ordinary user (nobody, when the tests run as root) in a child process; returns
// f's result.
int asOrdinaryUser(const std::function<int()>& f) {
    if (::geteuid() != 0) {
        return f();
    }
    // The child gives up root for good, so the parent keeps it for later tests. Test assertions
    // made in the child would not reach the parent's report, so `f` has to return its verdict as a
    // number from 0 to 255.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group goes first: once the user is no longer root, setgid would be refused. Exit
        // status 99 marks a failure here, and 98 below a child ended by a signal.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(99);
        }
        ::_exit(f());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

// A drop folder (write and search, not read) cannot be opened to lock: the writers take turns
// on the display file itself.
TEST(OutputFiles, ParallelAdditionsInAFolderThatCannotBeReadTakeTurns) {
    TempDir dir;
    const fs::path folder = dir / "DROP";
    fs::create_directory(folder);
    writeFile(folder / "BULL.BBS", "");
    ::chmod(dir.path().c_str(), 0755);
    ::chmod((folder / "BULL.BBS").c_str(), 0666);
    ::chmod(folder.c_str(), 0333);
    // The threads are started inside the callback because fork carries only the calling thread
    // into the child. An exception escaping from a thread ends the child by a signal and comes
    // back as 98, not 0.
    const int result = asOrdinaryUser([&] {
        std::vector<std::thread> writers;
        for (int i = 0; i < 20; ++i) {
            writers.emplace_back([&folder, i] {
                OutputFile out(folder / "BULL.BBS", OutputFile::Mode::Append);
                out.writeLine("block " + std::to_string(i));
                out.commit();
            });
        }
        for (std::thread& t : writers) {
            t.join();
        }
        return 0;
    });
    ::chmod(folder.c_str(), 0755);
    ASSERT_EQ(result, 0);
    const std::vector<std::string> lines =
        testing_support::crlfLines(readFile(folder / "BULL.BBS"));
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), 20u);
    EXPECT_EQ(lines.size(), 20u);
}

TEST(OutputFiles, AFolderThatTakesNoNewFilesIsRefusedAndTheFileKept) {
    TempDir dir;
    const fs::path folder = dir / "BULL";
    fs::create_directory(folder);
    writeFile(folder / "BULL.BBS", "old");
    ::chmod(dir.path().c_str(), 0755);
    ::chmod((folder / "BULL.BBS").c_str(), 0666); // the file may be written, the folder not
    ::chmod(folder.c_str(), 0555);
    const int result = asOrdinaryUser([&] {
        try {
            OutputFile out(folder / "BULL.BBS", OutputFile::Mode::Replace);
            out.write("new");
            out.commit();
        } catch (const platform::DosError& e) {
            const std::string w = e.what();
            // 0 is the expected refusal, 2 a DosError with another code or wording, and the 1
            // further down means that the save went through.
            return e.code() == 70 && w.find("takes no new files") != std::string::npos ? 0 : 2;
        }
        return 1;
    });
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(readFile(folder / "BULL.BBS"), "old");
    EXPECT_EQ(names(folder), std::set<std::string>{"BULL.BBS"});
}

TEST(OutputFiles, OwnerGroupModeAndUserAttributesSurvive) {
    TempDir dir;
    const fs::path f = dir / "BULL.BBS";
    writeFile(f, "old");
    // Only root may give a file to another user, so owner and group are checked just in that case.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(f.c_str(), 4321, 8765), 0);
    }
    ::chmod(f.c_str(), 0640);
    // Some file systems take no user attributes; the outcome of this call decides whether they are
    // checked at all.
    const bool xattrs = ::setxattr(f.c_str(), "user.bbs.area", "news", 4, 0) == 0;
    // The second round starts from the file the first one put in place, so the properties have to
    // survive two replacements in a row.
    for (const auto mode : {OutputFile::Mode::Replace, OutputFile::Mode::Append}) {
        OutputFile out(f, mode);
        out.write("new");
        out.commit();
        struct stat st {};
        ASSERT_EQ(::stat(f.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        if (root) {
            EXPECT_EQ(st.st_uid, 4321u);
            EXPECT_EQ(st.st_gid, 8765u);
        }
        if (xattrs) {
            // Eight zeroed bytes for a four-byte value: the attribute is stored without an end
            // mark, and the zeros supply the one the string comparison needs.
            char v[8] = {};
            EXPECT_EQ(::getxattr(f.c_str(), "user.bbs.area", v, sizeof v), 4);
            EXPECT_STREQ(v, "news");
        }
    }
    EXPECT_EQ(readFile(f), "new\r\nnew");
}

TEST(OutputFiles, HardLinksAreCounted) {
    TempDir dir;
    writeFile(dir / "BULL.BBS", "old");
    fs::create_hard_link(dir / "BULL.BBS", dir / "COPY.BBS");
    OutputFile out(dir / "BULL.BBS", OutputFile::Mode::Replace);
    // Two names share the file, and the one being written is not counted.
    EXPECT_EQ(out.otherNames(), 1u);
    out.write("new");
    out.commit();
    // The rename gives BULL.BBS a new file, so the other name keeps the old content instead of
    // following along.
    EXPECT_EQ(readFile(dir / "COPY.BBS"), "old");
}

TEST(OutputFiles, AFullDiskIsError61) {
    // Linux refuses every write to this device with ENOSPC. The line is written outside codeOf, so
    // an error thrown before the commit would fail the test.
    OutputFile out(fs::path("/dev/full"), OutputFile::Mode::Replace);
    out.writeLine("will not fit");
    EXPECT_EQ(codeOf([&] { out.commit(); }), 61);
}

TEST(OutputFiles, AFileSizeLimitIsAFullDiskNotAKill) {
    TempDir dir;
    writeFile(dir / "BULL.BBS", "old");
    const pid_t pid = ::fork();
    // The limit holds for a whole process, so it is set in a child to leave the other tests alone.
    if (pid == 0) {
        // The 1 MiB written below goes far past 4096 bytes. By default the system answers that
        // with the signal SIGXFSZ, which ends the process; only when the signal is ignored or
        // handled does the write return an error that can become 61.
        const rlimit limit{4096, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const int code = codeOf([&] {
            OutputFile out(dir / "BULL.BBS", OutputFile::Mode::Replace);
            out.write(std::string(1 << 20, 'x'));
            out.commit();
        });
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 61);
    EXPECT_EQ(readFile(dir / "BULL.BBS"), "old");
}

struct QuickDevice : platform::FileCalls {
    // Keeps the refusals below quick, as the test has to sit through this wait.
    int deviceWaitMs() const override { return 50; }
};

TEST(OutputFiles, APipeThatCannotTakeTheBytesIsRefusedNotWaitedFor) {
    TempDir dir;
    const fs::path fifo = dir / "BULL.BBS";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    QuickDevice calls;
    // With no reader on the pipe, the constructor alone must fail; nothing is written or
    // committed.
    EXPECT_EQ(codeOf([&] { OutputFile out(fifo, OutputFile::Mode::Replace, calls); }), 68);

    // A reader that never reads: the pipe fills, and the write gives up.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // 4 MiB is more than the pipe holds. The reader stays open until after the attempt, since
    // closing it would turn a full pipe into a broken one and test another failure.
    EXPECT_EQ(codeOf([&] {
                  OutputFile out(fifo, OutputFile::Mode::Replace, calls);
                  out.write(std::string(4 << 20, 'x'));
                  out.commit();
              }),
              24);
    ::close(reader);
}

TEST(OutputFiles, AMissingFolderIsError76) {
    TempDir dir;
    platform::DosFs dos(dir.path());
    EXPECT_EQ(
        codeOf([&] { OutputFile out(dos, "\\WC30\\BULL\\BULL#.BBS", OutputFile::Mode::Replace); }),
        76);
}

TEST(OutputFiles, PermissionsAndLinksOfTheOldFileSurvive) {
    TempDir dir;
    writeFile(dir / "REAL.BBS", "old");
    ::chmod((dir / "REAL.BBS").c_str(), 0640);
    fs::create_symlink(dir / "REAL.BBS", dir / "LINK.BBS");
    // Renaming onto LINK.BBS itself would turn the link into a plain file and leave REAL.BBS old;
    // the replacement must be made at the link's end.
    OutputFile out(dir / "LINK.BBS", OutputFile::Mode::Replace);
    out.write("new");
    out.commit();
    EXPECT_TRUE(fs::is_symlink(dir / "LINK.BBS"));
    EXPECT_EQ(readFile(dir / "REAL.BBS"), "new");
    EXPECT_EQ(fs::status(dir / "REAL.BBS").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A link whose file is not there yet (the first run, or the BBS cleared its folder) gets the
// file made where it points, and stays a link; a link into a missing folder is a missing path.
TEST(OutputFiles, ALinkToAFileNotYetThereGetsItsFileMadeWhereItPoints) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; // link, what it points to
        const char* made;
    };
    const std::vector<Case> cases = {
        {"absolute", {{"LINK.BBS", "@/real/BULL.BBS"}}, "real/BULL.BBS"},
        {"relative", {{"LINK.BBS", "real/BULL.BBS"}}, "real/BULL.BBS"},
        {"chain", {{"LINK.BBS", "real/HOP.BBS"}, {"real/HOP.BBS", "BULL.BBS"}}, "real/BULL.BBS"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        fs::create_directories(dir / "real");
        for (const auto& [link, to] : c.links) {
            // "@" stands for the temporary folder, whose path is known only at run time. Other
            // targets are stored as written and count from the folder the link lies in: in the
            // chain, real/HOP.BBS pointing to "BULL.BBS" means real/BULL.BBS.
            fs::create_symlink(to[0] == '@' ? (dir.path().string() + to.substr(1)) : to,
                               dir / link);
        }
        // The first round makes the file and the second adds to it, hence "new", a line end, and
        // "new" again.
        for (const auto mode : {OutputFile::Mode::Replace, OutputFile::Mode::Append}) {
            OutputFile out(dir / "LINK.BBS", mode);
            out.write("new");
            out.commit();
        }
        for (const auto& [link, to] : c.links) {
            EXPECT_TRUE(fs::is_symlink(dir / link)) << c.name << ": " << link;
        }
        EXPECT_EQ(readFile(dir / c.made), "new\r\nnew") << c.name;
    }
    TempDir dir;
    fs::create_symlink("gone/BULL.BBS", dir / "LINK.BBS");
    EXPECT_EQ(codeOf([&] { OutputFile out(dir / "LINK.BBS", OutputFile::Mode::Replace); }), 76);
    EXPECT_TRUE(fs::is_symlink(dir / "LINK.BBS"));
}

// A colour save through a link the folder's owner planted (uid 12345, no user entry needed)
// replaces nothing of root's; a link of that user to that user's own file works as a link.
TEST(OutputFiles, ALinkOfAnotherUserReachesOnlyThatUsersFiles) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a link to another user needs root";
    }
    TempDir dir;
    TempDir outside;
    writeFile(outside / "decoy", "root's");
    writeFile(outside / "theirs", "theirs");
    ASSERT_EQ(::chown((outside / "theirs").c_str(), 12345, 12345), 0);
    for (const char* to : {"decoy", "theirs", "missing"}) {
        fs::create_symlink(outside / to, dir / to);
        // lchown changes the link itself. Plain chown would follow it, giving away root's decoy
        // and failing on the missing file.
        ASSERT_EQ(::lchown((dir / to).c_str(), 12345, 12345), 0);
    }
    for (const char* refused : {"decoy", "missing"}) {
        try {
            OutputFile out(dir / refused, OutputFile::Mode::Replace);
            ADD_FAILURE() << refused << " was followed";
        } catch (const platform::DosError& e) {
            EXPECT_EQ(e.code(), 75);
            // The error names the link, not the file it points to.
            EXPECT_EQ(e.detail(), (dir / refused).string());
            EXPECT_NE(e.words().find("user 12345"), std::string::npos) << e.words();
        }
    }
    EXPECT_EQ(readFile(outside / "decoy"), "root's");
    EXPECT_FALSE(fs::exists(outside / "missing"));
    OutputFile out(dir / "theirs", OutputFile::Mode::Replace);
    out.write("new");
    out.commit();
    EXPECT_EQ(readFile(outside / "theirs"), "new");
    EXPECT_TRUE(fs::is_symlink(dir / "theirs"));
    struct stat st {};
    ASSERT_EQ(::stat((outside / "theirs").c_str(), &st), 0);
    // Root made the replacement, so the owner has to be put back for the file to remain that
    // user's.
    EXPECT_EQ(st.st_uid, 12345u);
}

TEST(OutputFiles, AReadOnlyFileIsRefusedWith70) {
    TempDir dir;
    writeFile(dir / "RO.BBS", "old");
    ::chmod(dir.path().c_str(), 0755);
    ::chmod((dir / "RO.BBS").c_str(), 0444);
    // Root may write past a file's mode, so the refusal shows only for an ordinary user. When the
    // tests run as one, the folder is that user's own and a rename would succeed despite mode
    // 0444, so the old file's mode has to be checked as well.
    EXPECT_EQ(asOrdinaryUser([&] {
                  return codeOf([&] { OutputFile out(dir / "RO.BBS", OutputFile::Mode::Replace); });
              }),
              70);
    EXPECT_EQ(readFile(dir / "RO.BBS"), "old");
}

} // namespace
