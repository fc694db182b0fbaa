/*
 * Plays keystrokes through the placard shell and compares the display file it leaves with the one
 * placard generate writes from the same choices. A table row gives the keys, the matching
 * arguments and the progress text. Each row gets two folders prepared alike, one for the shell and
 * one for the command. Where a row has no arguments the second folder stays as prepared, so the
 * same comparison proves that a cancelled session wrote nothing. The shell has no quit key here:
 * it ends by throwing InputClosed once the keys run out.
 */
#include "tests/generation_screens/session_fixture.h"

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
    // Left null for cancelled sessions, which also turns off frame keeping and the search for the
    // text.
    const char* progress = nullptr;
};

TEST_F(SessionTest, GenerationsWriteWhatPlacardGenerateWritesAndEscWritesNothing) {
    const std::string internal = std::string(kGenerate) + kPickBull + "{Enter}" + kNoChanges;
    const std::string external = std::string(kGenerate) + kPickBull + "{Down}{Enter}" + kNoChanges;
    // List choices start at entry 1, so "{Down*4}{Enter}" takes the fifth style, single, and
    // "{Down}{Enter}" at the title question takes frame 2. The added sessions stop after the mode,
    // with no title frame to choose. Esc at the title frame does not cancel: it generates with
    // title frame 5.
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
        testing_support::TempDir session;
        testing_support::TempDir cli;
        prepareFolder(session.path());
        prepareFolder(cli.path());
        // Taken before the shell runs, since a generation must leave the settings files as they
        // were.
        const auto settingsBefore = settingsFiles(session.path());

        ActingBackend keys;
        platform::RecordingChildProgram none;
        placard::shell::ShellContext program{keys, none, platform::DosFs(session.path())};
        program.tk.pc.animateWindows = false;
        keys.keepFrames = s.progress != nullptr;
        keys.type(std::string(kDismiss) + s.keys);
        EXPECT_THROW(placard::shell::runPlacard(program), platform::InputClosed);

        if (s.cliArgs != nullptr) {
            ASSERT_EQ(placardGenerate(cli.path(), s.cliArgs), 0);
        }
        EXPECT_EQ(readFile(session.path() / kDisplay), readFile(cli.path() / kDisplay));
        EXPECT_EQ(settingsFiles(session.path()), settingsBefore);
        // Back at the main menu: the keys ran out there, not inside a dialogue.
        EXPECT_EQ(keys.bytes(2, 60, 8), "GENERATE") << keys.text(2);
        if (s.progress != nullptr) {
            bool seen = false;
            // The progress text is gone from the screen by the end, so it is sought in the kept
            // frames, in zero-based row 5: cells 400 to 479.
            for (const platform::CellGrid& f : keys.frames()) {
                std::string row;
                for (int c = 0; c < 80; ++c) {
                    row.push_back(static_cast<char>(f[static_cast<std::size_t>(5 * 80 + c)].ch));
                }
                seen = seen || row.find(s.progress) != std::string::npos;
            }
            EXPECT_TRUE(seen) << s.progress;
        }
    }
}

} // namespace
} // namespace generation_screens
