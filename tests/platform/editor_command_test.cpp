#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/editor_command.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::EditorEnvironment;
using testing_support::writeFile;

// The execute permission is what counts here: it sets these scripts apart from a plain file such
// as "notexec", which must not be chosen.
void executable(const fs::path& p) {
    fs::create_directories(p.parent_path());
    writeFile(p, "#!/bin/sh\nexit 0\n");
    fs::permissions(p, fs::perms::owner_all);
}

TEST(EditorCommandLine, TheSettingsProgramOnTheHostElseTheUsersEditor) {
    testing_support::TempDir dir;
    const fs::path bin = dir / "bin";
    const fs::path noEditor = dir / "plain";
    executable(bin / "txedit");
    executable(dir / "here" / "tools" / "Note.bat");
    executable(dir / "here" / "Pad");
    fs::create_directories(noEditor);
    // An executable of another name, so that this folder is a search path with something in it but
    // nothing that fits.
    executable(noEditor / "other");
    writeFile(bin / "notexec", "x");
    executable(dir / "deb" / "editor");
    // The text need not exist: its path is just quoted into the command.
    const fs::path text = "/srv/bbs/TEXT/BULL.TXT";
    const std::string b = bin.string();
    const std::string here = (dir / "here").string();

    struct Case {
        const char* setting;
        std::string path, visual, editor;
        std::optional<std::string> line;
    };
    // The setting's program comes first, found without regard to letter case or a DOS extension,
    // with its options kept before the text. If it is not found, visual is used, then editor, then
    // a program called "editor" on the search path; otherwise there is no command. A visual of one
    // blank counts as unset, so the case with " " and "nano" gives nano.
    const Case cases[] = {
        {"TXEDIT.EXE /E", b, "", "", "'" + b + "/txedit' /E '/srv/bbs/TEXT/BULL.TXT'"},
        {"txedit", b, "", "", "'" + b + "/txedit' '/srv/bbs/TEXT/BULL.TXT'"},
        {"  TxEdit.Com /A /B", b, "", "", "'" + b + "/txedit' /A /B '/srv/bbs/TEXT/BULL.TXT'"},
        // In the current directory, and by a DOS path on drive C (the current directory).
        {"PAD.EXE", noEditor.string(), "", "", "'" + here + "/Pad' '/srv/bbs/TEXT/BULL.TXT'"},
        {"C:\\TOOLS\\NOTE /E", "", "", "",
         "'" + here + "/tools/Note.bat' /E '/srv/bbs/TEXT/BULL.TXT'"},
        {"NOTEXEC", b, "", "", std::nullopt},
        {"NOSUCH.EXE /E", b, "vi -n", "nano", "vi -n '/srv/bbs/TEXT/BULL.TXT'"},
        {"NOSUCH.EXE /E", b, "", "nano", "nano '/srv/bbs/TEXT/BULL.TXT'"},
        {"", b, " ", "nano", "nano '/srv/bbs/TEXT/BULL.TXT'"},
        {"NOSUCH.EXE", b + ":" + (dir / "deb").string(), "", "", "editor '/srv/bbs/TEXT/BULL.TXT'"},
        {"NOSUCH.EXE", noEditor.string(), "", "", std::nullopt},
    };
    const platform::DosFs dos(dir / "here");
    for (const Case& c : cases) {
        const EditorEnvironment env{c.path, c.visual, c.editor};
        EXPECT_EQ(platform::editorCommandLine(c.setting, text, dos, env), c.line)
            << c.setting << " with PATH " << c.path;
    }
    // A name of blanks only names no file: the editor starts without one.
    EXPECT_EQ(platform::editorCommandLine("TXEDIT.EXE /E", {}, dos, {b, "", ""}),
              "'" + b + "/txedit' /E");
}

TEST(EditorCommandLine, TheTextsPathStaysOneWordForTheShell) {
    testing_support::TempDir dir;
    const fs::path text = dir / "my bull's;$(touch x)`y`.txt";
    // This printf stands in as the user's editor and writes a bar after each argument. A path
    // split at its blank would show as more than one bar.
    const EditorEnvironment env{"", "printf '%s|'", ""};
    const std::optional<std::string> line =
        platform::editorCommandLine("NOSUCH", text, platform::DosFs(dir.path()), env);
    ASSERT_TRUE(line.has_value());
    // The shell starts in the temporary folder, so if it ran the "touch x" inside the name, the
    // file x would appear where the last check looks for it.
    std::FILE* out = ::popen(("cd '" + dir.path().string() + "' && " + *line).c_str(), "r");
    ASSERT_NE(out, nullptr);
    char buf[512] = {};
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, out);
    ::pclose(out);
    EXPECT_EQ(std::string(buf, n), text.string() + "|");
    EXPECT_FALSE(fs::exists(dir / "x"));
}

// The editor opens the host file a DOS name maps to, a file or folder not there yet included;
// blanks only name no file.
TEST(EditorTextPath, WhereTheFileLayerLooksAndNoneForBlanks) {
    testing_support::TempDir dir;
    fs::create_directories(dir / "Text");
    writeFile(dir / "Text" / "bull.txt", "x");
    const platform::DosFs dos(dir.path());
    // Parts that exist come back in their host spelling ("Text"), missing ones as typed ("NODIR").
    // Blanks give an empty path, for which editorCommandLine leaves the text off the command.
    const struct {
        const char* dosText;
        fs::path host;
    } cases[] = {
        {"C:\\TEXT\\BULL.TXT", dir / "Text" / "bull.txt"},
        {"\\TEXT\\NEW.TXT", dir / "Text" / "NEW.TXT"},
        {"\\NODIR\\NOTES.TXT", dir / "NODIR" / "NOTES.TXT"},
        {"   ", fs::path{}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::editorTextPath(dos, c.dosText).lexically_normal(),
                  c.host.lexically_normal())
            << c.dosText;
    }
}

} // namespace

namespace {

// As root, a program another user could have put or changed is never the editor: the current
// folder of theirs is not searched, and a program found in a folder of theirs is refused (75).
TEST(EditorCommandLine, RootStartsOnlyProgramsNoOtherUserCanChange) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "the owner rule holds for root";
    }
    testing_support::TempDir dir;
    const fs::path theirs = dir / "bbs";
    const fs::path mine = dir / "bin";
    executable(theirs / "TXEDIT");
    executable(mine / "txedit");
    for (const fs::path& p : {theirs, theirs / "TXEDIT"}) {
        ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
    }
    const fs::path text = "/srv/bbs/BULL.TXT";
    // In the BBS user's current folder: PATH's editor, not the planted one.
    EXPECT_EQ(platform::editorCommandLine("TXEDIT.EXE /E", text, platform::DosFs(theirs),
                                          {mine.string(), "", ""}),
              "'" + (mine / "txedit").string() + "' /E '/srv/bbs/BULL.TXT'");
    // Found in the BBS user's folder on PATH, or named there: refused with the reason.
    for (const std::string& setting : {std::string("TXEDIT"), (theirs / "TXEDIT").string()}) {
        try {
            (void)platform::editorCommandLine(setting, text, platform::DosFs(dir.path()),
                                              {theirs.string(), "", ""});
            ADD_FAILURE() << setting << " was started";
        } catch (const platform::DosError& e) {
            EXPECT_EQ(e.code(), 75);
            EXPECT_NE(e.words().find("user nobody"), std::string::npos) << e.words();
            EXPECT_NE(e.words().find("starts a program only when"), std::string::npos);
        }
    }
}

} // namespace
