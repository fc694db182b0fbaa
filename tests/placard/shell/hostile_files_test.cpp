// Settings, style, text and display files that are not what they should be (pipes, devices,
// sockets, folders, a line without end, symbolic links of other users), each met by the
// full-screen program's start-up and by `placard generate` in a folder of its own: the message
// the table gives, and nothing outside the folder touched. Links "of another user" belong to
// uid 12345, which needs no user entry; those rows need root to give links away.
#include "tests/placard/shell/shell_fixture.h"
#include "tests/support/run_program.h"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace shell_tests {
namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// The expected messages spell this number out, as in "symbolic link of user 12345", so a change
// here must be made in the table too.
constexpr uid_t kOther = 12345;
// Both tests search for the word "secret", so it has to stay in this line. The line comes first in
// the outside "shadow" file, where a followed PLACARD.CFG link would have it read as the BBS name.
const std::string kSecret = "root:$y$secret-hash:19000:0:99999:7:::";

// A folder of the BBS beside a folder outside it that holds files worth stealing or spoiling.
struct Scene {
    fs::path bbs;
    fs::path outside;

    void settingsFile(const std::string& name, const std::string& bytes) const {
        writeFile(bbs / name, bytes);
    }
    // A link at `at` (in the BBS folder) to `to`, owned by `owner`.
    void link(const std::string& at, const fs::path& to, uid_t owner) const {
        // create_symlink fails on a name that exists. remove_all also clears a whole folder, which
        // the row that replaces WC30 needs, and it does not follow links.
        fs::remove_all(bbs / at);
        fs::create_symlink(to, bbs / at);
        // lchown changes the link itself, where chown would change the file it points to. Links
        // that stay with the running user skip the call, so their rows work without root.
        if (owner != ::geteuid()) {
            ASSERT_EQ(::lchown((bbs / at).c_str(), owner, owner), 0);
        }
    }
};

// Both tests read the same row. Designated initialisers must follow the order of declaration, so a
// new field's place here fixes its place in each row that sets it.
struct Row {
    const char* name;
    // Runs last in prepare(), over a folder that is otherwise in good order, and before the
    // snapshot, so what it makes outside counts as already there.
    std::function<void(const Scene&)> plant;
    // Start-up: the error window's message, or empty when start-up goes on to read this BBS
    // name.
    std::string startUpError;
    // Compared only where success is expected: with the loaded settings when startUpError is
    // empty, and with the display file when status is 0.
    std::string bbsName = "Home Board";
    // generate: its exit status and what its message must name ("@" stands for the folder,
    // "@-" for the folder outside).
    int status = 1;
    std::vector<std::string> says{};
    std::string args = "generate --text BULL.TXT --style 5";
    // The one file a row may make outside: a SysOp's own link to a file not there yet.
    std::string madeOutside{};
    bool needsRoot = false;
    // gtest prints a parameter through this operator, so a failure shows the row's name rather
    // than raw bytes.
    friend std::ostream& operator<<(std::ostream& os, const Row& r) { return os << r.name; }
};

// The BBS name is the first line. The third is the display path, and it must match the WC30/BULL
// folder that prepare() makes and the file that the generate test looks for.
std::string configOf(const std::string& bbsName) {
    return crlfJoin({bbsName, "Sys Op", "\\WC30\\BULL\\BULL#.BBS", "23", "Y"});
}

void makeSocket(const fs::path& at) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string name = at.string();
    // sun_path is a short fixed array, 108 bytes on Linux. The strict comparison leaves room for
    // the closing NUL from the zeroed struct, so a path of 107 characters is the longest that
    // passes.
    ASSERT_LT(name.size(), sizeof addr.sun_path);
    std::copy(name.begin(), name.end(), addr.sun_path);
    // It is bind that makes the entry in the folder, and closing the descriptor does not remove
    // it, so the socket file is still there for the program to meet.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
}

