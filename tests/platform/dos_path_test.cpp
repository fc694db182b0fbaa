/*
 * Checks how DOS paths turn into host paths, whatever their letter case, separators, trailing
 * blanks, drive letters or "..". A temporary folder stands for drive C, and host names are spelled
 * differently from the DOS names asked for, so a result shows whose spelling was used. Existing
 * files, names for new files and plain mappings are compared with the expected host path. Failures
 * are compared by the code of the DosError thrown.
 */
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using platform::DosError;
using platform::DosFs;
using testing_support::TempDir;
using testing_support::writeFile;

// Gives 0 when nothing is thrown, so a call that wrongly succeeds fails the comparison with its
// expected code. An exception of another type passes through and fails the test.
int codeOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const DosError& e) {
        return e.code();
    }
    return 0;
}

struct DosPaths : ::testing::Test {
    // Must be declared before dos, which is built from its path: members are initialised in the
    // order of their declaration.
    TempDir dir;
    DosFs dos{dir.path()};
    void SetUp() override {
        fs::create_directories(dir / "wc30" / "Bull");
        writeFile(dir / "wc30" / "Bull" / "bull.txt", "x");
        writeFile(dir / "NOTES.TXT", "y");
    }
};

TEST_F(DosPaths, ExistingFilesResolveInAnyLetterCaseWithEitherSeparator) {
    const fs::path bull = dir / "wc30" / "Bull" / "bull.txt";
    // "c:wc30" has no separator after the colon, so it starts at C's current directory, here the
    // same folder as the root. Trailing blanks are dropped and a "." part changes nothing.
    for (const char* p :
         {"\\WC30\\BULL\\BULL.TXT", "wc30/bull/Bull.Txt", "C:\\wc30\\BULL\\bull.txt",
          "c:wc30\\bull\\bull.txt", "\\WC30\\BULL\\BULL.TXT   ", "WC30\\.\\BULL\\BULL.TXT"}) {
        EXPECT_EQ(dos.resolveExisting(p), bull) << p;
    }
    EXPECT_EQ(dos.resolveExisting("notes.txt"), dir / "NOTES.TXT");
    EXPECT_EQ(dos.resolveExisting((dir / "NOTES.TXT").string()), dir / "NOTES.TXT");
}

TEST_F(DosPaths, NewFilesKeepTheNameAsTypedAndExistingOnesTheirOwn) {
    // The folders exist and take their host spelling; the last part is new and stays as typed.
    EXPECT_EQ(dos.resolveForCreate("\\WC30\\BULL\\BULL#.BBS"), dir / "wc30" / "Bull" / "BULL#.BBS");
    EXPECT_EQ(dos.resolveForCreate("\\WC30\\BULL\\BULL.TXT"), dir / "wc30" / "Bull" / "bull.txt");
    EXPECT_EQ(dos.resolveForCreate("New.Bbs "), dir / "New.Bbs");
}

TEST_F(DosPaths, FailuresCarryTheirCodes) {
    // 53 means the last part is missing, 76 that a folder on the way is missing or is a plain
    // file, and 68 that the drive letter is not mapped.
    EXPECT_EQ(codeOf([&] { dos.resolveExisting("\\WC30\\BULL\\NONE.TXT"); }), 53);
    EXPECT_EQ(codeOf([&] { dos.resolveExisting("\\WC30\\NODIR\\BULL.TXT"); }), 76);
    EXPECT_EQ(codeOf([&] { dos.resolveForCreate("\\NODIR\\BULL#.BBS"); }), 76);
    EXPECT_EQ(codeOf([&] { dos.resolveForCreate("NOTES.TXT\\INSIDE.TXT"); }), 76);
    EXPECT_EQ(codeOf([&] { dos.resolveExisting("Q:\\X.TXT"); }), 68);
}

TEST_F(DosPaths, DrivesMapOntoHostFolders) {
    TempDir other;
    writeFile(other / "FILE.TXT", "z");
    dos.setDrives("C=" + dir.path().string() + ";D=" + other.path().string());
    EXPECT_EQ(dos.resolveExisting("d:\\file.txt"), other / "FILE.TXT");
    EXPECT_EQ(dos.resolveExisting("D:FILE.TXT"), other / "FILE.TXT");
    EXPECT_EQ(dos.resolveExisting("\\NOTES.TXT"), dir / "NOTES.TXT");
    dos.setDrives("D=" + other.path().string()); // C stays the current directory
    EXPECT_EQ(dos.resolveExisting("C:\\NOTES.TXT"), dir / "NOTES.TXT");
}

