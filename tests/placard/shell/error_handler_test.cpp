#include "tests/placard/shell/shell_fixture.h"

#include <filesystem>
#include <new>
#include <ostream>
#include <stdexcept>

namespace shell_tests {
namespace {

const std::string kDosShell = std::string(kDismiss) + "{Enter}{Down}{Enter}{Enter}";

// The red window over whatever lies below, message centred on its third line.
Picture errorWindow(Picture p, const std::string& message) {
    const int a = attr(15, 4);
    p.window(10, 20, 7, 40, a, 1, 1);
    p.windowLine(11, 20, 40, "ERROR  --  ERROR  --  ERROR", a);
    p.windowLine(13, 20, 40, message, a);
    p.windowLine(15, 20, 40, "Press ESCAPE to recover...", a);
    return p;
}

class ErrorHandler : public ShellTest {};

// The opening windows over the main screen, as every restart shows them.
Picture openingScreen() {
    Picture p = ShellTest::mainScreen();
    p.window(8, 10, 10, 60, attr(15, 1), 3, 2);
    p.windowLine(9, 10, 60, "-== Orrin Labs ==-", attr(15, 1));
    p.window(11, 18, 3, 45, attr(14, 5), 4, 2);
    p.windowLine(12, 18, 45, "Placard! v2.2", attr(14, 5));
    return p;
}

TEST_F(ErrorHandler, TruncatedMainConfigAtStartUpShowsItsNumberThenTheMenuWorks) {
    const std::string shortConfig = crlfJoin({"Board", "Me", "\\B.BBS"});
    given("PLACARD.CFG", shortConfig);
    // Only Esc closes the window; then the opening windows, a key, and the menu.
    EXPECT_FALSE(run("{Enter}x{F1}{Esc}" + std::string(kDismiss) + "{Right}"));
    // The colour file was not read in this run: the samples are black on black.
    auto unread = [](Picture p) {
        for (int r = 18; r <= 22; ++r) {
            for (int c = 2; c <= 79; ++c) {
                p.at(r, c).attr = 0;
            }
        }
        return p;
    };
    expectSequence({errorWindow(Picture(), " 62"), openingScreen(), unread(menuWaiting(1)),
                    unread(menuWaiting(2))});
    EXPECT_EQ(ctx.settings.linePause, "");
    EXPECT_EQ(ctx.settings.endPause, "");
    EXPECT_EQ(ctx.settings.bbsName, "Board");
    // Loading stopped at the short file: the others were neither read nor created.
    EXPECT_EQ(file("PLACARD.CFG"), shortConfig);
    for (const char* name : {"PCSTYLE.CFG", "PCEDITOR.CFG", "PLACARD.CFN", "PCCOLOR.SET"}) {
        EXPECT_FALSE(exists(name)) << name;
    }
}

struct Thrown {
    const char* name;
    std::function<void()> fail;
    std::string message;
    friend std::ostream& operator<<(std::ostream& os, const Thrown& t) { return os << t.name; }
};

class Failures : public ErrorHandler, public ::testing::WithParamInterface<Thrown> {};

// A failure in the middle of a command (here while the DOS shell runs) abandons it, shows its
// message over the screen it met, and Esc leads to the opening screen with its sound and a
// menu on Config again.
TEST_P(Failures, ShowTheMessageAndRestart) {
    children.onRun = [this](const platform::RecordingChildProgram::Run&) {
        screen.clearSounds();
        GetParam().fail();
    };
    EXPECT_FALSE(run(kDosShell + "{Right}{Enter}a{Esc}" + std::string(kDismiss)));
    Picture header;
    header.frame(1, 1, 25, 80, attr(0, 0), 2);
    header.frame(1, 1, 3, 80, attr(14, 1), 2);
    header.text(1, 34, "[  Placard!  ]", attr(14, 1));
    zoomed(header, 2, "Type EXIT <Enter> to return to Placard", attr(14, 1));
    expectSequence({errorWindow(header, GetParam().message), openingScreen(), menuWaiting(1)});
    EXPECT_FALSE(screen.tones().empty()); // the start-up sweep again
    EXPECT_EQ(ctx.tk.windows.depth(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, Failures,
    ::testing::Values(Thrown{"listed", [] { throw platform::DosError(76, "X"); },
                             "PATH -or- PATH\\FILE NOT FOUND!"},
                      Thrown{"unlisted", [] { throw platform::DosError(5); }, " 5"},
                      Thrown{"out of memory", [] { throw std::bad_alloc(); }, "OUT OF MEMORY!!!"}));

TEST_F(ErrorHandler, TwoErrorsInARowShowOneWindowEach) {
    // While the shell runs, one file turns into a folder and another loses its end.
    children.onRun = [this](const platform::RecordingChildProgram::Run&) {
        std::filesystem::remove(dir / "PCEDITOR.CFG");
        std::filesystem::create_directory(dir / "PCEDITOR.CFG");
        given("PLACARD.CFG", crlfJoin({"Board", "Me"}));
    };
    EXPECT_FALSE(run(kDosShell + "{Enter}{Enter}{Down}{Enter}{Esc}" + std::string(kDismiss) +
                     "{Enter}{Enter}{Enter}"));
    Picture configure = mainScreen();
    colourWindow(configure);
    configure.fill(24, 1, 1, 80, ' ', attr(14, 1));
    zoomed(configure, 24, "Configure Menu, DOS Shell, Directory options.", attr(14, 1));
    expectSequence({errorWindow(configure, "PATH / FILE ACCESS ERROR!"), openingScreen(),
                    errorWindow(configure, " 62")});
    EXPECT_EQ(ctx.tk.windows.depth(), 1);
}

TEST_F(ErrorHandler, RepeatedRestartsDoNotPileUp) {
    children.onRun = [](const platform::RecordingChildProgram::Run&) {
        throw platform::DosError(61);
    };
    std::string keys;
    for (int i = 0; i < 40; ++i) {
        keys += kDosShell + "{Esc}";
    }
    EXPECT_FALSE(run(keys));
    EXPECT_EQ(children.runs().size(), 40U);
    EXPECT_EQ(ctx.tk.windows.depth(), 2); // the opening windows of the last restart
    EXPECT_LE(ctx.tk.windows.cellsInUse(), 11 * 62 + 4 * 47);
}

TEST_F(ErrorHandler, SettingsFileMissingAfterStartUpIsRecreatedWithoutAWindow) {
    given("PLACARD.CFN", crlfJoin({"Mine", "Also mine"}));
    children.onRun = [this](const platform::RecordingChildProgram::Run&) {
        std::filesystem::remove(dir / "PLACARD.CFN");
    };
    EXPECT_FALSE(run(kDosShell + "{Right*2}{Enter}"));
    EXPECT_EQ(file("PLACARD.CFN"), defaults(placard::SettingsFile::BannerFooter));
    EXPECT_EQ(ctx.settings.bannerText, "Hot Off The Keyboard!");
    for (const platform::CellGrid& f : screen.frames()) {
        EXPECT_NE(f[(11 - 1) * 80 + 27 - 1].ch, 'E') << "an error window was shown";
    }
    // Back at the opening windows of the restart.
    EXPECT_EQ(screen.bytes(12, 34, 13), "Placard! v2.2");
}

TEST_F(ErrorHandler, AFailedWriteKeepsTheChangeInMemory) {
    children.onRun = [this](const platform::RecordingChildProgram::Run&) {
        std::filesystem::remove(dir / "PCCOLOR.SET");
        std::filesystem::create_directory(dir / "PCCOLOR.SET");
    };
    // Colors, Banner Color, bold white on blue; the write fails; Esc, a key, the menu.
    EXPECT_FALSE(run(kDosShell +
                     "{Right}{Enter}{Down}{Enter}{Down*6}{Enter}{Down}{Enter}"
                     "{Enter}{Enter}{Esc}" +
                     std::string(kDismiss)));
    EXPECT_EQ(ctx.settings.colourCodes[1], "@1F@");
    Picture want = menuWaiting(1);
    want.fill(19, 2, 1, 78, ' ', attr(15, 1)).text(19, 34, "Banner Color", attr(15, 1));
    expectSequence({openingScreen(), want});
    EXPECT_TRUE(std::filesystem::is_directory(dir / "PCCOLOR.SET"));
}

TEST_F(ErrorHandler, AProgrammingFaultIsNotADosError) {
    children.onRun = [](const platform::RecordingChildProgram::Run&) {
        throw std::logic_error("broken");
    };
    screen.type(kDosShell);
    EXPECT_THROW(placard::shell::runPlacard(ctx), std::logic_error);
}

} // namespace
} // namespace shell_tests