// Built on the first call, so the table is ready whenever gtest asks for its parameters.
const std::vector<Row>& rows() {
    static const std::vector<Row> kRows = {
        {.name = "fifo",
         .plant =
             [](const Scene& s) {
                 // mkfifo fails with an error if the name is taken, so the good file has to go
                 // first. The socket and folder rows remove theirs for the same reason.
                 fs::remove(s.bbs / "PLACARD.CFG");
                 ASSERT_EQ(::mkfifo((s.bbs / "PLACARD.CFG").c_str(), 0644), 0);
             },
         .startUpError = "PATH / FILE ACCESS ERROR!",
         .says = {"@/PLACARD.CFG", "a named pipe (FIFO), not a plain file", "[error 75]"}},
        {.name = "socket",
         .plant =
             [](const Scene& s) {
                 fs::remove(s.bbs / "PCCOLOR.SET");
                 makeSocket(s.bbs / "PCCOLOR.SET");
             },
         .startUpError = "PATH / FILE ACCESS ERROR!",
         .says = {"@/PCCOLOR.SET", "a socket, not a plain file", "[error 75]"}},
        {.name = "folder",
         .plant =
             [](const Scene& s) {
                 fs::remove(s.bbs / "PLACARD.CFN");
                 fs::create_directory(s.bbs / "PLACARD.CFN");
             },
         .startUpError = "PATH / FILE ACCESS ERROR!",
         .says = {"@/PLACARD.CFN", "a folder, not a plain file", "[error 75]"}},
        {.name = "device without end",
         .plant = [](const Scene& s) { s.link("PLACARD.CFG", "/dev/zero", ::geteuid()); },
         .startUpError = "PATH / FILE ACCESS ERROR!",
         .says = {"@/PLACARD.CFG", "a device, not a plain file", "[error 75]"}},
        {.name = "style file a device",
         .plant = [](const Scene& s) { s.link("ABC.STY", "/dev/zero", ::geteuid()); },
         .startUpError = "",
         .says = {"@/ABC.STY", "a device, not a plain file", "[error 75]"},
         .args = "generate --text BULL.TXT --external ABC"},
        {.name = "one line of a gigabyte",
         .plant =
             [](const Scene& s) {
                 // A sparse file: a gigabyte of NULs on the disk's account, none on the disk's.
                 const int fd =
                     ::open((s.bbs / "PLACARD.CFG").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                 ASSERT_GE(fd, 0);
                 // 1 << 30 is 1,073,741,824 bytes without a single line end. A reader that
                 // gathered the whole line would go far past the memory limits that both tests
                 // check.
                 ASSERT_EQ(::ftruncate(fd, off_t{1} << 30), 0);
                 ::close(fd);
             },
         .startUpError = " 62",
         .says = {"PLACARD.CFG ends before its 2nd line", "[error 62]"}},
        {.name = "own link to own file",
         .plant =
             [](const Scene& s) {
                 writeFile(s.outside / "mine", configOf("Linked Board"));
                 // The linked file carries another BBS name than the one prepare() wrote, so
                 // finding "Linked Board" proves that the link was followed.
                 s.link("PLACARD.CFG", s.outside / "mine", ::geteuid());
             },
         .startUpError = "",
         .bbsName = "Linked Board",
         .status = 0},
        {.name = "own link to a file not there yet",
         .plant = [](const Scene& s) { s.link("PCCOLOR.SET", s.outside / "colours", ::geteuid()); },
         .startUpError = "",
         .status = 0,
         .madeOutside = "colours"},
        {.name = "another user's link to root's file",
         .plant = [](const Scene& s) { s.link("PLACARD.CFG", s.outside / "shadow", kOther); },
         .startUpError = "PATH / FILE ACCESS ERROR!",
         .says = {"@/PLACARD.CFG", "symbolic link of user 12345", "[error 75]"},
         .needsRoot = true},
        // Root reads nothing another user can change, even that user's own file.
        {.name = "another user's link to that user's file",
         .plant =
             [](const Scene& s) {
                 writeFile(s.outside / "theirs", configOf("Their Board"));
                 // Link and target now have the same owner, so this row shows that a matching
                 // owner does not help when root is the one reading.
                 ASSERT_EQ(::chown((s.outside / "theirs").c_str(), kOther, kOther), 0);
                 s.link("PLACARD.CFG", s.outside / "theirs", kOther);
             },
         .startUpError = "PATH / FILE ACCESS ERROR!",
         .says = {"@/PLACARD.CFG", "symbolic link of user 12345", "--user 12345"},
         .needsRoot = true},
        {.name = "another user's link to a file not there yet",
         .plant = [](const Scene& s) { s.link("PCEDITOR.CFG", s.outside / "editor", kOther); },
         .startUpError = "PATH / FILE ACCESS ERROR!",
         .says = {"@/PCEDITOR.CFG", "symbolic link of user 12345", "[error 75]"},
         .needsRoot = true},
        {.name = "own link to another user's link to root's file",
         .plant =
             [](const Scene& s) {
                 fs::create_symlink(s.outside / "shadow", s.outside / "hop");
                 ASSERT_EQ(::lchown((s.outside / "hop").c_str(), kOther, kOther), 0);
                 // The chain runs from PCCOLOR.SET, the user's own link, through "hop", the other
                 // user's, to "shadow". The message must name "hop", so checking only the first
                 // link would fail this row.
                 s.link("PCCOLOR.SET", s.outside / "hop", ::geteuid());
             },
         .startUpError = "PATH / FILE ACCESS ERROR!",
         .says = {"@-hop", "symbolic link of user 12345"},
         .needsRoot = true},
        {.name = "another user's folder link on the display path",
         .plant =
             [](const Scene& s) {
                 fs::create_directories(s.outside / "WC30" / "BULL");
                 writeFile(s.outside / "WC30" / "BULL" / "BULL#.BBS", "root's bulletin");
                 // Takes the place of the real WC30 folder. The display path then leads to a
                 // bulletin that exists outside, and writing through the link would change its
                 // entry in the snapshot.
                 s.link("WC30", s.outside / "WC30", kOther);
             },
         .startUpError = "",
         .says = {"@/WC30", "symbolic link of user 12345", "[error 75]"},
         .needsRoot = true},
        {.name = "another user's link as the text",
         .plant = [](const Scene& s) { s.link("BULL.TXT", s.outside / "shadow", kOther); },
         .startUpError = "",
         .says = {"@/BULL.TXT", "symbolic link of user 12345", "[error 75]"},
         .needsRoot = true},
        {.name = "another user's link as the style file",
         .plant = [](const Scene& s) { s.link("ABC.STY", s.outside / "shadow", kOther); },
         .startUpError = "",
         .says = {"@/ABC.STY", "symbolic link of user 12345", "[error 75]"},
         .args = "generate --text BULL.TXT --external ABC",
         .needsRoot = true},
    };
    return kRows;
}

// Every name under a folder with its owner, mode, size, time and bytes, links as links.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> m;
    // By default the iterator does not descend into folders reached by a link, so the walk stays
    // inside the folder.
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        // The mode holds the file type as well as the permissions, and the time in nanoseconds
        // shows a rewrite with the same bytes. Access time is not recorded, so a mere read does
        // not show here; the searches for "secret" look for that.
        std::string v = std::to_string(st.st_uid) + " " + std::to_string(st.st_mode) + " " +
                        std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
                        std::to_string(st.st_mtim.tv_nsec);
        if (S_ISLNK(st.st_mode)) {
            v += " -> " + fs::read_symlink(e.path()).string();
        } else if (S_ISREG(st.st_mode)) {
            // Only plain files are read, since opening a pipe here would block.
            v += " " + readFile(e.path());
        }
        // Names are relative to the folder, so that a key such as "colours" can be matched with a
        // row's madeOutside.
        m[fs::relative(e.path(), folder).string()] = v;
    }
    return m;
}

