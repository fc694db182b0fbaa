// Root's cron in a folder the BBS user (here nobody) can write: what root reads, writes and
// starts, each way the BBS user can steer a run, and the races of swapped names. Root only: the
// table needs files of two owners.
#include "tests/support/run_program.h"

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::runPlacard;
using testing_support::shellQuoted;
using testing_support::TempDir;
using testing_support::writeFile;

constexpr uid_t kNobody = 65534;
const std::string kSecret = "root-only-secret-4711";

std::string crlf(std::initializer_list<std::string> lines) {
    std::string s;
    for (const std::string& l : lines) {
        s += l + "\r\n";
    }
    return s;
}

std::string configNaming(const std::string& display) {
    return crlf({"Home Board", "Sys Op", display, "23", "Y"});
}

void giveToNobody(const fs::path& p) {
    ASSERT_EQ(::lchown(p.c_str(), kNobody, kNobody), 0) << p;
}

// The owner, mode, inode and bytes of everything under a folder.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> m;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        std::string v = std::to_string(st.st_uid) + " " + std::to_string(st.st_mode) + " " +
                        std::to_string(st.st_ino);
        if (S_ISREG(st.st_mode)) {
            v += " " + readFile(e.path());
        }
        m[fs::relative(e.path(), folder).string()] = v;
    }
    return m;
}

// top/bbs is nobody's (the BBS folder, its display folder WC30/BULL too); top/etc is root's,
// with root's settings naming the display file in the BBS folder and root's text; top/vault is
// root's alone and holds what the BBS user must neither see nor change.
struct Box {
    TempDir top;
    fs::path bbs = top / "bbs";
    fs::path etc = top / "etc";
    fs::path vault = top / "vault";
    fs::path display = bbs / "WC30" / "BULL" / "BULL#.BBS";

    Box() {
        fs::create_directories(bbs / "WC30" / "BULL");
        fs::create_directories(etc);
        fs::create_directories(vault);
        ::chmod(vault.c_str(), 0700);
        writeFile(vault / "victim.conf", kSecret + "\r\n");
        writeFile(vault / "BULL#.BBS", kSecret + "\r\n");
        writeFile(vault / ".BULL#.BBS.tmp-abcdef", kSecret + "\r\n");
        writeFile(bbs / "NEWS.TXT", "The BBS user's news\r\n");
        writeFile(display, "old bulletin\r\n");
        for (const fs::path& p :
             {bbs, bbs / "WC30", bbs / "WC30" / "BULL", bbs / "NEWS.TXT", display}) {
            giveToNobody(p);
        }
        writeFile(etc / "PLACARD.CFG", configNaming(display.string()));
        writeFile(etc / "NEWS.TXT", "Root's news\r\n");
        EXPECT_EQ(runPlacard(etc, "generate --text NEWS.TXT --style 5").status, 0);
    }
};

struct Row {
    const char* name;
    std::function<void(const Box&)> plant;
    std::string where; // bbs or etc: the folder the run starts in
    std::string args;
    int status;
    std::vector<std::string> says; // "@" stands for the top folder, here and in args
    friend std::ostream& operator<<(std::ostream& os, const Row& r) { return os << r.name; }
};

