#include "platform/dos_dir.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "tests/support/alias_oracle.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <set>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::DirSearch;
using platform::DosFs;
using testing_support::TempDir;
using testing_support::writeFile;

TEST(DosPattern, MatchesNameAndExtensionSeparately) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    const Case cases[] = {
        {"BULL.TXT", "*.*", true},
        {"README", "*.*", true},
        {"README", "*", true},
        {"BULL.TXT", "*", false},
        {"BULL.TXT", "*.TXT", true},
        {"BULL.TX", "*.TXT", false},
        {"BULL.TXT", "b*.txt", true}, // the pattern is upper-cased
        {"BULL.TXT", "BU?L.*", true},
        {"BUL.TXT", "BUL?.TXT", true}, // "?" also matches the end of a part
        {"BULLS.TXT", "BUL?.TXT", false},
        {"BULL.TXT", "B*L.TXT", true}, // after "*" the part's pattern ends
        {"NOTES.DOC", "*.T*", false},
        {"NOTES.TX1", "*.TX?", true},
        {"LONGNA~1.TXT", "LONG*.*", true},
        {"ABCDEFGH.TXT", "ABCDEFGHIJ.TXT", true}, // parts longer than 8.3 are cut
        {"BULL", "*.", true},
        {"BULL.TXT", "*.", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::matchesDosPattern(c.name, c.pattern), c.match)
            << c.name << " against " << c.pattern;
    }
}

