#include "tests/generation_screens/session_fixture.h"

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

} // namespace
} // namespace generation_screens