// Each way of the BBS user's to steer root's run: refused with the file, its owner and the way
// out, or done in the BBS user's display folder without following a name there.
const std::vector<Row>& rows() {
    static const std::vector<Row> kRows = {
        {"settings of the BBS user's naming a root file as the display file",
         [](const Box& b) {
             writeFile(b.bbs / "PLACARD.CFG", configNaming((b.vault / "victim.conf").string()));
             giveToNobody(b.bbs / "PLACARD.CFG");
         },
         "bbs",
         "generate --text NEWS.TXT --style 5",
         1,
         {"(@/bbs/PLACARD.CFG)", "the folder @/bbs on its way belongs to user nobody",
          "runuser -u nobody -- placard", "--user nobody", "[error 75]"}},
        {"the text in the BBS user's folder",
         [](const Box&) {},
         "etc",
         "generate --text @/bbs/NEWS.TXT --style 5",
         1,
         {"@/bbs/NEWS.TXT", "user nobody", "[error 75]"}},
        {"a root file in a folder of the BBS user's as the text",
         [](const Box& b) {
             fs::create_directories(b.bbs / "sub");
             writeFile(b.bbs / "sub" / "ROOT.TXT", "root's text\r\n");
         },
         "etc",
         "generate --text @/bbs/sub/ROOT.TXT --style 5",
         1,
         {"the folder @/bbs on its way belongs to user nobody"}},
        {"a banner file of the BBS user's in root's folder",
         [](const Box& b) {
             writeFile(b.etc / "PLACARD.CFN", crlf({"banner", "footer"}));
             giveToNobody(b.etc / "PLACARD.CFN");
         },
         "etc",
         "generate --text NEWS.TXT --style 5",
         1,
         {"@/etc/PLACARD.CFN", "it belongs to user nobody", "--user nobody"}},
        {"a settings file others may write",
         [](const Box& b) { ::chmod((b.etc / "PCCOLOR.SET").c_str(), 0666); },
         "etc",
         "generate --text NEWS.TXT --style 5",
         1,
         {"@/etc/PCCOLOR.SET", "mode 0666", "chmod go-w"}},
        {"a link of the BBS user's to a root file as the text",
         [](const Box& b) {
             fs::create_symlink(b.vault / "victim.conf", b.etc / "LINK.TXT");
             giveToNobody(b.etc / "LINK.TXT");
         },
         "etc",
         "generate --text LINK.TXT --style 5",
         1,
         {"@/etc/LINK.TXT", "symbolic link of user nobody"}},
        {"a named pipe as the text",
         [](const Box& b) { ::mkfifo((b.etc / "PIPE.TXT").c_str(), 0644); },
         "etc",
         "generate --text PIPE.TXT --style 5",
         1,
         {"a named pipe (FIFO), not a plain file"}},
        {"the display folder a link of the BBS user's to a root folder",
         [](const Box& b) {
             fs::remove_all(b.bbs / "WC30" / "BULL");
             fs::create_symlink(b.vault, b.bbs / "WC30" / "BULL");
             giveToNobody(b.bbs / "WC30" / "BULL");
         },
         "etc",
         "generate --text NEWS.TXT --style 5",
         1,
         {"@/bbs/WC30/BULL", "symbolic link of user nobody", "not followed"}},
        {"the display folder a root folder in the BBS user's",
         [](const Box& b) {
             fs::remove_all(b.bbs / "WC30" / "BULL");
             fs::create_directory(b.bbs / "WC30" / "BULL");
             writeFile(b.display, kSecret + "\r\n");
         },
         "etc",
         "generate --text NEWS.TXT --style 5",
         1,
         {"the folder @/bbs/WC30/BULL is root's, but other users can change"}},
        {"a link as the display file in the BBS user's folder",
         [](const Box& b) {
             writeFile(b.bbs / "MINE.BBS", "theirs\r\n");
             giveToNobody(b.bbs / "MINE.BBS");
             fs::remove(b.display);
             fs::create_symlink(b.bbs / "MINE.BBS", b.display);
             giveToNobody(b.display);
         },
         "etc",
         "generate --text NEWS.TXT --style 5",
         1,
         {"symbolic link in the folder @/bbs/WC30/BULL of user nobody"}},
        {"the display file in the BBS user's folder",
         [](const Box&) {},
         "etc",
         "generate --text NEWS.TXT --style 5 --add",
         0,
         {}},
        {"--user in the BBS user's folder",
         [](const Box&) {},
         "bbs",
         "--user nobody generate --text NEWS.TXT --style 5",
         0,
         {}},
    };
    return kRows;
}

class WhoseFiles : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "files of two owners need root";
        }
    }
};

