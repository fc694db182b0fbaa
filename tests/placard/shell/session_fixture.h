// placard's full-screen program in a private folder that holds the settings, the texts and a
// display file, driven by a key script; and the same folder for `placard generate`.
#pragma once

#include "placard/settings/settings_files.h"
#include "placard/shell/shell.h"
#include "platform/child_program.h"
#include "tests/support/headless_session.h"
#include "tests/support/run_program.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

namespace generation_screens {

using testing_support::ActingBackend;
using testing_support::crlfJoin;
using testing_support::kDismiss;
using testing_support::readFile;
using testing_support::writeFile;

// From the main menu on Config to Generate, and to Bulletin.
inline constexpr std::string_view kGenerate = "{Right*4}{Enter}";
inline constexpr std::string_view kBulletin = "{Right*3}{Enter}";

inline const char* const kDisplay = "WC30/BULL/BULL#.BBS";

// The folder as a SysOp has it: the five settings files (BBS "The Lighthouse BBS", banner
// "Hot Off The Keyboard!", footer "Call again soon"), two texts, a two-frame style in slot 1 of
// the style list, and last week's bulletin at the default display path.
inline void prepareFolder(const std::filesystem::path& dir) {
    using placard::SettingsFile;
    std::filesystem::create_directories(dir / "TEXT");
    std::filesystem::create_directories(dir / "WC30" / "BULL");
    writeFile(dir / "PLACARD.CFG",
              crlfJoin({"The Lighthouse BBS", "Ann", "\\WC30\\BULL\\BULL#.BBS", "2", "Y"}));
    std::string styles = "\"TWOFR\"\r\n";
    for (int i = 1; i < 20; ++i) {
        styles += "\"<NULL>\"\r\n";
    }
    writeFile(dir / "PCSTYLE.CFG", styles);
    writeFile(dir / "PCEDITOR.CFG", placard::defaultFileContent(SettingsFile::Editor));
    writeFile(dir / "PLACARD.CFN", crlfJoin({"Hot Off The Keyboard!", "Call again soon"}));
    writeFile(dir / "PCCOLOR.SET", placard::defaultFileContent(SettingsFile::Colours));
    writeFile(dir / "TEXT" / "BULL.TXT", crlfJoin({"Welcome!", "", "New files today."}));
    writeFile(dir / "TEXT" / "OTHER.TXT", crlfJoin({"Another text"}));
    auto q = [](const std::string& r) { return "\"" + r + "\"\r\n"; };
    using testing_support::rep;
    writeFile(dir / "TWOFR.STY", "2\r\n" + q("@1F@" + rep(61, 79)) + q("@1F@|") + q("@1F@|") +
                                     q("@1F@" + rep(45, 79)) + q("@1E@") + q(rep(43, 77)) + q("!") +
                                     q("!") + q(rep(126, 77)));
    writeFile(dir / kDisplay, "last week's bulletin\r\n");
}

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
