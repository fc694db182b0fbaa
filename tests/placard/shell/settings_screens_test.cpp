/*
 * Checks the forms that edit the BBS information, editor command, banner and footer, both as drawn
 * and by what they leave in the settings files and in ctx.settings. Most tests store a file with
 * given(), start the program on a key script that opens the form, then read the file back or
 * compare the rows the form covers. The file has to be in place before the program starts, and a
 * script that stops inside a form leaves it on the screen for comparison. The footer tests call
 * editFooter directly, with no main menu or main loop around it.
 */
#include "placard/shell/settings_screens.h"
#include "tests/placard/shell/shell_fixture.h"

#include <ostream>

namespace shell_tests {
namespace {

// Config, Configure, then the item.
const std::string kBbsInformation = std::string(kDismiss) + "{Enter}{Enter}{Enter}";
// Config, Configure, then one down to Select Editor.
const std::string kEditorScreen = std::string(kDismiss) + "{Enter}{Enter}{Down}{Enter}";
// Banner is position 3 of the main menu, and Enter there opens the form with no pull-down between.
const std::string kBannerScreen = std::string(kDismiss) + "{Right*2}{Enter}";

// The lines of PLACARD.CFG in order: BBS name, SysOp, display path, line pause and end pause.
const std::string kDefaultMainConfig =
    crlfJoin({"Sample BBS (555)555-0100", "Your Name", "\\WC30\\BULL\\BULL#.BBS", "23", "N"});

// The name serves only to label a failing case; after is the whole of PLACARD.CFG once the form is
// accepted.
struct FormCase {
    const char* name;
    std::string keys; // in the five fields and at "Accept These?"
    std::string after;
    friend std::ostream& operator<<(std::ostream& os, const FormCase& c) { return os << c.name; }
};

class BbsInformation : public ShellTest, public ::testing::WithParamInterface<FormCase> {};

// The OVR mark is left in the colours of the last field edited, here the "Accept These?" question
// with 11 on 1, and not the 14 on 1 of the five fields.
TEST_P(BbsInformation, AcceptedValuesAreWrittenAsTyped) {
    EXPECT_FALSE(run(kBbsInformation + GetParam().keys));
    EXPECT_EQ(file("PLACARD.CFG"), GetParam().after);
    Picture back = menuWaiting(1);
    expectScreen(indicator(back, "OVR", attr(11, 1)));
}

// A plain Enter keeps the value offered, and {CtrlEnd} clears it first. Esc empties a field and
// also leaves it, so four Enters finish the form after it. After a refusal the form starts over:
// five Enters for the fields and a sixth for the question bring back the defaults. In the last
// case Z is typed over the offered N and replaces it.
INSTANTIATE_TEST_SUITE_P(
    Forms, BbsInformation,
    ::testing::Values(
        // Names keep their letter case and commas; path and answers are upper-cased; the
        // pause count is not checked.
        FormCase{"typed",
                 "{CtrlEnd}My BBS, Inc.{Enter}{Enter}{CtrlEnd}\\bbs\\bull.bbs{Enter}"
                 "{CtrlEnd}ab{Enter}y{Enter}{Enter}",
                 crlfJoin({"My BBS, Inc.", "Your Name", "\\BBS\\BULL.BBS", "AB", "Y"})},
        FormCase{"Esc empties the name", "{Esc}{Enter*4}y{Enter}",
                 crlfJoin({"", "Your Name", "\\WC30\\BULL\\BULL#.BBS", "23", "N"})},
        // N, or Esc, at the question offers the stored values again; the typed ones are gone.
        FormCase{"N then Y", "{CtrlEnd}Other{Enter*5}N{Enter}{Enter*6}", kDefaultMainConfig},
        FormCase{"Esc then Y", "{CtrlEnd}Other{Enter*5}{Esc}{Enter*4}Z{Enter}{Enter}",
                 crlfJoin({"Sample BBS (555)555-0100", "Your Name", "\\WC30\\BULL\\BULL#.BBS", "23",
                           "Z"})}));

// With no keys after the ones that open the form, the program stops at the first field. The stored
// name is already in it, and the cursor stands on its first character, not behind the text.
TEST_F(BbsInformation, FirstFormShowsTheStoredName) {
    given("PLACARD.CFG", crlfJoin({"Old Board", "Me", "\\X.BBS", "5", "Y"}));
    EXPECT_FALSE(run(kBbsInformation));
    Picture p = mainScreen();
    p.window(5, 5, 9, 70, attr(15, 1), 1, 2);
    p.centred(5, 5, 74, "[ Enter Your BBS Information ]", attr(15, 1));
    p.text(6, 6, "BBS Name: ", attr(14, 1)).fill(6, 16, 1, 45, '\xB0', attr(14, 1));
    p.text(6, 16, "Old Board", attr(14, 1));
    // The window is 9 rows by 70 columns from row 5, column 5. One shadow row and two shadow
    // columns make that rows 5 to 14 and 72 columns.
    expectRows(p, 5, 14, 5, 72);
    EXPECT_EQ(screen.cursor().row, 6);
    EXPECT_EQ(screen.cursor().col, 16);
}

TEST_F(BbsInformation, AcceptWindowShowsTheValuesInTheNormalColours) {
    given("PLACARD.CFG", crlfJoin({"Old Board", "Me", "\\X.BBS", "5", "Y"}));
    // Five Enters keep the five stored values and stop at the question, before anything is
    // accepted, so the file must still read as it was given.
    EXPECT_FALSE(run(kBbsInformation + "{Enter*5}"));
    const int n = attr(14, 1);
    Picture p = mainScreen();
    p.window(5, 5, 11, 70, attr(15, 1), 1, 2);
    p.centred(5, 5, 74, "[ Accept or Change Options ]", attr(15, 1));
    p.text(6, 6, "BBS Name..: Old Board", n);
    p.text(7, 6, "SysOp.....: Me", n);
    p.text(8, 6, "Path\\File.: \\X.BBS", n);
    p.text(9, 6, "Line Pause: 5", n);
    p.text(10, 6, "End  Pause: Y", n);
    p.text(14, 6, "Accept These? [Y/N]: Y", attr(11, 1));
    expectRows(p, 5, 16, 5, 72);
    EXPECT_EQ(file("PLACARD.CFG"), crlfJoin({"Old Board", "Me", "\\X.BBS", "5", "Y"}));
}

// Leading blanks and everything from the comma on are dropped from what the field offers. The
// label is 24 characters long from column 6, which puts the field at column 30.
TEST_F(ShellTest, EditorScreenAlwaysWritesAndOffersTheCommandUpToAComma) {
    given("PCEDITOR.CFG", "  EDIT.COM /A,/B\r\n");
    EXPECT_FALSE(run(kEditorScreen));
    Picture p = mainScreen();
    p.window(5, 5, 3, 70, attr(15, 1), 1, 2);
    p.centred(5, 5, 74, "[ Enter Your Editor - Path and Filename.ext ]", attr(15, 1));
    p.text(6, 6, "Path\\File - Editor....: ", attr(14, 1));
    p.fill(6, 30, 1, 40, '\xB0', attr(14, 1)).text(6, 30, "EDIT.COM /A", attr(14, 1));
    expectRows(p, 5, 8, 5, 72);
}

// before and after are complete file contents, line ending included; after must end in CR LF
// because the test cuts two characters off it.
struct EditorCase {
    std::string before, keys, after;
    friend std::ostream& operator<<(std::ostream& os, const EditorCase& c) { return os << c.keys; }
};

class EditorScreen : public ShellTest, public ::testing::WithParamInterface<EditorCase> {};

TEST_P(EditorScreen, WritesTheField) {
    given("PCEDITOR.CFG", GetParam().before);
    EXPECT_FALSE(run(kEditorScreen + GetParam().keys));
    EXPECT_EQ(file("PCEDITOR.CFG"), GetParam().after);
    // The command in memory must match the file without its line ending. For the Esc case after is
    // just CR LF, so the command must be empty.
    EXPECT_EQ(ctx.settings.editorCommand, GetParam().after.substr(0, GetParam().after.size() - 2));
}

// Pressing Enter alone still rewrites the file, which then loses its leading blanks and the part
// after the comma. Esc stores an empty command instead of keeping the old one.
INSTANTIATE_TEST_SUITE_P(
    Commands, EditorScreen,
    ::testing::Values(EditorCase{"  EDIT.COM /A,/B\r\n", "{Enter}", "EDIT.COM /A\r\n"},
                      EditorCase{"TXEDIT.EXE /E\r\n", "{CtrlEnd}nano -w{Enter}", "nano -w\r\n"},
                      EditorCase{"TXEDIT.EXE /E\r\n", "{Esc}", "\r\n"}));

// " lead" is refused for its blank, and the next Enter for an empty field. That second refusal
// also shows that the first one cleared the field. Line two of the file, the footer, must survive
// the write.
TEST_F(ShellTest, BannerRefusesEmptyAndLeadingBlankThenWritesLineOne) {
    given("PLACARD.CFN", crlfJoin({"Old banner", "Old footer"}));
    screen.keepFrames = true;
    EXPECT_FALSE(run(kBannerScreen + " lead{Enter}{Enter}Fresh news{Enter}"));
    EXPECT_EQ(file("PLACARD.CFN"), crlfJoin({"Fresh news", "Old footer"}));
    EXPECT_EQ(ctx.settings.bannerText, "Fresh news");
    // Each refusal stands three seconds in a red window over the form.
    int refusals = 0;
    // Counts only pauses of exactly 3000 ms, so pauses of another length do not disturb the total.
    for (int ms : screen.pauses()) {
        refusals += ms == 3000 ? 1 : 0;
    }
    EXPECT_EQ(refusals, 2);
    Picture red = mainScreen();
    red.window(5, 5, 3, 70, attr(15, 4), 1, 2);
    red.windowLine(6, 5, 70, "Banner can't be empty or begin with a space!", attr(15, 4));
    bool shown = false;
    // The red window is gone by the end of the run, so it is looked for among the kept frames.
    // Only its rows 5 to 8 and columns 5 to 76, shadow included, are compared. A frame is one flat
    // array of 80-column rows: row 5, column 5 is index 4 * 80 + 4 = 324.
    for (const platform::CellGrid& f : screen.frames()) {
        bool same = true;
        for (int r = 5; r <= 8 && same; ++r) {
            for (int c = 5; c <= 76 && same; ++c) {
                same = f[static_cast<std::size_t>((r - 1) * 80 + c - 1)] == red.at(r, c);
            }
        }
        shown = shown || same;
    }
    EXPECT_TRUE(shown);
    Picture back = menuWaiting(3);
    expectScreen(indicator(back, "OVR", attr(14, 1)));
}

// The field shows nothing but shading, whereas the BBS name and editor fields come up with their
// stored values.
TEST_F(ShellTest, BannerFieldStartsEmpty) {
    EXPECT_FALSE(run(kBannerScreen));
    Picture p = mainScreen();
    p.window(5, 5, 3, 70, attr(15, 1), 1, 2);
    p.centred(5, 5, 74, "[ Enter Your Banner ]", attr(15, 1));
    p.text(6, 6, "Banner.: ", attr(14, 1)).fill(6, 15, 1, 40, '\xB0', attr(14, 1));
    expectRows(p, 5, 8, 5, 72);
}

// The keys typed into the form and the footer expected both in the file and in memory.
struct FooterCase {
    std::string keys, footer;
    friend std::ostream& operator<<(std::ostream& os, const FooterCase& c) { return os << c.keys; }
};

class FooterScreen : public ShellTest, public ::testing::WithParamInterface<FooterCase> {};

TEST_P(FooterScreen, WritesLineTwoAndKeepsTheBanner) {
    given("PLACARD.CFN", crlfJoin({"Stored banner", "Stored footer"}));
    // Differs from the file on purpose. Afterwards both must hold "Stored banner", so line one has
    // to come from the file and not from this value.
    ctx.settings.bannerText = "in memory only";
    screen.type(GetParam().keys);
    placard::shell::editFooter(ctx);
    EXPECT_EQ(file("PLACARD.CFN"), crlfJoin({"Stored banner", GetParam().footer}));
    EXPECT_EQ(ctx.settings.footerText, GetParam().footer);
    EXPECT_EQ(ctx.settings.bannerText, "Stored banner");
    // The form must leave nothing behind: no edit result for a later field to pick up, and no open
    // window.
    EXPECT_EQ(ctx.tk.editor.EditResult, "");
    EXPECT_EQ(ctx.tk.windows.depth(), 0);
}

// A single blank is kept as a footer of one blank, not trimmed. Enter on the untouched field gives
// an empty footer, so the stored one is not offered for editing.
INSTANTIATE_TEST_SUITE_P(Footers, FooterScreen,
                         ::testing::Values(FooterCase{" {Enter}", " "}, FooterCase{"{Enter}", ""},
                                           FooterCase{"{Esc}", ""},
                                           FooterCase{"-- The End --{Enter}", "-- The End --"}));

TEST_F(ShellTest, FooterFormHasBothTitles) {
    given("PLACARD.CFN", crlfJoin({"Stored banner", "Stored footer"}));
    // No keys are typed, so the form ends at its first wait. The exception is expected here
    // because the call does not go through run(), which would catch it.
    EXPECT_THROW(placard::shell::editFooter(ctx), platform::InputClosed);
    // Starts from an empty picture, as the main screen is not drawn when the form is called
    // directly. The second title sits on row 7, the bottom border of the three-row window.
    Picture p;
    p.window(5, 5, 3, 70, attr(15, 1), 1, 2);
    p.centred(5, 5, 74, "[ Enter Your Footer ]", attr(15, 1));
    p.centred(7, 5, 74, "[ Space or Blank for NO footer ]", attr(15, 1));
    p.text(6, 6, "Footer.: ", attr(14, 1)).fill(6, 15, 1, 40, '\xB0', attr(14, 1));
    expectRows(p, 5, 8, 5, 72);
}

} // namespace
} // namespace shell_tests