TEST_P(WhoseFiles, RootActsOnlyOnWhatNoOtherUserCanChange) {
    const Row& row = GetParam();
    Box b;
    row.plant(b);
    const auto vaultBefore = snapshot(b.vault);
    const auto withTop = [&b](std::string text) {
        for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@')) {
            text.replace(at, 1, b.top.path().string());
        }
        return text;
    };
    const auto r =
        testing_support::runProgram("timeout", row.where == "bbs" ? b.bbs : b.etc,
                                    "10 " + shellQuoted(PLACARD_PATH) + " " + withTop(row.args));
    EXPECT_EQ(r.status, row.status) << r.err;
    for (const std::string& said : row.says) {
        const std::string want = withTop(said);
        EXPECT_NE(r.err.find(want), std::string::npos) << want << " not in: " << r.err;
    }
    EXPECT_EQ(snapshot(b.vault), vaultBefore) << "root's files were touched";
    EXPECT_EQ((r.out + r.err).find(kSecret), std::string::npos);
    if (row.status == 0) {
        struct stat st {};
        ASSERT_EQ(::lstat(b.display.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kNobody) << "the BBS user's bulletin stays the BBS user's";
        EXPECT_NE(readFile(b.display).find("news"), std::string::npos);
    }
    // A run that is done makes nothing of root's in the BBS user's folder: the settings that
    // --user made are the user's.
    if (row.status == 0) {
        for (const auto& e : fs::recursive_directory_iterator(b.bbs)) {
            struct stat st {};
            ::lstat(e.path().c_str(), &st);
            EXPECT_EQ(st.st_uid, kNobody) << e.path();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WhoseFiles, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& p) {
                             std::string n = p.param.name;
                             for (char& c : n) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return n;
                         });

// Runs placard as the test's user with `args`, in `dir`, output thrown away; its exit status.
int quietRun(const fs::path& dir, const std::vector<std::string>& args) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        if (::chdir(dir.c_str()) != 0) {
            ::_exit(98);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(PLACARD_PATH));
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        ::alarm(10); // a run left waiting ends, and fails
        ::execv(PLACARD_PATH, argv.data());
        ::_exit(97);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Swaps two names back and forth (RENAME_EXCHANGE) until it is stopped.
class Swapper {
public:
    Swapper(fs::path a, fs::path b)
        : thread_([this, a = std::move(a), b = std::move(b)] {
              while (!stop_) {
                  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) {
                      ++swaps_;
                  }
              }
          }) {}
    ~Swapper() {
        stop_ = true;
        thread_.join();
    }
    Swapper(const Swapper&) = delete;
    Swapper& operator=(const Swapper&) = delete;
    long swaps() const { return swaps_; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<long> swaps_{0};
    std::thread thread_;
};

constexpr int kRaceRuns = 200;

// The text swapped with a root-only file beside it: no run ever reads the root file.
TEST(WhoseFilesRaces, ATextSwappedWithARootFileIsNeverRead) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "files of two owners need root";
    }
    Box b;
    writeFile(b.bbs / "SECRET.TXT", kSecret + "\r\n");
    ::chmod((b.bbs / "SECRET.TXT").c_str(), 0600);
    writeFile(b.etc / "PLACARD.CFG", configNaming((b.etc / "OUT.BBS").string()));
    int read = 0;
    {
        const Swapper swap(b.bbs / "NEWS.TXT", b.bbs / "SECRET.TXT");
        for (int i = 0; i < kRaceRuns; ++i) {
            if (quietRun(b.etc, {"generate", "--text", (b.bbs / "NEWS.TXT").string(), "--style",
                                 "5"}) == 0) {
                ++read;
            }
            ASSERT_EQ(readFile(b.etc / "OUT.BBS").find(kSecret), std::string::npos) << "run " << i;
        }
        EXPECT_GT(swap.swaps(), kRaceRuns);
    }
    EXPECT_EQ(read, 0) << "a text in the BBS user's folder was read";
}

