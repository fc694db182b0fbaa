// placard's full-screen program in a private folder that holds the settings, the texts and a
// display file, driven by a key script; and the same folder for `placard generate`.
#pragma once

#include "placard/settings/settings_files.h"
#include "placard/shell/shell.h"
#include "platform/child_program.h"
#include "tests/placard/sysop_folder.h"
#include "tests/support/headless_session.h"
#include "tests/support/run_program.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

namespace generation_screens {

using sysop_folder::kDisplay;
using sysop_folder::prepareFolder;
using testing_support::ActingBackend;
using testing_support::crlfJoin;
using testing_support::kDismiss;
using testing_support::readFile;
using testing_support::writeFile;

// From the main menu on Config to Generate, and to Bulletin.
inline constexpr std::string_view kGenerate = "{Right*4}{Enter}";
inline constexpr std::string_view kBulletin = "{Right*3}{Enter}";

inline std::map<std::string, std::string> settingsFiles(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    for (placard::SettingsFile f : placard::kAllSettingsFiles) {
        files[placard::fileName(f)] = readFile(dir / placard::fileName(f));
    }
    return files;
}

// `placard generate` with `args` in `dir`; its exit status.
inline int placardGenerate(const std::filesystem::path& dir, const std::string& args) {
    return testing_support::runPlacard(dir, "generate " + args).status;
}

class SessionTest : public testing_support::HeadlessSession {
protected:
    SessionTest() {
        ctx.tk.pc.animateWindows = false;
        screen.keepFrames = true;
        prepareFolder(dir.path());
    }

    // Runs the program from start-up on the keys; they run out inside it.
    void run(std::string_view keys) {
        screen.type(std::string(kDismiss) + std::string(keys));
        EXPECT_THROW(placard::shell::runPlacard(ctx), platform::InputClosed);
    }

    platform::RecordingChildProgram children;
    placard::shell::ShellContext ctx{screen, children, platform::DosFs(dir.path())};
};

} // namespace generation_screens
