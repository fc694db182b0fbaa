/*
 * Checks how the generator's settings travel between memory and five small text files, byte for
 * byte in both directions. Loading creates a file that isn't there with its defaults, but a file
 * that ends too early stops it with code 62, and the files after it are neither read nor created.
 * The single-file readers used by screens create nothing and report the absent file instead. Most
 * tests write files into a temporary directory, load or save through a DosFs on it, then compare
 * the GeneratorSettings or the bytes on disk.
 */
#include "placard/settings/settings_files.h"
#include "platform/dos_path.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace placard;
using testing_support::readFile;
using testing_support::sp;
using testing_support::TempDir;
using testing_support::writeFile;

std::string times(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) {
        r += s;
    }
    return r;
}

// The files of a first run, written out from the documented layouts.
const std::string kMainConfig =
    "Sample BBS (555)555-0100\r\nYour Name\r\n\\WC30\\BULL\\BULL#.BBS\r\n23\r\nN\r\n";
const std::string kStyleList = times("\"<NULL>\"\r\n", 20);
const std::string kEditor = "TXEDIT.EXE /E\r\n";
const std::string kBannerFooter = "Hot Off The Keyboard!\r\n> Placard <\r\n";
// Five codes, then five pairs. A pair line is 17 characters: the foreground padded to 14, then the
// background as sign place, digit and blank. The twelve blanks are therefore the foreground's
// trailing blank, ten of padding and the sign place of the background.
const std::string kColours = "@1F@\r\n@4E@\r\n@0E@\r\n@5E@\r\n@2F@\r\n"
                             " 15" +
                             sp(12) +
                             "1 \r\n"
                             " 14" +
                             sp(12) +
                             "4 \r\n"
                             " 14" +
                             sp(12) +
                             "0 \r\n"
                             " 14" +
                             sp(12) +
                             "5 \r\n"
                             " 15" +
                             sp(12) + "2 \r\n";

struct SettingsFiles : ::testing::Test {
    TempDir dir;
    // Built from dir.path(), so it has to be declared after dir: members are initialised in order
    // of declaration.
    platform::DosFs fs{dir.path()};
    GeneratorSettings s;
};

TEST_F(SettingsFiles, FirstRunCreatesAllFiveFilesWithTheDefaults) {
    loadSettings(s, fs);
    EXPECT_EQ(readFile(dir / "PLACARD.CFG"), kMainConfig);
    EXPECT_EQ(readFile(dir / "PCSTYLE.CFG"), kStyleList);
    EXPECT_EQ(readFile(dir / "PCEDITOR.CFG"), kEditor);
    EXPECT_EQ(readFile(dir / "PLACARD.CFN"), kBannerFooter);
    EXPECT_EQ(readFile(dir / "PCCOLOR.SET"), kColours);
    EXPECT_EQ(s, defaultSettings());
    // Checks the width of the expected text itself, 14 + 3, so that a miscounted blank isn't taken
    // for a fault in the writer.
    EXPECT_EQ(std::string(" 15" + sp(12) + "1 ").size(), 17u);
}

TEST_F(SettingsFiles, AMissingColourFileIsRecreatedAndTheOthersAreLeftAlone) {
    writeFile(dir / "PLACARD.CFG", "Night Owl, Inc.\r\nAnn\r\nC:\\OUT.BBS\r\n10\r\nY\r\n");
    writeFile(dir / "PCSTYLE.CFG", kStyleList);
    writeFile(dir / "PCEDITOR.CFG", "VI.EXE\r\n");
    writeFile(dir / "PLACARD.CFN", "Banner\r\nFooter\r\n");
    loadSettings(s, fs);
    EXPECT_EQ(readFile(dir / "PCCOLOR.SET"), kColours);
    EXPECT_EQ(readFile(dir / "PLACARD.CFG"),
              "Night Owl, Inc.\r\nAnn\r\nC:\\OUT.BBS\r\n10\r\nY\r\n");
    EXPECT_EQ(readFile(dir / "PCEDITOR.CFG"), "VI.EXE\r\n");
    EXPECT_EQ(s.bbsName, "Night Owl, Inc."); // a whole line, commas and all
    EXPECT_EQ(s.linePause, "10");
    EXPECT_EQ(s.editorCommand, "VI.EXE");
    EXPECT_EQ(s.bannerText, "Banner");
    // Creating the file also leaves its defaults in memory, so this same run can use them.
    EXPECT_EQ(s.colourCodes, defaultSettings().colourCodes);
}

