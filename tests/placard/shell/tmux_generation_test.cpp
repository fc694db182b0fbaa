// placard on a real terminal as a new user meets it: a generation picked from the listing,
// then the bulletin shown as callers see it; and the Bulletin command with the user's editor.
#include "tests/support/run_program.h"
#include "tests/support/test_support.h"
#include "tests/support/tmux_driver.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testing_support::crlfJoin;
using testing_support::readFile;
using testing_support::shellQuoted;
using testing_support::TempDir;
using testing_support::TmuxPane;
using testing_support::writeFile;

// Each test gets a fresh fixture and so a folder of its own, which serves as the pane's working
// directory and as the C: drive the screens name: c:\text typed there is dir/TEXT here.
class PlacardPane : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so no folders are
        // made and no pane is started.
        if (!testing_support::tmuxInstalled()) {
            GTEST_SKIP() << "tmux is not installed";
        }
        fs::create_directories(dir / "TEXT");
        fs::create_directories(dir / "WC30" / "BULL");
    }
    // placard without arguments, windows shown at once, in the test's folder.
    std::string placard(const std::string& env = "") const {
        // env wants its options before the assignments, so the caller's part stands first: "-u
        // VISUAL EDITOR=..." works only ahead of PLACARD_ANIMATION=off.
        return "env " + env + " PLACARD_ANIMATION=off " + shellQuoted(PLACARD_PATH);
    }
    // Past the opening windows to the main menu.
    static void toMenu(const TmuxPane& t) {
        ASSERT_TRUE(t.waitForText("Placard! v2.2")) << t.text();
        t.keys("x");
        // This is the hint line of Config, so every test starts from that item and can count its
        // Right keys from there: three to Bulletin, four to the generation.
        ASSERT_TRUE(t.waitForText("Configure Menu, DOS Shell")) << t.text();
    }
    static void quit(const TmuxPane& t) {
        t.keys("Escape");
        ASSERT_TRUE(t.waitForText("Quit? (Y/N/Esc)")) << t.text();
        t.keys("Y");
        ASSERT_TRUE(t.waitForExit()) << t.text();
        EXPECT_EQ(t.exitLine(), "rc=0");
    }

    TempDir dir;
};

TEST_F(PlacardPane, ANewUserGeneratesFromThePickerAndShowsTheResult) {
    writeFile(dir / "TEXT" / "Long Name Bulletin.txt", crlfJoin({"Hello from the picker!"}));
    writeFile(dir / "TEXT" / "notes.txt", crlfJoin({"Not this one"}));
    {
        // The block ends the pane before the folder is copied below; by then quit() has seen the
        // program exit, so its files no longer change.
        TmuxPane t(placard(), {.workDir = dir.path().string()});
        toMenu(t);
        t.keys("Right Right Right Right Enter");
        ASSERT_TRUE(t.waitForText("Enter Search Path to Text Files")) << t.text();
        t.typed("c:\\text");
        t.keys("Enter");
        // The typed path is in small letters, so the capitals show that placard has taken it, not
        // merely echoed the keys.
        ASSERT_TRUE(t.waitForText("C:\\TEXT\\")) << t.text();
        t.keys("Enter"); // an empty file name: pick from the list
        // The listing shows a DOS alias in small letters: "Long Name Bulletin" without its blanks,
        // cut to six letters, gives longna, then ~1.
        ASSERT_TRUE(t.waitForText("longna~1.txt")) << t.text();
        EXPECT_NE(t.text().find("notes.txt"), std::string::npos) << t.text();
        t.keys("Enter");
        ASSERT_TRUE(t.waitForText("Internal Styles")) << t.text();
        t.keys("Enter");
        ASSERT_TRUE(t.waitForText("Bulletin Path\\Filename to Generate Info")) << t.text();
        t.keys("Enter");
        ASSERT_TRUE(t.waitForText("Change your existing Banner?")) << t.text();
        t.keys("Enter");
        ASSERT_TRUE(t.waitForText("Change your existing Footer?")) << t.text();
        t.keys("Enter");
        ASSERT_TRUE(t.waitForText("Block       -79")) << t.text();
        // The bar opens on Block, and four steps down reach Single, the style the command line
        // below names.
        t.keys("Down Down Down Down Enter"); // Single
        ASSERT_TRUE(t.waitForText("Overwrite Old Bulletin")) << t.text();
        t.keys("Enter");
        ASSERT_TRUE(t.waitForText("TITLE FRAME")) << t.text();
        t.keys("Down Enter"); // Single Box
        // The file can appear while the menu is still up. Waiting for the menu to go as well keeps
        // quit's Escape from landing in it.
        ASSERT_TRUE(t.waitFor([&] { return fs::exists(dir / "WC30" / "BULL" / "BULL#.BBS"); }));
        ASSERT_TRUE(t.waitFor([&] { return t.text().find("TITLE FRAME") == std::string::npos; }));
        quit(t);
    }

    // The same bulletin as placard generate writes it, the text named by its alias.
    TempDir cli;
    fs::copy(dir.path(), cli.path(), fs::copy_options::recursive);
    // The copy brings the screens' bulletin along. Without its removal a command that wrote
    // nothing would still pass the comparison.
    fs::remove(cli / "WC30" / "BULL" / "BULL#.BBS");
    ASSERT_EQ(testing_support::runPlacard(
                  cli.path(), "generate --text 'TEXT\\LONGNA~1.TXT' --style single --title-frame 2")
                  .status,
              0);
    EXPECT_EQ(readFile(dir / "WC30" / "BULL" / "BULL#.BBS"),
              readFile(cli / "WC30" / "BULL" / "BULL#.BBS"));

    TmuxPane show(shellQuoted(PLACARD_PATH) + " show 'WC30/BULL/BULL#.BBS'",
                  {.workDir = dir.path().string()});
    ASSERT_TRUE(show.waitForText("Hello from the picker!")) << show.text();
    // The corner and line are looked for as UTF-8, the form in which the terminal gets the frame.
    EXPECT_NE(show.text().find("\xE2\x94\x8C\xE2\x94\x80"), std::string::npos) << show.text(); // ┌─
    show.keys("Enter");
    EXPECT_TRUE(show.waitForExit()) << show.text();
}