TEST(ShortNames, ValidNamesKeepThemselvesOthersGetStableAliases) {
    struct Case {
        std::vector<std::string> host;
        std::vector<std::string> dos;
    };
    const Case cases[] = {
        {{"bull.txt", "README", "a_b-c.1"}, {"BULL.TXT", "README", "A_B-C.1"}},
        {{"longname.text"}, {"LONGNA~1.TEX"}},
        {{"my bulletin.txt"}, {"MYBULL~1.TXT"}},
        {{"a.b.c"}, {"AB~1.C"}},
        {{"caf\xc3\xa9.txt"}, {"CAF__~1.TXT"}},
        {{"x+y=z.txt"}, {"X_Y_Z~1.TXT"}},
        {{".profile"}, {"PROFIL~1"}},
        // Numbered in the byte order of the host names, whatever order they are given in.
        {{"longname2.txt", "longname1.txt"}, {"LONGNA~2.TXT", "LONGNA~1.TXT"}},
        // A real name takes its place first; the alias moves on.
        {{"longname1.txt", "LONGNA~1.TXT"}, {"LONGNA~2.TXT", "LONGNA~1.TXT"}},
        // Two names apart only in letter case: the upper-case one keeps the name.
        {{"bull.txt", "BULL.TXT"}, {"BULL~1.TXT", "BULL.TXT"}},
        {{"bull.txt", "Bull.txt"}, {"BULL~2.TXT", "BULL~1.TXT"}},
        {{"averyveryverylongname"}, {"AVERYV~1"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::shortNames(c.host), c.dos) << c.host.front();
        EXPECT_EQ(platform::shortNames(c.host), platform::shortNames(c.host));
    }
    std::vector<std::string> many;
    for (int i = 0; i < 12; ++i) {
        many.push_back("longfile" + std::to_string(100 + i) + ".txt");
    }
    const std::vector<std::string> aliases = platform::shortNames(many);
    EXPECT_EQ(aliases[8], "LONGFI~9.TXT");
    EXPECT_EQ(aliases[9], "LONGF~10.TXT");
    for (const std::string& a : aliases) {
        EXPECT_TRUE(platform::isValidShortName(a)) << a;
    }
}

// Random folders of names built to meet: long names of a few stems in many spellings, names
// that already are the aliases others would get, bases that agree only in their first
// characters (so that numbers of two and three digits cut them alike), names apart only in
// letter case, dot files and bytes DOS refuses. The one-pass aliases must be the ones the
// stem-by-stem search gives, which a SysOp may have typed.
TEST(ShortNames, OnePassGivesTheAliasesOfTheNameByNameSearch) {
    std::mt19937 rng(20240516);
    const std::vector<std::string> stems = {
        "longname",    "longnamb", "longnzzz",    "LONGNA~1", "LONGN~10",
        "LONG~100",    "longn",    "bull",        "Bull",     "BULL",
        "my bulletin", ".profile", "caf\xc3\xa9", "a.b",      "x+y",
        "ab",          "A~1",      "~",           "",         "averyveryverylongname"};
    const std::vector<std::string> exts = {"", ".txt", ".TXT", ".text", ".a.b", ".", ".t x"};
    auto pick = [&rng](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
    };
    for (int folder = 0; folder < 300; ++folder) {
        // Most folders are small; some hold enough of one stem for numbers of three digits.
        const std::size_t count = folder % 10 == 0 ? 1200 : 1 + rng() % 120;
        std::set<std::string> names;
        while (names.size() < count) {
            std::string name = pick(stems);
            if (rng() % 2 == 0) {
                name += std::to_string(rng() % (folder % 10 == 0 ? 5000 : 40));
            }
            name += pick(exts);
            for (char& c : name) {
                if (rng() % 8 == 0 && std::isalpha(static_cast<unsigned char>(c))) {
                    c = static_cast<char>(c ^ 0x20); // the other letter case
                }
            }
            if (!name.empty()) {
                names.insert(name);
            }
        }
        std::vector<std::string> hosts(names.begin(), names.end());
        std::shuffle(hosts.begin(), hosts.end(), rng);
        ASSERT_EQ(platform::shortNames(hosts), testing_support::oracleShortNames(hosts))
            << "folder " << folder << " of " << hosts.size() << " names";
    }
}

struct DirSearchTest : ::testing::Test {
    TempDir dir;
    DosFs dos{dir.path()};

    // Every entry of a search, as "NAME:attributes".
    std::pair<int, std::vector<std::string>> list(const std::string& pattern, int mask) {
        DirSearch search;
        std::vector<std::string> found;
        int code = search.findFirst(dos, pattern, mask);
        const int first = code;
        while (code == 0) {
            found.push_back(search.entry().name + ":" + std::to_string(search.entry().attributes));
            code = search.findNext();
        }
        EXPECT_EQ(code, 18);
        return {first, found};
    }
};

TEST_F(DirSearchTest, PlainFilesOnlyWithMaskZeroAndHiddenFilesWhenAsked) {
    fs::create_directories(dir / "text" / "old");
    writeFile(dir / "text" / "bull.txt", "x");
    writeFile(dir / "text" / "Long Name.txt", "x");
    writeFile(dir / "text" / ".hidden", "x");
    writeFile(dir / "text" / "notes.doc", "x");

    using V = std::vector<std::string>;
    EXPECT_EQ(list("C:\\TEXT\\*.*", 0).second,
              (V{"LONGNA~1.TXT:32", "BULL.TXT:32", "NOTES.DOC:32"}));
    EXPECT_EQ(list("text/*.TXT", 0).second, (V{"LONGNA~1.TXT:32", "BULL.TXT:32"}));
    EXPECT_EQ(list("\\TEXT\\*.*", 2).second,
              (V{"HIDDEN~1:34", "LONGNA~1.TXT:32", "BULL.TXT:32", "NOTES.DOC:32"}));
    EXPECT_EQ(list("\\TEXT\\*.*", 16).second,
              (V{".:16", "..:16", "LONGNA~1.TXT:32", "BULL.TXT:32", "NOTES.DOC:32", "OLD:16"}));
    // A drive's root has no "." entries.
    EXPECT_EQ(list("C:\\*.*", 16).second, (V{"TEXT:16"}));
}

TEST_F(DirSearchTest, FailuresComeAsCodes) {
    writeFile(dir / "a.txt", "x");
    DirSearch search;
    EXPECT_EQ(search.findFirst(dos, "*.DOC", 0), 18);
    EXPECT_EQ(search.findFirst(dos, "\\NOWHERE\\*.*", 0), 3);
    EXPECT_EQ(search.findFirst(dos, "Q:\\*.*", 0), -68);
    // A drive mapped onto a folder that is not there (a medium not mounted) is not ready.
    dos.mapDrive('A', dir / "floppy");
    EXPECT_EQ(search.findFirst(dos, "A:\\*.*", 0), -71);
    DosFs cGone{dir.path()};
    cGone.mapDrive('C', dir / "gone");
    for (const auto& [layer, path] : {std::pair{&dos, "A:\\BULL.TXT"}, {&cGone, "\\BULL.TXT"}}) {
        try {
            layer->resolveExisting(path);
            ADD_FAILURE() << path << " resolved";
        } catch (const platform::DosError& e) {
            EXPECT_EQ(e.code(), 71) << path;
        }
    }
    if (geteuid() != 0) {
        fs::create_directories(dir / "locked");
        fs::permissions(dir / "locked", fs::perms::none);
        EXPECT_EQ(search.findFirst(dos, "LOCKED\\*.*", 0), 5);
        fs::permissions(dir / "locked", fs::perms::owner_all);
    }
    EXPECT_EQ(search.findFirst(dos, "*.*", 0), 0);
    EXPECT_EQ(search.entry().name, "A.TXT");
    EXPECT_EQ(search.findNext(), 18);
}

TEST_F(DirSearchTest, TheFileLayerOpensANameThroughItsAlias) {
    fs::create_directories(dir / "My Texts");
    writeFile(dir / "My Texts" / "bulletin of today.txt", "x");
    writeFile(dir / "My Texts" / "bulletin of tomorrow.txt", "y");
    EXPECT_EQ(dos.resolveExisting("\\MYTEXT~1\\BULLET~2.TXT   "),
              dir / "My Texts" / "bulletin of tomorrow.txt");
    EXPECT_EQ(dos.resolveForCreate("mytext~1\\bullet~1.txt"),
              dir / "My Texts" / "bulletin of today.txt");
    EXPECT_THROW(dos.resolveExisting("\\MYTEXT~1\\BULLET~3.TXT"), platform::DosError);
}

// The picker hands back a listed name in lower case and padded to its cell: that name must
// reach the host file the listing showed, also when other host names differ from it only in
// letter case.
TEST_F(DirSearchTest, EveryListedNameOpensTheFileItStandsFor) {
    const std::vector<std::vector<std::string>> folders = {
        {"bull.txt", "BULL.TXT"},
        {"Bull.txt", "bull.txt", "BULL.TXT"},
        {"NOTES", "Notes", "notes.txt"},
    };
    for (const auto& hosts : folders) {
        TempDir folder;
        for (const std::string& h : hosts) {
            writeFile(folder / h, h);
        }
        const std::vector<std::string> aliases = platform::shortNames(hosts);
        DosFs inFolder{folder.path()};
        DirSearch search;
        std::size_t listed = 0;
        for (int code = search.findFirst(inFolder, "*.*", 0); code == 0;
             code = search.findNext(), ++listed) {
            const std::string& name = search.entry().name;
            const auto at = std::find(aliases.begin(), aliases.end(), name);
            ASSERT_NE(at, aliases.end()) << name;
            std::string cell = name;
            std::transform(cell.begin(), cell.end(), cell.begin(), [](char c) {
                return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            });
            cell.resize(12, ' ');
            EXPECT_EQ(testing_support::readFile(inFolder.resolveExisting("C:\\" + cell)),
                      hosts[static_cast<std::size_t>(at - aliases.begin())])
                << cell;
        }
        EXPECT_EQ(listed, hosts.size());
    }
}

} // namespace