// On DOS ".." at a drive's root stays at the root; a drive mapped onto a host folder keeps
// its paths inside that folder. Host paths are the user's own and climb as they say.
TEST(DosPathsOnADrive, DotDotStopsAtTheDrivesRoot) {
    TempDir top;
    // A file of the same name lies above the drive, on C and on D. A path that climbed too far
    // would still find a file, but the wrong one, and the comparison would show it.
    const fs::path c = top / "c";
    fs::create_directories(c / "wc30" / "bull");
    fs::create_directories(top / "d");
    writeFile(top / "OUTSIDE.TXT", "outside");
    writeFile(c / "OUTSIDE.TXT", "on C");
    writeFile(top / "d" / "OUTSIDE.TXT", "on D");
    DosFs onC{c};
    onC.setDrives("D=" + (top / "d").string());
    // Here the current directory lies one level below C's root. In "..\\..\\OUTSIDE.TXT" the first
    // ".." reaches the root and the second stays there.
    DosFs inSubfolder{c / "wc30"};
    inSubfolder.setDrives("C=" + c.string());
    struct Case {
        const DosFs* fs;
        std::string path;
        fs::path expected;
    };
    const Case cases[] = {
        {&onC, "\\..\\OUTSIDE.TXT", c / "OUTSIDE.TXT"},
        {&onC, "C:\\..\\..\\OUTSIDE.TXT", c / "OUTSIDE.TXT"},
        {&onC, "C:..\\OUTSIDE.TXT", c / "OUTSIDE.TXT"},
        {&onC, "..\\OUTSIDE.TXT", c / "OUTSIDE.TXT"},
        {&onC, "\\WC30\\..\\..\\OUTSIDE.TXT", c / "OUTSIDE.TXT"},
        {&onC, "\\WC30\\BULL\\..\\..\\OUTSIDE.TXT", c / "OUTSIDE.TXT"},
        {&onC, "D:\\..\\OUTSIDE.TXT", top / "d" / "OUTSIDE.TXT"},
        {&onC, "\\..", c},
        {&inSubfolder, "..\\..\\OUTSIDE.TXT", c / "OUTSIDE.TXT"},
        {&inSubfolder, "BULL\\..\\..\\OUTSIDE.TXT", c / "OUTSIDE.TXT"},
        {&onC, (c / ".." / "OUTSIDE.TXT").string(), top / "OUTSIDE.TXT"},
    };
    for (const Case& k : cases) {
        // Paths compare part by part as text, so both sides are normalised first; a leftover "."
        // or ".." would otherwise make equal places differ.
        EXPECT_EQ(k.fs->resolveExisting(k.path).lexically_normal(), k.expected.lexically_normal())
            << k.path;
        // What is there maps as the file layer finds it.
        EXPECT_EQ(k.fs->mapPath(k.path).lexically_normal(), k.expected.lexically_normal())
            << k.path;
    }
    // What is not there maps onto the drive as typed, ".." kept on the drive all the same.
    const Case missing[] = {
        {&onC, "\\NODIR\\NOTES.TXT", c / "NODIR" / "NOTES.TXT"},
        {&onC, "..\\OUT\\X.TXT", c / "OUT" / "X.TXT"},
        {&onC, "\\X\\..\\..\\Y.TXT", c / "Y.TXT"},
        {&onC, "\\WC30\\NODIR\\..\\BULL\\NEW.TXT", c / "wc30" / "bull" / "NEW.TXT"},
        {&onC, "WC30\\NEW\\", c / "wc30" / "NEW"},
        {&onC, "D:\\NODIR\\..\\..\\X.TXT", top / "d" / "X.TXT"},
        {&inSubfolder, "NODIR\\..\\..\\..\\X.TXT", c / "X.TXT"},
        {&onC, "OUTSIDE.TXT\\X.TXT", c / "OUTSIDE.TXT" / "X.TXT"},
    };
    // In "\\WC30\\NODIR\\..\\BULL\\NEW.TXT" the ".." takes back the missing NODIR, so BULL is
    // looked up again and gets its host spelling "bull".
    for (const Case& k : missing) {
        EXPECT_EQ(k.fs->mapPath(k.path).lexically_normal(), k.expected.lexically_normal())
            << k.path;
    }
    // Missing folders are accepted by mapPath, but an unmapped drive still fails, as there is no
    // host folder to start from.
    EXPECT_EQ(codeOf([&] { onC.mapPath("Q:\\X.TXT"); }), 68);
    EXPECT_EQ(onC.resolveForCreate("\\..\\NEW.TXT"), c / "NEW.TXT");
    EXPECT_EQ(onC.resolveDirectory("\\..\\..").lexically_normal(), c.lexically_normal());
}

} // namespace
