// Every Y/N question of placard's screens answered Y, y, N, Enter and Esc: only Y means yes,
// Enter takes the question's default, and Esc (which empties the field) is never a yes.
#include "tests/placard/shell/session_fixture.h"

#include <functional>

namespace generation_screens {
namespace {

namespace fs = std::filesystem;

struct Question {
    const char* name;
    std::string reach;  // from the main menu on Config to the question
    bool enterIsYes;    // what the default answer means
    std::string yesKey; // what the screen shows after a yes, or "" to tell by file
};

const std::string kToBuiltIn = std::string(kGenerate) + "c:\\text{Enter}{Enter}{Enter}{Enter}";

const Question kQuestions[] = {
    {"Generate Bulletin Now?", std::string(kBulletin) + "{CtrlEnd}c:\\text\\bull.txt{Enter}", false,
     "[ Information ]"},
    {"Accept These?", "{Enter}{Enter}{Enter}{CtrlEnd}Harbour BBS{Enter*5}", true, ""},
    {"Save 'em?", "{Enter}{Enter}{Down*2}{Enter}{CtrlEnd}abc{Enter*20}", true, ""},
    {"Make Changes? (banner)", kToBuiltIn + "{Enter}", false, "[ Enter Your Banner ]"},
    {"Make Changes? (footer)", kToBuiltIn + "{Enter}{Enter}", false, "[ Enter Your Footer ]"},
};

struct Answer {
    const char* keys;
    const char* name;
};
constexpr Answer kAnswers[] = {{"Y{Enter}", "Y"},
                               {"y{Enter}", "y"},
                               {"N{Enter}", "N"},
                               {"{Enter}", "Enter"},
                               {"{Esc}", "Esc"}};

// The program in a folder of its own from start-up on the keys, until they run out after a
// picture is taken; what it showed then and the settings files it left.
struct Outcome {
    std::string screen;
    std::map<std::string, std::string> files;
};
Outcome runOnce(const std::string& keys) {
    testing_support::TempDir dir;
    prepareFolder(dir.path());
    const fs::path editor = dir / "txedit";
    writeFile(editor, "#!/bin/sh\nexit 0\n");
    fs::permissions(editor, fs::perms::owner_all);
    ActingBackend screen;
    platform::RecordingChildProgram children;
    placard::shell::ShellContext ctx{screen, children, platform::DosFs(dir.path())};
    ctx.tk.pc.animateWindows = false;
    screen.type(std::string(kDismiss) + keys + "{F10}");
    EXPECT_THROW(placard::shell::runPlacard(ctx), platform::InputClosed);
    Outcome out;
    for (std::size_t row = 1; !screen.snapshots.empty() && row <= 25; ++row) {
        out.screen += screen.snap(screen.snapshots.size() - 1, static_cast<int>(row)) + "\n";
    }
    out.files = settingsFiles(dir.path());
    return out;
}

TEST(YesNoQuestions, OnlyYIsYesAndEscIsNo) {
    const std::map<std::string, std::string> untouched = [] {
        testing_support::TempDir dir;
        prepareFolder(dir.path());
        return settingsFiles(dir.path());
    }();
    for (const Question& q : kQuestions) {
        for (const Answer& a : kAnswers) {
            const std::string what = std::string(q.name) + " answered " + a.name;
            const Outcome o = runOnce(q.reach + a.keys);
            const bool wantYes = a.name == std::string("Enter")
                                     ? q.enterIsYes
                                     : (a.name[0] == 'Y' || a.name[0] == 'y');
            if (!std::string(q.yesKey).empty()) {
                EXPECT_EQ(o.screen.find(q.yesKey) != std::string::npos, wantYes) << what << "\n"
                                                                                 << o.screen;
            } else {
                // The two forms write their file on a yes only; a no leaves it as it was
                // (the BBS form then asks again).
                EXPECT_EQ(o.files != untouched, wantYes) << what;
            }
        }
    }
}

} // namespace
} // namespace generation_screens
