/*
 * Supplies the values that settings_files.cpp writes or loads when a settings file is missing.
 */
#include "placard/settings/generator_settings.h"

namespace placard {

GeneratorSettings defaultSettings() {
    GeneratorSettings s;
    s.bbsName = "Sample BBS (555)555-0100";
    s.sysopName = "Your Name";
    s.outputPath = "\\WC30\\BULL\\BULL#.BBS";
    s.linePause = "23";
    s.endPause = "N";
    s.editorCommand = "TXEDIT.EXE /E";
    s.bannerText = "Hot Off The Keyboard!";
    s.footerText = "> Placard <";
    // Codes and pairs give the same colours in ColourItem order: "@1F@" is background 1 and
    // foreground F, the pair {15, 1}.
    s.colourCodes = {"@1F@", "@4E@", "@0E@", "@5E@", "@2F@"};
    s.colourPairs = {ColourPair{15, 1}, ColourPair{14, 4}, ColourPair{14, 0}, ColourPair{14, 5},
                     ColourPair{15, 2}};
    s.styleFiles.fill(kEmptySlot);
    return s;
}

} // namespace placard