TEST_F(PlacardPane, BulletinRunsTheUsersEditorThenAsksToGenerate) {
    writeFile(dir / "TEXT" / "NEWS.TXT", crlfJoin({"First line"}));
    // The script appends to the path it is given, so the text changes only if placard turns
    // text\news.txt into the real TEXT/NEWS.TXT.
    writeFile(dir / "append.sh", "#!/bin/sh\nprintf 'Added by the editor\\r\\n' >> \"$1\"\n");
    fs::permissions(dir / "append.sh", fs::perms::owner_all);
    // VISUAL is unset so that one from the tester's own environment cannot decide which editor
    // runs.
    TmuxPane t(placard("-u VISUAL EDITOR=" + shellQuoted((dir / "append.sh").string())),
               {.workDir = dir.path().string()});
    toMenu(t);
    t.keys("Right Right Right Enter");
    ASSERT_TRUE(t.waitForText("Enter Path\\Filename to Edit/Create")) << t.text();
    t.typed("text\\news.txt");
    t.keys("Enter");
    ASSERT_TRUE(t.waitForText("Generate Bulletin Now? [Y/N]: ")) << t.text();
    // The question comes after the editor has returned, so the file can be read at once.
    EXPECT_EQ(readFile(dir / "TEXT" / "NEWS.TXT"), crlfJoin({"First line", "Added by the editor"}));
    // The main screen stands again behind the question.
    EXPECT_NE(t.text().find("F1 = Help"), std::string::npos) << t.text();
    EXPECT_NE(t.text().find("Bulletin"), std::string::npos) << t.text();
    // Enter takes the default N, so no generation follows and the question just goes away.
    t.keys("Enter");
    ASSERT_TRUE(
        t.waitFor([&] { return t.text().find("Generate Bulletin Now?") == std::string::npos; }));
    quit(t);
}

} // namespace

namespace {

// A text saved by a modern editor: the screens' Generate reads it as UTF-8, into CP437.
TEST_F(PlacardPane, GenerateReadsAUtf8TextAsSuch) {
    // é and ë take two bytes each and € three. Taken byte by byte as CP437, é alone would fill two
    // columns and the line would not match.
    writeFile(dir / "TEXT" / "NEWS.TXT", crlfJoin({"D\xC3\xA9mos Zo\xC3\xAB 5\xE2\x82\xAC"}));
    TmuxPane t(placard(), {.workDir = dir.path().string()});
    toMenu(t);
    t.keys("Right Right Right Right Enter");
    ASSERT_TRUE(t.waitForText("Enter Search Path to Text Files")) << t.text();
    t.typed("c:\\text");
    t.keys("Enter");
    ASSERT_TRUE(t.waitForText("C:\\TEXT\\")) << t.text();
    // The empty name opens the list, where NEWS.TXT is the sole file, so the next Enter can pick
    // nothing else.
    t.keys("Enter");
    ASSERT_TRUE(t.waitForText("news.txt")) << t.text();
    t.keys("Enter");
    ASSERT_TRUE(t.waitForText("Internal Styles")) << t.text();
    t.keys("Enter");
    ASSERT_TRUE(t.waitForText("Bulletin Path\\Filename to Generate Info")) << t.text();
    t.keys("Enter");
    ASSERT_TRUE(t.waitForText("Change your existing Banner?")) << t.text();
    t.keys("Enter");
    ASSERT_TRUE(t.waitForText("Change your existing Footer?")) << t.text();
    t.keys("Enter");
    ASSERT_TRUE(t.waitForText("Block       -79")) << t.text();
    t.keys("Enter");
    ASSERT_TRUE(t.waitForText("Overwrite Old Bulletin")) << t.text();
    t.keys("Enter");
    ASSERT_TRUE(t.waitForText("TITLE FRAME")) << t.text();
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor([&] { return fs::exists(dir / "WC30" / "BULL" / "BULL#.BBS"); }));
    ASSERT_TRUE(t.waitFor([&] { return t.text().find("TITLE FRAME") == std::string::npos; }));
    quit(t);
    // Block frames the line at 79 columns in the Bulletin colour: é 130, ë 137, € has none.
    const std::string line = "D\x82mos Zo\x89 5?";
    // The line is 12 bytes in CP437, so 67 blanks fill it to 79; the colour codes around it take
    // no columns and are not counted.
    EXPECT_NE(readFile(dir / "WC30" / "BULL" / "BULL#.BBS")
                  .find("@0E@" + line + std::string(79 - line.size(), ' ') + "@0F@\r\n"),
              std::string::npos);
}

} // namespace
