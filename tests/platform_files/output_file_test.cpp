/*
 * Writes text files through OutputFile in its Replace and Append modes and reads the target back
 * from disk, to see which bytes another reader would find at that moment. Output takes effect at
 * commit(); an object destroyed without it must leave the target and its folder as they were.
 * Failures are expected as platform::DosError and compared by numeric code, some thrown by the
 * constructor and one by commit().
 */
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/output_file.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using platform::OutputFile;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// Counts the direct children of the folder, hidden names included, so a temporary file left beside
// the target raises the count.
std::size_t entries(const fs::path& d) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(d), fs::directory_iterator()));
}

TEST(OutputFiles, ReplacementIsSeenOnlyWhenComplete) {
    TempDir dir;
    writeFile(dir / "BULL.BBS", "old\r\n");
    {
        OutputFile out(dir / "BULL.BBS", OutputFile::Mode::Replace);
        out.writeLine("new");
        EXPECT_EQ(readFile(dir / "BULL.BBS"), "old\r\n"); // readers still see the old file
    }                                                     // abandoned without commit
    EXPECT_EQ(readFile(dir / "BULL.BBS"), "old\r\n");
    EXPECT_EQ(entries(dir.path()), 1u); // nothing left beside it

    OutputFile out(dir / "BULL.BBS", OutputFile::Mode::Replace);
    out.writeLine("new");
    out.commit();
    EXPECT_EQ(readFile(dir / "BULL.BBS"), "new\r\n");
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(OutputFiles, AnAdditionKeepsTheOldContentAndFailsWithoutTrace) {
    TempDir dir;
    writeFile(dir / "BULL.BBS", "first\r\n");
    {
        OutputFile out(dir / "BULL.BBS", OutputFile::Mode::Append);
        out.writeLine("lost");
    }
    // The uncommitted object is gone by now, and its line must not have reached the file.
    EXPECT_EQ(readFile(dir / "BULL.BBS"), "first\r\n");
    OutputFile out(dir / "BULL.BBS", OutputFile::Mode::Append);
    out.writeLine("second");
    out.commit();
    EXPECT_EQ(readFile(dir / "BULL.BBS"), "first\r\nsecond\r\n");

    OutputFile fresh(dir / "NEW.BBS", OutputFile::Mode::Append);
    // An empty line is still a line: CR LF alone, in a file that commit() has to create.
    fresh.writeLine("");
    fresh.commit();
    EXPECT_EQ(readFile(dir / "NEW.BBS"), "\r\n");
}

TEST(OutputFiles, AFullDiskIsError61) {
    // On Linux /dev/full can be opened but refuses writes for lack of space. Opening and writeLine
    // stand outside the try, so the error must come from commit().
    OutputFile out(fs::path("/dev/full"), OutputFile::Mode::Replace);
    out.writeLine("will not fit");
    try {
        out.commit();
        FAIL() << "no error";
    } catch (const platform::DosError& e) {
        EXPECT_EQ(e.code(), 61);
    }
}

TEST(OutputFiles, AMissingFolderIsError76) {
    TempDir dir;
    platform::DosFs dos(dir.path());
    try {
        // The folder is empty, so WC30\BULL is missing and the constructor itself must throw.
        OutputFile out(dos, "\\WC30\\BULL\\BULL#.BBS", OutputFile::Mode::Replace);
        FAIL() << "opened";
    } catch (const platform::DosError& e) {
        EXPECT_EQ(e.code(), 76);
    }
}

TEST(OutputFiles, PermissionsAndLinksOfTheOldFileSurvive) {
    TempDir dir;
    writeFile(dir / "REAL.BBS", "old");
    ::chmod((dir / "REAL.BBS").c_str(), 0640);
    fs::create_symlink(dir / "REAL.BBS", dir / "LINK.BBS");
    OutputFile out(dir / "LINK.BBS", OutputFile::Mode::Replace);
    out.write("new");
    out.commit();
    // Renaming a new file over the link's own name would turn the link into a plain file; the
    // replacement must land on REAL.BBS.
    EXPECT_TRUE(fs::is_symlink(dir / "LINK.BBS"));
    EXPECT_EQ(readFile(dir / "REAL.BBS"), "new");
    EXPECT_EQ(fs::status(dir / "REAL.BBS").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(OutputFiles, AReadOnlyFileIsRefusedWith70) {
    // Root passes the permission check, so the refusal could not be seen.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may write any file";
    }
    TempDir dir;
    writeFile(dir / "RO.BBS", "old");
    ::chmod((dir / "RO.BBS").c_str(), 0444);
    try {
        OutputFile out(dir / "RO.BBS", OutputFile::Mode::Replace);
        FAIL() << "opened";
    } catch (const platform::DosError& e) {
        EXPECT_EQ(e.code(), 70);
    }
    EXPECT_EQ(readFile(dir / "RO.BBS"), "old");
}

} // namespace
