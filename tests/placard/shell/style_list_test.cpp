#include "tests/placard/shell/session_fixture.h"

namespace generation_screens {
namespace {

const std::string kStyleList = "{Enter}{Enter}{Down*2}{Enter}";

std::string styleList(std::initializer_list<const char*> firstSlots) {
    std::string out;
    int n = 0;
    for (const char* slot : firstSlots) {
        out += "\"" + std::string(slot) + "\"\r\n";
        ++n;
    }
    for (; n < 20; ++n) {
        out += "\"<NULL>\"\r\n";
    }
    return out;
}

TEST_F(SessionTest, TheStyleListShowsTheTwentySlots) {
    run(kStyleList + "{F10}");
    ASSERT_EQ(screen.snapshots.size(), 1U);
    EXPECT_EQ(screen.snap(0, 1, 1, 1), "\xDA");
    EXPECT_EQ(screen.snap(0, 23, 1, 1), "\xC0");
    EXPECT_EQ(screen.snap(0, 3, 2, 24), "Style 2 Filename.:<NULL>");
    EXPECT_EQ(screen.snap(0, 10, 2, 24), "Style 9 Filename.:<NULL>");
    EXPECT_EQ(screen.snap(0, 11, 2, 24), "Style 10 Filename:<NULL>");
    EXPECT_EQ(screen.snap(0, 21, 2, 24), "Style 20 Filename:<NULL>");
    // The first field: its label, then the slot in the 8-cell field.
    EXPECT_EQ(screen.snap(0, 2, 2, 26), "Style 1 Filename.:TWOFR\xB0\xB0\xB0");
}

std::string times(int n, const std::string& keys) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += keys;
    }
    return out;
}

TEST_F(SessionTest, TheStyleListCutsNamesEmptiesOnEscAndSavesOnlyOnY) {
    // Slot 1: a long name typed over the old one; slot 2: Esc; slot 3: a short name.
    const std::string edits =
        kStyleList + "{CtrlEnd}verylongname{Enter}{Esc}{CtrlEnd}abc{Enter}" + times(17, "{Enter}");
    const std::string before = file("PCSTYLE.CFG");
    run(edits + "{CtrlEnd}n{Enter}");
    EXPECT_EQ(file("PCSTYLE.CFG"), before);
    EXPECT_EQ(ctx.settings.styleFiles[0], "VERYLONG");
    EXPECT_EQ(ctx.settings.styleFiles[1], "<NULL>");

    // The generation reads the list again: it still offers the stored TWOFR.
    run(std::string(kGenerate) + "c:\\text{Enter}{Enter}{Enter}{Down}{Enter}{Enter}{Enter}{Enter}" +
        "{F10}");
    ASSERT_EQ(screen.snapshots.size(), 1U);
    EXPECT_EQ(screen.snap(0, 4, 60, 5), "TWOFR");

    run(edits + "{Enter}");
    EXPECT_EQ(file("PCSTYLE.CFG"), styleList({"VERYLONG", "<NULL>", "ABC"}));
}

// From the main menu to the external style menu, the banner and footer kept.
const std::string kExternalMenu =
    std::string(kGenerate) + "c:\\text{Enter}{Enter}{Enter}{Down}{Enter}{Enter}{Enter}{Enter}";

// A name longer than the menu is cut to the menu's inside; after Esc the main screen is as a
// name that fits leaves it, cell for cell.
TEST_F(SessionTest, ALongStyleNameStaysInsideTheStyleMenu) {
    const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"; // 36
    writeFile(dir / "PCSTYLE.CFG", styleList({name.c_str()}));
    run(kExternalMenu + "{F10}{Esc}{F10}");
    ASSERT_EQ(screen.snapshots.size(), 2U);
    // The menu at row 3, column 48, 28 wide: 26 columns inside, from column 49.
    EXPECT_EQ(screen.snap(0, 4, 48, 28), "\xB3" + name.substr(0, 26) + "\xB3");
    const platform::CellGrid afterLong = screen.snapshots[1];

    testing_support::TempDir control;
    prepareFolder(control.path());
    writeFile(control / "PCSTYLE.CFG", styleList({"ABCDEFGH"}));
    ActingBackend keys;
    platform::RecordingChildProgram none;
    placard::shell::ShellContext program{keys, none, platform::DosFs(control.path())};
    program.tk.pc.animateWindows = false;
    keys.type(std::string(kDismiss) + kExternalMenu + "{F10}{Esc}{F10}");
    EXPECT_THROW(placard::shell::runPlacard(program), platform::InputClosed);
    ASSERT_EQ(keys.snapshots.size(), 2U);
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(screen.snap(1, row), keys.snap(1, row)) << "row " << row;
    }
    EXPECT_TRUE(afterLong == keys.snapshots[1]); // the colours too
}

// The style a slot names is its text without trailing blanks, as framesmith saves it; a slot
// of blanks is an empty one.
TEST_F(SessionTest, TrailingBlanksInASlotAreNoPartOfTheName) {
    writeFile(dir / "PCSTYLE.CFG", styleList({"TWOFR   ", "   "}));
    testing_support::TempDir cli;
    prepareFolder(cli.path());
    ASSERT_EQ(placardGenerate(cli.path(), "--text TEXT/BULL.TXT --external TWOFR --add"), 0);
    run(kExternalMenu + "{Enter}{Down}{Enter}");
    EXPECT_EQ(file(kDisplay), readFile(cli / kDisplay));

    const std::string added = file(kDisplay);
    run(kExternalMenu + "{Down}{Enter}");
    EXPECT_EQ(file(kDisplay), added);
    EXPECT_EQ(screen.bytes(2, 60, 8), "GENERATE"); // back at the main menu
}

} // namespace
} // namespace generation_screens