// A reader left waiting on a pipe would hold the test for ever: after a while the pipe gets a
// writer that closes at once, so the wait ends and the test fails instead.
class PipeWatch {
public:
    explicit PipeWatch(fs::path folder)
        : thread_([this, folder = std::move(folder)] {
              // 150 waits of 100 ms make about 15 seconds. Because done_ is looked at between
              // waits, a run that ends in time is held up by little more than one wait.
              for (int i = 0; i < 150 && !done_; ++i) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              }
              for (const auto& e : fs::directory_iterator(folder)) {
                  if (e.is_fifo()) {
                      // A non-blocking open for writing fails when the pipe has no reader, so this
                      // does nothing after a normal run. With a reader waiting it succeeds, and
                      // the close then gives that reader end of file.
                      const int fd = ::open(e.path().c_str(), O_WRONLY | O_NONBLOCK);
                      if (fd >= 0) {
                          ::close(fd);
                      }
                  }
              }
          }) {}
    ~PipeWatch() {
        // The flag must be set before the join, or the join would last the full 15 seconds. The
        // join itself is required, as destroying a joinable std::thread ends the process.
        done_ = true;
        thread_.join();
    }
    // The thread holds this object's address, so a copy could not take it over.
    PipeWatch(const PipeWatch&) = delete;
    PipeWatch& operator=(const PipeWatch&) = delete;