TEST_F(SettingsFiles, SavedValuesReadBackWhole) {
    // Loading first gives the fields not touched below their defaults, and those are then saved
    // along with the changed ones.
    loadSettings(s, fs);
    s.bbsName = "Owls, Bats, and Friends";
    s.editorCommand = "EDIT.COM /A,B";
    s.styleFiles[0] = "MY,STYLE";
    s.styleFiles[19] = "LAST";
    saveMainConfig(s, fs);
    saveEditor(s, fs);
    saveStyleList(s, fs);

    GeneratorSettings again;
    loadSettings(again, fs);
    EXPECT_EQ(again.bbsName, "Owls, Bats, and Friends");
    EXPECT_EQ(again.editorCommand, "EDIT.COM /A,B"); // start-up reads the line
    EXPECT_EQ(readEditorField(fs), "EDIT.COM /A");   // the editor screen a field
    EXPECT_EQ(again.styleFiles[0], kEmptySlot);      // start-up does not read the list
    readStyleList(again, fs, false);
    EXPECT_EQ(again.styleFiles[0], "MY,STYLE");
    EXPECT_EQ(again.styleFiles[19], "LAST");
    // Two quotes, eight characters and the line end make 12. The quotes keep the comma inside the
    // name; the editor's line has none, which is why reading it as a field stops at the comma.
    EXPECT_EQ(readFile(dir / "PCSTYLE.CFG").substr(0, 12), "\"MY,STYLE\"\r\n");
}

TEST_F(SettingsFiles, EmptyStyleSlotsBecomeNullOnlyWhenAsked) {
    writeFile(dir / "PCSTYLE.CFG", "\"\"\r\n\"ONE\"\r\n" + times("\"<NULL>\"\r\n", 18));
    readStyleList(s, fs, false);
    EXPECT_EQ(s.styleFiles[0], "");
    EXPECT_EQ(s.styleFiles[1], "ONE");
    // The same file gives a different slot 0 with the flag set: the change happens while reading,
    // and without the flag the empty name stays empty.
    readStyleList(s, fs, true);
    EXPECT_EQ(s.styleFiles[0], kEmptySlot);
}

TEST_F(SettingsFiles, ColourPairsWithBlinkingForegroundRoundTrip) {
    loadSettings(s, fs);
    s.colourCodes[2] = "@9E@";
    // Blinking adds 16 to the foreground, so 30 is yellow, 14, blinking. The code carries the same
    // fact on the other side: the 9 in @9E@ is background 1 plus 8.
    s.colourPairs[2] = {30, 1};
    saveColours(s, fs);
    const std::string bytes = readFile(dir / "PCCOLOR.SET");
    // The leading line end makes the match start at the beginning of a line, so the sign place
    // before 30 is checked too.
    EXPECT_NE(bytes.find("\r\n 30" + sp(12) + "1 \r\n"), std::string::npos);
    GeneratorSettings again;
    loadSettings(again, fs);
    EXPECT_EQ(again.colourPairs[2], (ColourPair{30, 1}));
    EXPECT_EQ(again.colourCodes[2], "@9E@");
}

TEST_F(SettingsFiles, NegativeNumbersCarryTheirSign) {
    // The first character is the sign place, a blank unless the number is negative, and a blank
    // always follows the digits.
    EXPECT_EQ(formatNumber(-5), "-5 ");
    EXPECT_EQ(formatNumber(0), " 0 ");
    s = defaultSettings();
    s.colourPairs[0] = {-3, 7};
    saveColours(s, fs);
    GeneratorSettings again;
    loadSettings(again, fs);
    EXPECT_EQ(again.colourPairs[0], (ColourPair{-3, 7}));
}

TEST_F(SettingsFiles, FooterLineMayBeEmptyOrABlank) {
    // A reader that trimmed its lines would turn the second case into the first.
    for (const std::string& second : {std::string(""), std::string(" ")}) {
        writeFile(dir / "PLACARD.CFN", "Banner\r\n" + second + "\r\n");
        readBannerFooter(s, fs);
        EXPECT_EQ(s.footerText, second);
    }
}