// The display folder swapped with a root-only folder in the BBS user's folder: nothing in the
// root folder is written, made or removed (its stale-looking temporary neither).
TEST(WhoseFilesRaces, ADisplayFolderSwappedWithARootFolderIsNeverWrittenIn) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "files of two owners need root";
    }
    Box b;
    const fs::path rootFolder = b.bbs / "WC30" / "ROOT";
    fs::create_directory(rootFolder);
    ::chmod(rootFolder.c_str(), 0700);
    writeFile(rootFolder / "BULL#.BBS", kSecret + "\r\n");
    writeFile(rootFolder / ".BULL#.BBS.tmp-abcdef", kSecret + "\r\n");
    const auto before = snapshot(rootFolder);
    struct stat rootSt {};
    ASSERT_EQ(::stat(rootFolder.c_str(), &rootSt), 0);
    int written = 0;
    {
        const Swapper swap(b.bbs / "WC30" / "BULL", rootFolder);
        for (int i = 0; i < kRaceRuns; ++i) {
            if (quietRun(b.etc, {"generate", "--text", "NEWS.TXT", "--style", "5"}) == 0) {
                ++written;
            }
        }
        EXPECT_GT(swap.swaps(), kRaceRuns);
    }
    // The root folder is under whichever name the last swap left it.
    for (const fs::path& p : {b.bbs / "WC30" / "BULL", rootFolder}) {
        struct stat st {};
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        if (st.st_ino == rootSt.st_ino) {
            EXPECT_EQ(snapshot(p), before) << "written in root's folder";
        }
    }
    EXPECT_GT(written, 0) << "the BBS user's display folder was never written";
}

// A plain settings file and a named pipe swapped under its name, for an ordinary user: the
// pipe is refused from its descriptor and never opened (inotify sees every open of it).
TEST(WhoseFilesRaces, ASettingsFileSwappedWithAPipeIsNeverOpened) {
    TempDir dir;
    fs::create_directories(dir / "WC30" / "BULL");
    ASSERT_EQ(runPlacard(dir.path(), "generate --text PLACARD.CFG --style 5").status, 0);
    ASSERT_EQ(::mkfifo((dir / "PIPE").c_str(), 0644), 0);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, (dir / "PIPE").c_str(), IN_OPEN), 0);
    int refused = 0;
    {
        const Swapper swap(dir / "PCCOLOR.SET", dir / "PIPE");
        for (int i = 0; i < kRaceRuns; ++i) {
            const int status =
                quietRun(dir.path(), {"generate", "--text", "PLACARD.CFG", "--style", "5"});
            ASSERT_TRUE(status == 0 || status == 1) << "run " << i << " ended with " << status;
            refused += status == 1 ? 1 : 0;
        }
    }
    char events[4096];
    EXPECT_LT(::read(watch, events, sizeof events), 0) << "the pipe was opened";
    ::close(watch);
    EXPECT_GT(refused, 0) << "the pipe was never met";
}

// --user is root's, and names a user there is.
TEST(WhoseFilesUser, OnlyRootGivesAUserThatThereIs) {
    TempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    const std::string asNobody =
        ::geteuid() == 0 ? "--reuid=65534 --regid=65534 --clear-groups " : "";
    const auto notRoot = testing_support::runProgram(
        ::geteuid() == 0 ? "setpriv" : PLACARD_PATH, dir.path(),
        ::geteuid() == 0 ? asNobody + shellQuoted(PLACARD_PATH) + " --user nobody check --text X"
                         : "--user nobody check --text X");
    EXPECT_EQ(notRoot.status, 2) << notRoot.err;
    EXPECT_NE(notRoot.err.find("--user is for root"), std::string::npos) << notRoot.err;
    if (::geteuid() == 0) {
        const auto unknown = runPlacard(dir.path(), "--user no-such-user-here check --text X");
        EXPECT_EQ(unknown.status, 2);
        EXPECT_NE(unknown.err.find("there is no such user"), std::string::npos) << unknown.err;
    }
    EXPECT_FALSE(fs::exists(dir / "PLACARD.CFG")) << "a file was touched before --user";
}

} // namespace
