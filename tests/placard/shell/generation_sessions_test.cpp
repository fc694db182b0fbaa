/*
 * Types whole key scripts into the program's screens in a temporary folder and checks the files,
 * the screen and the remembered answers that result. Where a bulletin should be written, several
 * tests make the same choices through placardGenerate and use its display file as the reference.
 * The scripts are joined from shared key strings in the order of the questions, so a new or moved
 * question shifts the keys behind it. {F10} marks a point for a snapshot or, through onF10, for a
 * change to the folder between two keys.
 */
#include "tests/placard/shell/session_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace generation_screens {
namespace {

using testing_support::ch;
using testing_support::sp;

// The chooser on C:\TEXT with every file listed, Enter on the first one (bull.txt).
const std::string kPickBull = "c:\\text{Enter}{Enter}{Enter}";
// Enter at the display path and at both "Make Changes?" questions.
const std::string kNoChanges = "{Enter}{Enter}{Enter}";

struct Session {
    const char* name;
    std::string keys;    // after the opening windows
    const char* cliArgs; // the same choices for placard generate; nullptr: nothing is written
    // Looked for in the sixth screen row while the generation runs; null for the sessions that
    // write nothing, which then keep no frames.
    const char* progress = nullptr;
};

TEST_F(SessionTest, GenerationsWriteWhatPlacardGenerateWritesAndEscWritesNothing) {
    const std::string internal = std::string(kGenerate) + kPickBull + "{Enter}" + kNoChanges;
    const std::string external = std::string(kGenerate) + kPickBull + "{Down}{Enter}" + kNoChanges;
    // Downs count from a menu's first item: {Down*4} reaches the fifth style, single, and {Down*8}
    // the ninth, herald. At the mode menu {Enter} replaces and {Down}{Enter} adds, with no title
    // frame question after it. At the title frame menu {Up} from the first item wraps round to the
    // seventh, and Esc does not cancel but gives frame 5.
    const Session sessions[] = {
        {"built-in, new, Single Box", internal + "{Down*4}{Enter}{Enter}{Down}{Enter}",
         "--text TEXT/BULL.TXT --style single --title-frame 2", "Generating NEW Bulletin!"},
        {"built-in, added", internal + "{Down*8}{Enter}{Down}{Enter}",
         "--text TEXT/BULL.TXT --style herald --add", "Updating Bulletin!"},
        {"built-in, title frame from Esc", internal + "{Enter}{Enter}{Esc}",
         "--text TEXT/BULL.TXT --style block --title-frame 5", "Generating NEW Bulletin!"},
        {"external, new, no title frame", external + "{Enter}{Enter}{Up}{Enter}",
         "--text TEXT/BULL.TXT --external TWOFR --title-frame 7", "Generating NEW Bulletin!"},
        {"external, added", external + "{Enter}{Down}{Enter}",
         "--text TEXT/BULL.TXT --external TWOFR --add", "Updating Bulletin!"},
        {"Esc at the style kind", std::string(kGenerate) + kPickBull + "{Esc}", nullptr},
        {"Esc at the built-in style", internal + "{Esc}", nullptr},
        {"Esc at the built-in mode", internal + "{Enter}{Esc}", nullptr},
        {"Esc at the external style", external + "{Esc}", nullptr},
        {"an empty slot", external + "{Down}{Enter}", nullptr},
        {"Esc at the external mode", external + "{Enter}{Esc}", nullptr},
    };
    for (const Session& s : sessions) {
        SCOPED_TRACE(s.name);
        // Fresh folders for each row, since a bulletin left by one session would change what the
        // next one adds to.
        testing_support::TempDir session;
        testing_support::TempDir cli;
        prepareFolder(session.path());
        prepareFolder(cli.path());
        const auto settingsBefore = settingsFiles(session.path());

        ActingBackend keys;
        platform::RecordingChildProgram none;
        placard::shell::ShellContext program{keys, none, platform::DosFs(session.path())};
        program.tk.pc.animateWindows = false;
        // Set before the keys run: the main menu is back by the end, so only kept frames can still
        // show the progress.
        keys.keepFrames = s.progress != nullptr;
        keys.type(std::string(kDismiss) + s.keys);
        // Running out of keys is the expected end of a script, for finished and cancelled sessions
        // alike.
        EXPECT_THROW(placard::shell::runPlacard(program), platform::InputClosed);

        // For a cancelled session the cli folder stays as prepared, so the comparison below then
        // proves that the old bulletin was not touched.
        if (s.cliArgs != nullptr) {
            ASSERT_EQ(placardGenerate(cli.path(), s.cliArgs), 0);
        }
        EXPECT_EQ(readFile(session.path() / kDisplay), readFile(cli.path() / kDisplay));
        EXPECT_EQ(settingsFiles(session.path()), settingsBefore);
        // Back at the main menu: the keys ran out there, not inside a dialogue.
        EXPECT_EQ(keys.bytes(2, 60, 8), "GENERATE") << keys.text(2);
        if (s.progress != nullptr) {
            bool seen = false;
            for (const platform::CellGrid& f : keys.frames()) {
                std::string row;
                // Cells count from 0 with 80 to a row, so this walks cells 400 to 479, screen row
                // 6.
                for (int c = 0; c < 80; ++c) {
                    row.push_back(static_cast<char>(f[static_cast<std::size_t>(5 * 80 + c)].ch));
                }
                seen = seen || row.find(s.progress) != std::string::npos;
            }
            EXPECT_TRUE(seen) << s.progress;
        }
    }
}

// The screens' Add goes where callers see it too: before a Ctrl-Z, after an ended last line.
TEST_F(SessionTest, AnAdditionFollowsTheTextCallersSee) {
    testing_support::TempDir cli;
    prepareFolder(cli.path());
    ASSERT_EQ(placardGenerate(cli.path(), "--text TEXT/BULL.TXT --style herald --add"), 0);
    const std::string expected = readFile(cli / kDisplay);
    ASSERT_EQ(expected.rfind("last week's bulletin\r\n\r\n", 0), 0U);
    const std::string keys = std::string(kGenerate) + kPickBull + "{Enter}" + kNoChanges +
                             "{Down*8}{Enter}{Down}{Enter}";
    // Both variants must end as the reference did: the first loses its Ctrl-Z before the addition,
    // the second gains the line end it lacks. The file is written anew each time because the run
    // before has added to it.
    for (const char* old : {"last week's bulletin\r\n\x1A", "last week's bulletin"}) {
        writeFile(dir / kDisplay, old);
        run(keys);
        EXPECT_EQ(file(kDisplay), expected) << old;
    }
}

// The same bulletin again leaves the file alone, its date too, and the screen says so.
TEST_F(SessionTest, AnUnchangedBulletinIsLeftAloneAndSaidSo) {
    ASSERT_EQ(placardGenerate(dir.path(), "--text TEXT/BULL.TXT --style single --title-frame 2"),
              0);
    const std::filesystem::path display = dir / kDisplay;
    // Access and modification time, both far in the past, so that a rewrite shows however coarse
    // the file system's clock is.
    const timespec longAgo[2] = {{946684800, 0}, {946684800, 0}}; // 2000-01-01
    ASSERT_EQ(::utimensat(AT_FDCWD, display.c_str(), longAgo, 0), 0);
    struct stat before {};
    ASSERT_EQ(::stat(display.c_str(), &before), 0);
    run(std::string(kGenerate) + kPickBull + "{Enter}" + kNoChanges +
        "{Down*4}{Enter}{Enter}{Down}{Enter}");
    EXPECT_NE(screen.text(11).find("BULLETIN UNCHANGED!"), std::string::npos) << screen.text(11);
    EXPECT_NE(screen.text(13).find("[ Press Esc ]"), std::string::npos) << screen.text(13);
    struct stat after {};
    ASSERT_EQ(::stat(display.c_str(), &after), 0);
    // A new file renamed over the old one would change the inode, a write in place the
    // modification time; both must stay.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
}

// The row as a text of CP437 bytes.
std::string row(const platform::HeadlessBackend& s, int r) {
    return s.bytes(r, 1, 80);
}

TEST_F(SessionTest, ATextThatVanishedAfterThePickIsFileNotFoundAndChangesNoFile) {
    const auto before = settingsFiles(dir.path());
    // Runs when the script reaches {F10}, between the pick and the style questions: the chooser
    // has listed the file, and the generation then finds it gone.
    screen.onF10 = [this] { std::filesystem::remove(dir / "TEXT" / "BULL.TXT"); };
    run(std::string(kGenerate) + kPickBull + "{F10}{Enter}" + kNoChanges + "{Enter}{Enter}{Enter}");
    // The error window's third line, waiting for Esc.
    EXPECT_NE(row(screen, 13).find("FILE NOT FOUND!"), std::string::npos) << screen.text(13);
    EXPECT_EQ(file(kDisplay), "last week's bulletin\r\n");
    EXPECT_EQ(settingsFiles(dir.path()), before);
}

TEST_F(SessionTest, AMissingDisplayFolderIsPathNotFound) {
    const auto before = settingsFiles(dir.path());
    run(std::string(kGenerate) + kPickBull +
        "{Enter}{CtrlEnd}\\NOPE\\BULL.BBS{Enter}{Enter}{Enter}" + "{Enter}{Enter}{Enter}");
    EXPECT_NE(row(screen, 13).find("PATH -or- PATH\\FILE NOT FOUND!"), std::string::npos)
        << screen.text(13);
    // A missing folder in the typed path is not created on the way to the failure.
    EXPECT_FALSE(std::filesystem::exists(dir / "NOPE"));
    EXPECT_EQ(settingsFiles(dir.path()), before);
}

TEST_F(SessionTest, ThePathTypedAtTheDialogueIsForThisRunOnly) {
    const auto before = settingsFiles(dir.path());
    run(std::string(kGenerate) + kPickBull +
        "{Enter}{CtrlEnd}wc30\\bull\\bull2.bbs{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}");
    EXPECT_EQ(file(kDisplay), "last week's bulletin\r\n");
    ASSERT_TRUE(std::filesystem::exists(dir / "WC30" / "BULL" / "BULL2.BBS"));
    EXPECT_EQ(file("WC30/BULL/BULL2.BBS").substr(0, 7), "@CLS@\r\n");
    EXPECT_EQ(settingsFiles(dir.path()), before);
    EXPECT_EQ(ctx.settings.outputPath, "WC30\\BULL\\BULL2.BBS"); // offered again next time
}

TEST_F(SessionTest, ANewBannerFromTheDialogueIsTheOneGenerated) {
    testing_support::TempDir cli;
    prepareFolder(cli.path());
    // The second {Enter} accepts the display path, Y opens the banner for typing, and the {Enter}
    // after the new text declines the footer change, so the footer line saved below is still the
    // old one.
    run(std::string(kGenerate) + kPickBull + "{Enter}{Enter}Y{Enter}Fresh News{Enter}{Enter}" +
        "{Down*4}{Enter}{Enter}{Down}{Enter}");
    EXPECT_EQ(file("PLACARD.CFN"), crlfJoin({"Fresh News", "Call again soon"}));
    // The command line takes its banner from its own folder, so it needs the saved file before the
    // two bulletins can match.
    writeFile(cli / "PLACARD.CFN", file("PLACARD.CFN"));
    ASSERT_EQ(placardGenerate(cli.path(), "--text TEXT/BULL.TXT --style 5 --title-frame 2"), 0);
    EXPECT_EQ(file(kDisplay), readFile(cli / kDisplay));
}

TEST_F(SessionTest, NoMatchingFileShowsNoFileAndGeneratingItIsFileNotFound) {
    // The mask matches nothing: {Enter} on the placeholder is refused with a tone, while {Esc}
    // leaves the picker with the placeholder as the chosen name and the questions go on. The
    // failure comes only after the last of them.
    run(std::string(kGenerate) + "c:\\text{Enter}*.DOC{Enter}{F10}{Enter}{Esc}{Enter}" +
        kNoChanges + "{Enter}{Enter}{Enter}");
    ASSERT_EQ(screen.snapshots.size(), 1U);
    EXPECT_EQ(screen.snap(0, 6, 8, 12), "<No file>   ");
    EXPECT_NE(std::find(screen.tones().begin(), screen.tones().end(),
                        platform::HeadlessBackend::Tone{800, 4.5}),
              screen.tones().end()); // Enter refused
    // The placeholder is kept with its padding: 9 characters and 3 blanks, the 12 columns of a
    // picker entry.
    EXPECT_EQ(ctx.text.textFile, "C:\\TEXT\\<No file>   ");
    EXPECT_NE(row(screen, 13).find("FILE NOT FOUND!"), std::string::npos) << screen.text(13);
}

TEST_F(SessionTest, TheChooserCleansThePathAndOffersItsAnswersAgain) {
    // The snapshots are, in order, the refusal of an empty path, the accepted path, the picker,
    // and the path question of a second Generate, reached after {Esc} at the style kind has given
    // up the first.
    run(std::string(kGenerate) + "{Enter}{F10}{Esc}c:\\text  {Enter}{F10}.{Enter}{F10}" +
        "{Down}{Enter}{Esc}{Enter}{F10}");
    ASSERT_EQ(screen.snapshots.size(), 4U);
    EXPECT_NE(screen.snap(0, 11).find("PATH MUST BE ENTERED!"), std::string::npos);
    EXPECT_NE(screen.snap(0, 13).find("[ Press Esc ]"), std::string::npos);

    // The typed folder comes back without its two trailing blanks, in capitals and closed with a
    // backslash.
    EXPECT_EQ(screen.snap(1, 11, 6, 18), "Path....: C:\\TEXT\\");
    EXPECT_EQ(screen.snap(1, 12, 6, 10), "Filename: ");
    EXPECT_NE(screen.snap(1, 1).find("[ Information ]"), std::string::npos);
    EXPECT_NE(
        screen.snap(1, 2).find("Placard needs to know the PATH to the text files you will be"),
        std::string::npos);
    EXPECT_NE(screen.snap(1, 13).find("[ Filename has WILDCARD Support - Press <Enter> for *.* ]"),
              std::string::npos);

    // A "." mask lists everything; the picker and its hint stand beside each other.
    EXPECT_EQ(screen.snap(2, 6, 8, 12), "bull.txt    ");
    EXPECT_EQ(screen.snap(2, 7, 8, 12), "other.txt   ");
    EXPECT_NE(screen.snap(2, 6).find(ch(17) + ch(217) + " selects, Esc to exit."),
              std::string::npos);
    EXPECT_NE(screen.snap(2, 7).find("Use " + ch(24) + ch(25) + ", PgUp or PgDn to navigate."),
              std::string::npos);

    // The next Generate (the menu stays on it) offers the folder of this one.
    EXPECT_EQ(ctx.text.textFile, "C:\\TEXT\\other.txt   ");
    EXPECT_EQ(screen.snap(3, 11, 16, 8), "C:\\TEXT\\");
    EXPECT_EQ(ctx.text.fileMask, "*.*");
}

TEST_F(SessionTest, TheMenusOfAGenerationAndTheirTitles) {
    run(std::string(kGenerate) + kPickBull + "{Enter}" + kNoChanges + "{Enter}{F10}{Enter}{F10}");
    ASSERT_EQ(screen.snapshots.size(), 2U);
    // Built-in: the mode menu keeps "[ STYLE ]".
    EXPECT_NE(screen.snap(0, 3).find("[ STYLE ]"), std::string::npos) << screen.snap(0, 3);
    // Items are centred between columns 48 and 76: from column 62 - length / 2.
    EXPECT_EQ(screen.snap(0, 4, 50, 25), "Overwrite Old Bulletin   ");
    // Both items are padded to 25 characters, and 62 - 25 / 2 in whole numbers is 50.
    EXPECT_EQ(screen.snap(0, 5, 50, 25), "Add to Current Bulletin  ");
    EXPECT_NE(screen.snap(1, 3).find("TITLE FRAME"), std::string::npos) << screen.snap(1, 3);
    EXPECT_EQ(screen.snap(1, 8, 56, 13), ch(176) + sp(6) + "Box   ");
    EXPECT_EQ(screen.snap(1, 9, 56, 13), ch(17) + ch(205) + ch(16) + sp(4) + "Box   ");
    // The first item stands in row 4, so row 10 is the seventh, the same 7 that --title-frame
    // takes for no frame.
    EXPECT_EQ(screen.snap(1, 10, 56, 13), "None         ");
}

TEST_F(SessionTest, TheExternalStyleMenuListsTheSlotsAndItsModeMenuIsTitledSelect) {
    run(std::string(kGenerate) + kPickBull + "{Down}{Enter}" + kNoChanges + "{F10}{Enter}{F10}");
    ASSERT_EQ(screen.snapshots.size(), 2U);
    // Items are centred between columns 48 and 76: from column 62 - length / 2.
    EXPECT_EQ(screen.snap(0, 4, 60, 5), "TWOFR");
    // Six characters start at 62 - 3 = 59, while the five of TWOFR start at 62 - 2 = 60.
    EXPECT_EQ(screen.snap(0, 5, 59, 6), "<NULL>");
    EXPECT_EQ(screen.snap(0, 23, 59, 6), "<NULL>");
    // Where char is signed the snapshot holds this byte as a negative value, which a bare 212
    // would never equal; the cast gives both sides the same type.
    EXPECT_EQ(screen.snap(0, 24, 48, 28)[0], static_cast<char>(212)); // 22 rows: 3 to 24
    EXPECT_NE(screen.snap(1, 3).find("SELECT"), std::string::npos) << screen.snap(1, 3);
    // Without padding the items have 22 and 23 characters, and both start at 62 - 11 = 51, one
    // column to the right of the padded ones in the built-in menu.
    EXPECT_EQ(screen.snap(1, 4, 51, 22), "Overwrite Old Bulletin");
    EXPECT_EQ(screen.snap(1, 5, 51, 23), "Add to Current Bulletin");
}

} // namespace
} // namespace generation_screens
