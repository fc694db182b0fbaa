/*
 * Checks the one-line field editor from the outside: keys are queued on the fixture's screen,
 * EditField or one of its wrappers runs, and the test then looks at the answer, the bells, the
 * cells and the cursor. The keys must be queued before the call, because the editor reads them
 * until Enter or Esc finishes it. Tests of the picture in mid-edit queue no finishing key and go
 * through runUntilInputEnds instead. The answer and the insert mode live in tk.editor, which
 * outlasts a single field. A table covers the keys, single tests the layout, colours and limits,
 * and a derived fixture repeats some of it under a second profile.
 */
#include "tests/toolkit/toolkit_fixture.h"

#include <ostream>
#include <string>
#include <utility>

namespace toolkit_tests {
namespace {

using namespace toolkit;

class EditTest : public ToolkitTest {
protected:
    // The profile is a parameter so that DesignerEditTest can reuse edit(); the default lets
    // TEST_F build the fixture without arguments.
    explicit EditTest(const Profile& p = kPlacardProfile) : ToolkitTest(p) {}

    // A field after the prompt "Q: " at row 10, column 5 (field from column 8), yellow on blue.
    std::string edit(const std::string& keys, const std::string& defaultText, int maxLen,
                     bool upper = false) {
        // `keys` has to end the edit itself, with {Enter} or {Esc}.
        screen.type(keys);
        // After the default text come the recolour switch, here on, and then the upper-case
        // switch.
        EditField(tk, 10, 5, maxLen, 14, 1, "Q: ", defaultText, 1, upper);
        return tk.editor.EditResult;
    }
};

struct EditCase {
    const char* name;
    std::string keys;
    std::string defaultText;
    int maxLen;
    bool insert;
    // Written as 0 or 1 in the table; edit() takes a bool, so a value other than zero turns upper
    // case on.
    double upper;
    std::string result;
    int beeps;
    // GoogleTest prints a failing parameter through this, so a report shows the case's name and
    // not the raw struct.
    friend std::ostream& operator<<(std::ostream& os, const EditCase& c) { return os << c.name; }
};

class EditKeys : public EditTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditKeys, Result) {
    const EditCase& c = GetParam();
    // Set for each case, as {Ins} only toggles it: "insToggles" starts from false and so ends up
    // inserting.
    tk.editor.InsertMode = c.insert;
    EXPECT_EQ(edit(c.keys, c.defaultText, c.maxLen, c.upper), c.result)
        << "keys " << c.keys << " on \"" << c.defaultText << "\"";
    EXPECT_EQ(screen.bells(), c.beeps) << "keys " << c.keys;
    // Keys left over would mean that the edit finished too early, for instance on a line end
    // inside a paste.
    EXPECT_EQ(screen.keysLeft(), 0U);
}

// Each case gives name, keys, default, length, insert, upper, result and beeps. In
// "rightOnTheLastCellBeeps" the field has three cells: two Rights reach the last one and leave two
// blanks as the answer, and the third Right beeps. In "otherKeysBeep" six keys are refused one by
// one, hence 6, while a paste beeps once however much of it is refused. The names become test
// names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Editor, EditKeys,
    ::testing::Values(
        EditCase{"enterGivesTheDefault", "{Enter}", "hello", 10, false, 0, "hello", 0},
        EditCase{"defaultCutToTheField", "{Enter}", "abcdefghijkl", 5, false, 0, "abcde", 0},
        EditCase{"escGivesNothing", "x{Esc}", "hello", 10, false, 0, "", 0},
        EditCase{"upperCasesTheAnswer", "c:\\bbs\\bull.txt{Enter}", "", 20, false, 1,
                 "C:\\BBS\\BULL.TXT", 0},
        EditCase{"yesNoOverwritesTheDefault", "y{Enter}", "N", 1, false, 1, "Y", 0},
        EditCase{"yesNoSecondLetterBeeps", "yn{Enter}", "N", 1, false, 0, "y", 1},
        EditCase{"typingOverwrites", "xy{Enter}", "abcd", 10, false, 0, "xycd", 0},
        EditCase{"typingPastTheFieldBeeps", "abcd{Enter}", "", 3, false, 0, "abc", 1},
        EditCase{"insertInTheMiddle", "{Right}XY{Enter}", "abc", 10, true, 0, "aXYbc", 0},
        EditCase{"insertIntoAFullFieldBeeps", "x{Enter}", "abc", 3, true, 0, "abc", 1},
        EditCase{"insToggles", "{Ins}X{Enter}", "abc", 10, false, 0, "Xabc", 0},
        EditCase{"rightPastTheEndLeavesBlanks", "{End}{Right}{Right}x{Enter}", "ab", 10, false, 0,
                 "ab  x", 0},
        EditCase{"rightOnTheLastCellBeeps", "{Right*3}{Enter}", "", 3, false, 0, "  ", 1},
        EditCase{"leftOnTheFirstCellBeeps", "{Left}{Enter}", "ab", 10, false, 0, "ab", 1},
        EditCase{"leftThenType", "{End}{Left}x{Enter}", "abc", 10, false, 0, "abx", 0},
        EditCase{"homeThenType", "{End}{Home}X{Enter}", "abcd", 10, false, 0, "Xbcd", 0},
        EditCase{"endStandsAfterTheText", "{End}x{Enter}", "abc", 10, false, 0, "abcx", 0},
        EditCase{"endOnAFullFieldStandsOnTheLastCell", "{End}x{Enter}", "abc", 3, false, 0, "abx",
                 0},
        EditCase{"delRemovesUnderTheCursor", "{Right}{Del}{Enter}", "abcd", 10, false, 0, "acd", 0},
        EditCase{"delAfterTheTextDoesNothing", "{End}{Del}{Enter}", "abcd", 10, false, 0, "abcd",
                 0},
        EditCase{"backspaceOnTheFirstCellBeeps", "{Bksp}{Enter}", "abc", 10, false, 0, "abc", 1},
        EditCase{"backspaceClosesTheGap", "{Right}{Right}{Bksp}{Enter}", "abcd", 10, false, 0,
                 "acd", 0},
        EditCase{"backspaceAfterTheText", "{End}{Bksp}{Bksp}{Enter}", "abcd", 10, false, 0, "ab",
                 0},
        EditCase{"ctrlEndClearsTheWholeField", "{Right}{Right}{CtrlEnd}{Enter}", "abcd", 10, false,
                 0, "", 0},
        EditCase{"ctrlEndThenType", "{End}{CtrlEnd}z{Enter}", "abcd", 10, false, 0, "z", 0},
        EditCase{"otherKeysBeep", "{Tab}{PgUp}{F3}{NotCp437}{127}{Up}{Enter}", "ok", 5, false, 0,
                 "ok", 6},
        // Every character of code page 437 from the blank up is typed as its byte; upper case
        // is for a to z.
        EditCase{"cp437CharactersAreTyped", "Caf{130} {200}{205}{188}{Enter}", "", 10, false, 0,
                 "Caf\x82 \xC8\xCD\xBC", 0},
        EditCase{"upperCaseLeavesTheOthers", "caf{130}{Enter}", "", 10, false, 1, "CAF\x82", 0},
        EditCase{"aCharacterCp437LacksBeeps", "5{NotCp437}{Enter}", "", 10, false, 0, "5", 1},
        EditCase{"pasteOfCp437Characters", "{Paste}Caf{130} au lait{PasteEnd}{Enter}", "", 20,
                 false, 0, "Caf\x82 au lait", 0},
        EditCase{"pastePassesOverWhatCp437Lacks",
                 "{Paste}5{NotCp437} off{NotCp437}!{PasteEnd}{Enter}", "", 20, false, 0, "5 off!",
                 1},
        // A paste types its first line as far as the field takes it; the rest gets one refusal.
        EditCase{"pasteTypes", "{Paste}xyz{PasteEnd}{Enter}", "abcd", 10, false, 0, "xyzd", 0},
        EditCase{"pasteInserts", "{Right}{Paste}XY{PasteEnd}{Enter}", "abc", 10, true, 0, "aXYbc",
                 0},
        EditCase{"pasteWithItsLineEndsOnly", "{Paste}abc{13}{13}{PasteEnd}{Enter}", "", 10, false,
                 0, "abc", 0},
        EditCase{"pasteOfTwoLinesTypesTheFirst", "{Paste}abc{13}def{13}{PasteEnd}{Enter}", "", 10,
                 false, 0, "abc", 1},
        EditCase{"pasteLongerThanTheFieldOneRefusal",
                 "{Paste}abcdefghijklmnopqrstuvwxyz{PasteEnd}{Enter}", "", 3, false, 0, "abc", 1},
        EditCase{"pasteIntoAFullFieldInInsertMode", "{Paste}xy{PasteEnd}{Enter}", "abc", 3, true, 0,
                 "abc", 1},
        EditCase{"pasteStopsAtWhatTheFieldRefuses", "{Paste}ab{Tab}cd{PasteEnd}{Enter}", "", 10,
                 false, 0, "ab", 1},
        EditCase{"pastedLineEndDoesNotFinish", "{Paste}{13}{PasteEnd}x{Enter}", "", 10, false, 0,
                 "x", 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(PastedLines, TheFirstLineAndWhetherMoreFollows) {
    struct Case {
        std::vector<int> pasted;
        PastedLine want;
    };
    // 13 ends a line. Line ends alone after the first line do not count as more, but one blank
    // after them does, as the last case shows; a tab (9) stays part of its line. A paste that
    // starts with a line end has an empty first line.
    const std::vector<Case> cases = {
        {{}, {{}, false}},
        {{'a', 'b'}, {{'a', 'b'}, false}},
        {{'a', 13}, {{'a'}, false}},
        {{'a', 13, 13, 13}, {{'a'}, false}},
        {{'a', 13, 'b'}, {{'a'}, true}},
        {{13, 'b'}, {{}, true}},
        {{'a', 9, 'b', 13, 13, ' '}, {{'a', 9, 'b'}, true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FirstPastedLine(c.pasted), c.want) << ::testing::PrintToString(c.pasted);
    }
}

TEST_F(EditTest, LayoutWhileEditingPromptFieldIndicatorAndCursor) {
    screen.type("{Right}");
    // Without {Enter} the editor is left in the middle of its work, so the pads and the indicator
    // are still on the screen.
    runUntilInputEnds([&] { EditField(tk, 5, 10, 8, 14, 1, "Name: ", "Bob", 1, 0); });
    // The prompt takes columns 10 to 15 and the field 16 to 23; the fifteenth byte is column 24,
    // where no pad may stand.
    EXPECT_EQ(bytes(5, 10, 15), "Name: Bob" + rep(176, 5) + " ");
    EXPECT_EQ(attrs(5, 10, 14), attrRun(0x1E, 14)); // the generator colours its prompt
    EXPECT_EQ(bytes(25, 76, 3), "OVR");
    EXPECT_EQ(attrs(25, 76, 3), attrRun(0x1E, 3));
    // Right moved the cursor from column 16 to 17. The last two numbers are its first and last
    // line, 4 and 5 for overwriting.
    EXPECT_EQ(screen.cursor(), (platform::CursorState{5, 17, true, 4, 5}));
}

TEST_F(EditTest, FinishingRedrawsTheAnswerInTheNormalColoursAndPutsTheCursorBack) {
    // Unlike the field's 14 on 1, so the recolouring shows: 15 on 0 is attribute 0x0F.
    tk.editor.NormalFg = 15;
    tk.editor.NormalBg = 0;
    tk.pc.locate(2, 3);
    screen.type("{Enter}");
    EditField(tk, 5, 10, 8, 14, 1, "Name: ", "Bob", 1, 0);
    EXPECT_EQ(bytes(5, 16, 8), "Bob" + sp(5));
    EXPECT_EQ(attrs(5, 16, 8), attrRun(0x0F, 8));
    EXPECT_EQ(screen.cursor().row, 2);
    EXPECT_EQ(screen.cursor().col, 3);
    EXPECT_FALSE(screen.cursor().visible);
    EXPECT_EQ(tk.pc.textAttr(), 0x0F);
}

TEST_F(EditTest, WithoutRecolourTheAnswerKeepsTheFieldColours) {
    screen.type("{Enter}");
    EditField(tk, 5, 10, 8, 14, 1, "Name: ", "Bob", 0, 0);
    EXPECT_EQ(attrs(5, 16, 8), attrRun(0x1E, 8));
    EXPECT_EQ(tk.pc.textAttr(), ColorAttr(14, 1)); // the normal colours all the same
}

TEST_F(EditTest, EscBlanksTheFieldWithBlanksNotPadCharacters) {
    EXPECT_EQ(edit("{Esc}", "hello", 10), "");
    // Three cells of prompt, the ten of the field, and one beyond it.
    EXPECT_EQ(bytes(10, 5, 14), "Q: " + sp(11));
}

TEST_F(EditTest, InsertModeCarriesOverToTheNextField) {
    EXPECT_EQ(edit("{Ins}{Enter}", "", 10), "");
    EXPECT_TRUE(tk.editor.InsertMode);
    // The text tells the modes apart: inserting gives "Zabc", overwriting would give "Zbc".
    screen.type("{Home}Z");
    runUntilInputEnds([&] { EditField(tk, 12, 5, 10, 14, 1, "Q: ", "abc", 1, 0); });
    EXPECT_EQ(bytes(12, 8, 4), "Zabc");
    EXPECT_EQ(bytes(25, 76, 3), "INS");
    EXPECT_EQ(screen.cursor().startLine, 1);
    EXPECT_EQ(screen.cursor().endLine, 6);
}

TEST_F(EditTest, FieldCutToEndByColumn80AndTheDefaultWithIt) {
    screen.type("{Enter}");
    EditField(tk, 3, 6, 45, 14, 1, rep('p', 40), rep('d', 40), 0, 0);
    EXPECT_EQ(tk.editor.EditResult, rep('d', 34)); // 6 + 40 + 34 = 80
    // The field covers columns 46 to 79, so the last byte read is column 80.
    EXPECT_EQ(bytes(3, 46, 35), rep('d', 34) + " ");
    EXPECT_EQ(bytes(4, 1, 5), sp(5)); // nothing spilled onto the next row
}

TEST_F(EditTest, ANegativeLengthIsAnEmptyField) {
    EXPECT_EQ(edit("x{Enter}", "abc", -3), "");
    // Even the first character finds no room and is refused.
    EXPECT_EQ(screen.bells(), 1);
}

TEST_F(EditTest, RowAndColumnZeroMeanTheCursor) {
    tk.pc.locate(12, 7);
    screen.type("{Enter}");
    EditField(tk, 0, 0, 5, 14, 1, "A>", "x", 0, 0);
    EXPECT_EQ(bytes(12, 7, 3), "A>x");
}

TEST_F(EditTest, AFieldOnRow25EndsByColumn79AndTypingToItsEndNeverScrolls) {
    // Gives the cells around the field known contents, so that a stray write or a scroll can be
    // noticed.
    fillPattern();
    const std::string row24 = bytes(24, 1, 80);
    const std::string col80 = bytes(25, 80, 1);
    screen.type("abcdefghi{Enter}");
    EditField(tk, 25, 70, 20, 14, 1, "Q: ", "", 0, 0);
    EXPECT_EQ(tk.editor.EditResult, "abcdefg"); // field 73..79
    // The field has seven cells for nine letters: h and i are refused.
    EXPECT_EQ(screen.bells(), 2);
    EXPECT_EQ(bytes(24, 1, 80), row24);
    EXPECT_EQ(bytes(25, 73, 8), "abcdefg" + col80);
}

TEST_F(EditTest, HelpOnF1KeepsTheTextTypedSoFar) {
    tk.pc.setKeyTrap(1, [&] {
        OpenWindow(tk, 8, 1, 6, 40, ColorAttr(15, 2), Frame::DoubleSides, Shadow::Left,
                   Explode::On);
        // The help window reads from the same queue as the field, so it swallows "zz" and {Enter}
        // and closes on {Esc} (27); only "c" reaches the field again.
        while (tk.pc.waitKey() != 27) {
        }
        CloseWindow(tk);
    });
    // The handler is set first and then switched on.
    tk.pc.armKeyTrap(1, true);
    EXPECT_EQ(edit("ab{F1}zz{Enter}{Esc}c{Enter}", "", 10), "abc");
    EXPECT_EQ(bytes(10, 5, 14), "Q: abc" + sp(8));
    EXPECT_EQ(bytes(9, 1, 10), sp(10)); // the help window is gone
}

// Y in either case is yes, N no; Esc (an empty answer) and any other character neither. The
// field holds one character whatever the question asks for: Right cannot leave it, and what
// is typed after the first character is refused.
TEST_F(EditTest, AskYesNoTellsYesNoAndNeither) {
    const struct {
        const char* keys;
        const char* answer; // the default
        YesNo want;
    } cases[] = {{"Y{Enter}", "N", YesNo::Yes},       {"y{Enter}", "N", YesNo::Yes},
                 {"N{Enter}", "Y", YesNo::No},        {"n{Enter}", "Y", YesNo::No},
                 {"{Enter}", "Y", YesNo::Yes},        {"{Enter}", "N", YesNo::No},
                 {"{Enter}", "", YesNo::Neither},     {"{Esc}", "Y", YesNo::Neither},
                 {"x{Enter}", "Y", YesNo::Neither},   {"yes{Enter}", "N", YesNo::Yes},
                 {"{Right}Y{Enter}", "N", YesNo::Yes}};
    for (const auto& c : cases) {
        screen.type(c.keys);
        // The length of 8 is there to be ignored. With "yes" on "N", y replaces the default, e and
        // s are refused, and the answer is still yes.
        EXPECT_EQ(AskYesNo(tk, {.row = 10,
                                .col = 5,
                                .maxLen = 8,
                                .prompt = "Q? ",
                                .answer = c.answer,
                                .upper = false}),
                  c.want)
            << c.keys << " on " << c.answer;
    }
}

TEST_F(EditTest, AskFieldHandsOverTheAnswerAndLeavesEditResultEmpty) {
    for (const auto& [keys, answer] :
         {std::pair<std::string, std::string>{"{End}x{Enter}", "C:\\BX"},
          {"{Enter}", "C:\\B"},
          {"{Esc}", ""}}) {
        screen.type(keys);
        // No `upper` is given, and the answer comes back in upper case, the untouched default
        // included: "c:\b" gives "C:\B".
        EXPECT_EQ(
            AskField(tk, {.row = 10, .col = 5, .maxLen = 8, .prompt = "Q: ", .answer = "c:\\b"}),
            answer)
            << keys;
        // The wrapper returns the answer and leaves none behind in the shared editor state.
        EXPECT_EQ(tk.editor.EditResult, "") << keys;
        EXPECT_EQ(bytes(10, 8, 8), answer + sp(8 - static_cast<int>(answer.size()))) << keys;
    }
}

// Runs the same helper under kFramesmithProfile, where pads, prompt colour and some defaults are
// treated differently.
class DesignerEditTest : public EditTest {
protected:
    DesignerEditTest() : EditTest(kFramesmithProfile) {}
};

TEST_F(DesignerEditTest, UnderscorePadsAndThePromptInTheCurrentColour) {
    // Differs from the field's colours, so the prompt's 0x07 can only come from the current
    // colour.
    tk.pc.color(7, 0);
    runUntilInputEnds([&] { EditField(tk, 5, 10, 8, 14, 1, "Name: ", "Bob", 1, 0); });
    EXPECT_EQ(bytes(5, 10, 14), "Name: Bob_____");
    EXPECT_EQ(attrs(5, 10, 6), attrRun(0x07, 6));
    EXPECT_EQ(attrs(5, 16, 8), attrRun(0x1E, 8));
}

TEST_F(DesignerEditTest, ADefaultStartingWithABlankIsNotShownButStillReturned) {
    // Two runs are needed: this one stops in mid-edit to see three pads in place of " 12", the
    // next finishes with {Enter} to get the answer.
    runUntilInputEnds([&] { EditField(tk, 5, 10, 3, 14, 1, "Char: ", " 12", 1, 0); });
    EXPECT_EQ(bytes(5, 16, 3), "___");
    screen.type("{Enter}");
    EditField(tk, 5, 10, 3, 14, 1, "Char: ", " 12", 1, 0);
    EXPECT_EQ(tk.editor.EditResult, " 12");
}

} // namespace
} // namespace toolkit_tests