TEST_F(SettingsFiles, AShortMainConfigStopsLoadingWithCode62) {
    writeFile(dir / "PLACARD.CFG", "Name\r\nSysop\r\nC:\\X.BBS\r\n");
    try {
        loadSettings(s, fs);
        FAIL() << "no error";
    } catch (const platform::DosError& e) {
        EXPECT_EQ(e.code(), 62);
    }
    // What was read before the file ran out stays in the settings; the two values of the absent
    // lines keep the empty text they started with.
    EXPECT_EQ(s.outputPath, "C:\\X.BBS");
    EXPECT_EQ(s.linePause, "");
    EXPECT_EQ(s.endPause, "");
    EXPECT_EQ(s.editorCommand, ""); // not read in this run
    EXPECT_FALSE(std::filesystem::exists(dir / "PCSTYLE.CFG"));
    EXPECT_FALSE(std::filesystem::exists(dir / "PCCOLOR.SET"));
}

TEST_F(SettingsFiles, ShortFilesOfEveryKindFailWith62) {
    struct Case {
        const char* file;
        std::string content;
    };
    // An empty PCSTYLE.CFG fails the load although start-up doesn't put the style names into the
    // settings.
    const Case cases[] = {
        {"PCSTYLE.CFG", ""},
        {"PLACARD.CFN", "Only a banner\r\n"},
        {"PCCOLOR.SET", "@1F@\r\n@4E@\r\n@0E@\r\n@5E@\r\n@2F@\r\n 15  1\r\n 14 4\r\n"},
    };
    for (const Case& c : cases) {
        // A directory for each case, so one broken file can't affect the next case.
        TempDir d;
        platform::DosFs f(d.path());
        GeneratorSettings t;
        writeFile(d / "PLACARD.CFG", kMainConfig);
        writeFile(d / "PCSTYLE.CFG", kStyleList);
        writeFile(d / "PCEDITOR.CFG", kEditor);
        writeFile(d / "PLACARD.CFN", kBannerFooter);
        // Written last, over the good copy, so exactly one of the files is short.
        writeFile(d / c.file, c.content);
        try {
            loadSettings(t, f);
            // FAIL would return from the test and skip the remaining cases.
            ADD_FAILURE() << c.file << ": no error";
        } catch (const platform::DosError& e) {
            EXPECT_EQ(e.code(), 62) << c.file;
        }
    }
}

TEST_F(SettingsFiles, ACtrlZEndsASettingsFile) {
    // The literal is split because a hex escape takes in as many hex digits as follow, and the F
    // of Footer is one. The footer lies behind the Ctrl-Z, so the reader finds one line where it
    // needs two.
    writeFile(dir / "PLACARD.CFN", "Banner\r\n\x1A"
                                   "Footer\r\n");
    EXPECT_THROW(readBannerFooter(s, fs), platform::DosError);
}

TEST_F(SettingsFiles, AScreenRereadOfAMissingFileSaysWhichFile) {
    try {
        readBannerFooter(s, fs);
        FAIL() << "no error";
    } catch (const SettingsFileMissing& e) {
        // The exception names the file as well as carrying code 53, so a caller can tell which one
        // to create again.
        EXPECT_EQ(e.file(), SettingsFile::BannerFooter);
        EXPECT_EQ(e.code(), 53);
    }
}

TEST_F(SettingsFiles, SettingsFilesAreFoundInAnyLetterCase) {
    writeFile(dir / "placard.cfg", "Lower Case BBS\r\nMe\r\nX.BBS\r\n5\r\nN\r\n");
    loadSettings(s, fs);
    EXPECT_EQ(s.bbsName, "Lower Case BBS");
    // This holds on a host that tells letter case apart; elsewhere the lower-case file would
    // answer to this name too.
    EXPECT_FALSE(std::filesystem::exists(dir / "PLACARD.CFG"));
    saveMainConfig(s, fs); // replaces the file it read, under its own name
    EXPECT_FALSE(std::filesystem::exists(dir / "PLACARD.CFG"));
}

} // namespace