private:
    // Members are built in the order of declaration, and the thread reads done_ as soon as it
    // starts, so done_ has to stay above thread_.
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// Linux gives ru_maxrss in kilobytes. It is a high-water mark that does not fall again: for
// RUSAGE_SELF it covers the process so far, for RUSAGE_CHILDREN the largest child already waited
// for, not their sum.
long peakKilobytes(int who) {
    rusage u{};
    ::getrusage(who, &u);
    return u.ru_maxrss;
}

// ShellTest already brings gtest's Test base, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class HostileFiles : public ShellTest, public ::testing::WithParamInterface<Row> {
protected:
    // The BBS folder as a SysOp keeps it, and the outside folder with root's secret.
    void prepare(const Scene& s) {
        writeFile(s.bbs / "PLACARD.CFG", configOf("Home Board"));
        for (auto f : {placard::SettingsFile::StyleList, placard::SettingsFile::Editor,
                       placard::SettingsFile::BannerFooter, placard::SettingsFile::Colours}) {
            // PLACARD.CFG is written apart from these four because the tests need a known BBS name
            // in it.
            writeFile(s.bbs / placard::fileName(f), placard::defaultFileContent(f));
        }
        writeFile(s.bbs / "BULL.TXT", "Hello callers\r\n");
        fs::create_directories(s.bbs / "WC30" / "BULL");
        writeFile(s.outside / "shadow", kSecret + "\r\nbin:*:19000:0:99999:7:::\r\n");
        ::chmod((s.outside / "shadow").c_str(), 0600);
        // Must come after all the good files, as it replaces one of them or adds to them.
        GetParam().plant(s);
    }
    void expectOutside(const Scene& s, const std::map<std::string, std::string>& before) {
        std::map<std::string, std::string> after = snapshot(s.outside);
        if (!GetParam().madeOutside.empty()) {
            // erase returns 1 only if the file was made, and it takes the entry out so that the
            // rest can be compared as a whole. The outside folder itself is not an entry, so its
            // own changed time does not matter.
            EXPECT_EQ(after.erase(GetParam().madeOutside), 1u) << "not made where the link points";
        }
        EXPECT_EQ(after, before) << "something outside the folder was touched";
    }
};

