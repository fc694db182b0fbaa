// A folder as a SysOp has it, for the tests of placard's screens and of one generation's order.
#pragma once

#include "placard/settings/settings_files.h"
#include "tests/support/test_support.h"

#include <filesystem>
#include <string>

namespace sysop_folder {

using testing_support::crlfJoin;
using testing_support::writeFile;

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

} // namespace sysop_folder
