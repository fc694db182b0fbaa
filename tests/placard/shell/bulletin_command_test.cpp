#include "tests/placard/shell/session_fixture.h"

#include <cstdio>
#include <sys/stat.h>

namespace generation_screens {
namespace {

namespace fs = std::filesystem;

void executable(const fs::path& p) {
    fs::create_directories(p.parent_path());
    writeFile(p, "#!/bin/sh\nexit 0\n");
    fs::permissions(p, fs::perms::owner_all);
}

TEST_F(SessionTest, BulletinWithOnlyBlanksStartsTheEditorWithoutAFile) {
    executable(dir / "txedit");
    run(std::string(kBulletin) + "   {Enter}{F10}");
    ASSERT_EQ(children.runs().size(), 1U);
    EXPECT_EQ(children.runs()[0].command, "'" + (dir / "txedit").string() + "' /E");
}

TEST_F(SessionTest, BulletinWithNoPathStartsNoEditor) {
    for (const char* answer : {"{Enter}", " {Enter}"}) {
        run(std::string(kBulletin) + answer + "{F10}");
        EXPECT_TRUE(children.runs().empty()) << answer;
    }
    // The keys ran out on the main menu, not on the Generate question.
    EXPECT_EQ(screen.snap(screen.snapshots.size() - 1, 2, 46, 8), "BULLETIN");
}

TEST_F(SessionTest, BulletinEditsTheTextOnTheHostThenOffersToGenerate) {
    executable(dir / "txedit");
    children.onRun = [this](const platform::RecordingChildProgram::Run&) {
        std::FILE* f = std::fopen((dir / "TEXT" / "BULL.TXT").c_str(), "ab");
        std::fputs("Added by the editor\r\n", f);
        std::fclose(f);
    };
    run(std::string(kBulletin) + "c:\\text\\bull.txt{Enter}{F10}Y{Enter}{F10}");
    ASSERT_EQ(children.runs().size(), 1U);
    EXPECT_EQ(children.runs()[0].command, "'" + (dir / "txedit").string() + "' /E '" +
                                              (dir / "TEXT" / "BULL.TXT").string() + "'");
    EXPECT_EQ(ctx.text.textFile, "C:\\TEXT\\BULL.TXT");
    ASSERT_EQ(screen.snapshots.size(), 2U);
    EXPECT_EQ(screen.snap(0, 6, 6, 31), "Generate Bulletin Now? [Y/N]: N");
    // Y: the Generate command from its start, the text file chosen again.
    EXPECT_NE(screen.snap(1, 1).find("[ Information ]"), std::string::npos);
    EXPECT_EQ(file("TEXT/BULL.TXT"),
              crlfJoin({"Welcome!", "", "New files today.", "Added by the editor"}));
}

// The editor opens the file the DOS path maps to on its drive, the folders not there yet
// included, with ".." kept on the drive as the file layer keeps it.
TEST_F(SessionTest, TheEditorGetsTheHostPathTheDosPathMapsTo) {
    executable(dir / "txedit");
    const struct {
        const char* typed;
        fs::path host;
    } cases[] = {
        {"\\nodir\\notes.txt", dir / "NODIR" / "NOTES.TXT"},
        {"..\\out\\x.txt", dir / "OUT" / "X.TXT"},
        {"\\x\\..\\..\\y.txt", dir / "Y.TXT"},
        {"c:\\text\\new.txt", dir / "TEXT" / "NEW.TXT"},
    };
    for (const auto& c : cases) {
        const std::size_t before = children.runs().size();
        run(std::string(kBulletin) + "{CtrlEnd}" + c.typed + "{Enter}{F10}");
        ASSERT_EQ(children.runs().size(), before + 1) << c.typed;
        EXPECT_EQ(children.runs().back().command, "'" + (dir / "txedit").string() + "' /E '" +
                                                      c.host.lexically_normal().string() + "'")
            << c.typed;
    }
}

// The editor setting's DOS path reads the program's drives, as the text's path does.
TEST_F(SessionTest, TheEditorsDosPathIsOnTheProgramsDrives) {
    executable(dir / "tools" / "Note.bat");
    writeFile(dir / "PCEDITOR.CFG", "D:\\NOTE /E\r\n");
    ctx.fs.mapDrive('D', dir / "tools");
    run(std::string(kBulletin) + "{CtrlEnd}c:\\text\\bull.txt{Enter}{F10}");
    ASSERT_EQ(children.runs().size(), 1U);
    EXPECT_EQ(children.runs()[0].command, "'" + (dir / "tools" / "Note.bat").string() + "' /E '" +
                                              (dir / "TEXT" / "BULL.TXT").string() + "'");
}

// A drive with no folder behind it maps nowhere: the failure's window, and no editor.
TEST_F(SessionTest, ADriveThatIsNotMappedStartsNoEditor) {
    executable(dir / "txedit");
    run(std::string(kBulletin) + "{CtrlEnd}q:\\notes.txt{Enter}");
    EXPECT_TRUE(children.runs().empty());
    EXPECT_TRUE(shownAnywhere("DEVICE NOT AVAILABLE!"));
}

} // namespace
} // namespace generation_screens