TEST_P(HostileFiles, StartUpShowsTheMessageAndTouchesNothingOutside) {
    const Row& row = GetParam();
    if (row.needsRoot && ::geteuid() != 0) {
        GTEST_SKIP() << "giving a link to another user needs root";
    }
    TempDir outside;
    const Scene s{dir.path(), outside.path()};
    prepare(s);
    // Taken after prepare(), so the row's own planting is not counted as damage.
    const auto before = snapshot(s.outside);
    // The peak may already be high from earlier tests in this process, so only its growth during
    // the run is judged.
    const long peak = peakKilobytes(RUSAGE_SELF);
    {
        PipeWatch watch(dir.path());
        // With no keys given, the first wait for one ends the run, and run() returns false. True
        // would mean that the program had quit by itself.
        EXPECT_FALSE(run(""));
    }
    EXPECT_LT(peakKilobytes(RUSAGE_SELF) - peak, 100 * 1024) << "memory grew with the file";
    if (row.startUpError.empty()) {
        EXPECT_EQ(screen.text(11).find("ERROR  --  ERROR"), std::string::npos) << screen.text(13);
        EXPECT_EQ(ctx.settings.bbsName, row.bbsName);
    } else {
        EXPECT_NE(screen.text(11).find("ERROR  --  ERROR  --  ERROR"), std::string::npos);
        // Looks at 38 columns from column 21, which is 21 to 58. The leading space in " 62" keeps
        // that number from matching the end of a longer one.
        EXPECT_NE(screen.text(13, 21, 38).find(row.startUpError), std::string::npos)
            << screen.text(13);
    }
    // Holds for every row: a followed link to "shadow" would have put its first line into the BBS
    // name.
    EXPECT_EQ(ctx.settings.bbsName.find("secret"), std::string::npos);
    expectOutside(s, before);
}

TEST_P(HostileFiles, GenerateSaysWhatAndTouchesNothingOutside) {
    const Row& row = GetParam();
    if (row.needsRoot && ::geteuid() != 0) {
        GTEST_SKIP() << "giving a link to another user needs root";
    }
    TempDir bbs;
    TempDir outside;
    const Scene s{bbs.path(), outside.path()};
    prepare(s);
    const auto before = snapshot(s.outside);
    // A run left waiting on a pipe is ended after a while, and fails.
    const auto r = testing_support::runProgram(
        "timeout", s.bbs, "20 " + testing_support::shellQuoted(PLACARD_PATH) + " " + row.args);
    // An absolute limit of 200 MB, and the peak covers all children so far, so one large run would
    // also fail the rows after it in the same process.
    EXPECT_LT(peakKilobytes(RUSAGE_CHILDREN), 200 * 1024) << "memory grew with the file";
    // timeout passes on the program's own status and gives 124 when the 20 seconds run out, so a
    // hung run matches neither 0 nor 1.
    EXPECT_EQ(r.status, row.status) << r.err;
    for (std::string want : row.says) {
        // "@-" has to be tried before "@", which it also starts with. "@-hop" becomes the path of
        // "hop" in the outside folder, and "@/ABC.STY" the BBS folder's path followed by
        // "/ABC.STY".
        if (want.starts_with("@-")) {
            want = (s.outside / want.substr(2)).string();
        } else if (want.starts_with("@")) {
            want = s.bbs.string() + want.substr(1);
        }
        EXPECT_NE(r.err.find(want), std::string::npos) << want << " not in: " << r.err;
    }
    EXPECT_EQ((r.out + r.err).find("secret"), std::string::npos);
    const fs::path display = s.bbs / "WC30" / "BULL" / "BULL#.BBS";
    if (row.status == 0) {
        // Checks that the file was written and that its text came from the settings this row meant
        // to be read.
        EXPECT_NE(readFile(display).find(row.bbsName), std::string::npos);
    } else if (fs::is_directory(fs::symlink_status(s.bbs / "WC30"))) {
        // Reached only while WC30 is a real folder, as symlink_status does not follow links. Where
        // WC30 is a link, the bulletin outside exists from the start, and expectOutside() checks
        // that it is unchanged.
        EXPECT_FALSE(fs::exists(fs::symlink_status(display))) << "a display file was written";
    }
    expectOutside(s, before);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileFiles, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& p) {
                             // gtest allows only letters, digits and underscores here, and the
                             // results must be unique: "own link to own file" becomes
                             // "own_link_to_own_file". Row names that differ only in punctuation
                             // would clash.
                             std::string n = p.param.name;
                             for (char& c : n) {
                                 // isalnum is undefined for negative values, which a plain char
                                 // can hold, hence the cast.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return n;
                         });

} // namespace
} // namespace shell_tests
