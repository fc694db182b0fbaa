// The create-style dialogue: the name window, the character window, the cancel points, "Make
// Changes?", the mini preview and a refused character number.
#include "tests/framesmith/framesmith_fixture.h"

#include <filesystem>
#include <ostream>

namespace framesmith_test {
namespace {

using stylefile::FrameElement;
using testing_support::sp;

// resize() fills with blanks up to n, so a row compared this way must also be blank after its
// text. A longer string would be cut to n.
std::string padded(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

// The main menu stands over the banner background, with nothing else open.
void expectMainMenu(const Session& s, const platform::HeadlessBackend& b,
                    const framesmith::Designer& d) {
    (void)s;
    EXPECT_EQ(b.text(11, centred(26, 52, 12), 12), "Create Style");
    EXPECT_EQ(b.text(2, centred(1, 81, 66), 4), " -==");
    // The exact depth catches a dialogue window left open underneath, which the texts alone might
    // not show.
    EXPECT_EQ(d.tk.windows.depth(), 3); // background, main menu window, the menu's own
}

// One row of the table: n goes to createStyle(), title is looked for in the window's top border
// and note on row 9.
struct NameCase {
    int n;
    const char* title;
    const char* note;
};

// GoogleTest finds this overload by the argument's namespace and names the case with it, as "1
// frame" or "4 frames", instead of dumping its bytes.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.n << (c.n == 1 ? " frame" : " frames");
}

class NameWindow : public Session, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameWindow, TextsByFrameCount) {
    const NameCase c = GetParam();
    ASSERT_FALSE(run(createStyle(c.n)));
    EXPECT_EQ(text(2, 2, 1), "╒"); // frame type 4: single sides, double lines
    const std::string title = c.title;
    EXPECT_EQ(text(2, 4, static_cast<int>(title.size())), title);
    const int col = centred(2, 80, 73);
    EXPECT_EQ(
        text(4, col, 73),
        padded("1. Enter the name for the STYLE FILE (extension .STY added automatically)", 73));
    EXPECT_EQ(text(5, col, 73),
              padded("   Style file is created in the current (default) directory.", 73));
    EXPECT_EQ(text(7, col, 73), padded("2. Style filename must be a VALID DOS filename!", 73));
    EXPECT_EQ(text(9, col, 73), padded(c.note, 73));
    // The label's 15 characters take columns 3 to 17, so the eight-place field begins at column
    // 18, where the second colour check looks.
    EXPECT_EQ(text(10, 3, 23), "1. Style Name :________");
    EXPECT_EQ(attr(10, 3), ColorAttr(14, 1));
    EXPECT_EQ(attr(10, 18), ColorAttr(15, 4));
}

// One frame brings the margins title and the single-frame note; several frames bring the plain
// title and a note that gives their number.
INSTANTIATE_TEST_SUITE_P(
    ByN, NameWindow,
    ::testing::Values(NameCase{1, "[ Create Style - Set Margins ]",
                               "3. This is a SINGLE FRAME style that you are creating!"},
                      NameCase{4, "[ Create Style ]", "3. This style will contain 4 frames!!"}));

class CancelPoints : public Session, public ::testing::WithParamInterface<const char*> {};

// The parameter is what is typed once the name window is open. Whatever the cancel point, the main
// menu must stand alone again and the directory must hold no file.
TEST_P(CancelPoints, ReturnToTheMainMenuWritingNothing) {
    ASSERT_FALSE(run(createStyle(2) + GetParam()));
    expectMainMenu(*this, backend, d);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// An empty or blank name cancels, and after "ab" an empty or blank first corner does the same as
// Esc. "x/y" is refused and asked again, so the Esc after it shows that a refusal does not block
// the way out.
INSTANTIATE_TEST_SUITE_P(AtTheNameAndTheFirstCorner, CancelPoints,
                         ::testing::Values("{Esc}", "{Enter}", " {Enter}", "   {Enter}",
                                           "x/y{Enter}{Esc}", "ab{Enter}{Enter}",
                                           "ab{Enter} {Enter}", "ab{Enter}{Esc}"));

TEST_F(Session, EscOnTheFrameCountMenuReturnsToTheMainMenu) {
    ASSERT_FALSE(run("{Enter}{Enter}{Esc}"));
    expectMainMenu(*this, backend, d);
}

TEST_F(Session, CharacterWindowTitlesHeadingAndPrompts) {
    ASSERT_FALSE(run(createStyle(3) + "ab{Enter}"));
    EXPECT_EQ(text(2, centred(2, 79, 36), 36), "[ Create Style - Select Characters ]");
    EXPECT_EQ(text(24, 4, 20), "[ Creating: AB.STY ]");
    // The label is 32 characters long, so it takes columns 46 to 77.
    EXPECT_EQ(text(24, 78 - 32, 32), "[ Press F2 for Character Chart ]");
    EXPECT_EQ(text(14, 3, 31), "FRAME Definition - OUTER Frame ");
    const char* prompts[] = {
        "TOP LEFT CORNER Character Number....:", "TOP RIGHT CORNER Character Number...:",
        "TOP LINE Character Number...........:", "BOTTOM LINE Character Number........:",
        "LEFT VERTICAL Character Number......:", "RIGHT VERTICAL Character Number.....:",
        "BOTTOM LEFT CORNER Character Number.:", "BOTTOM RIGHT CORNER Character Number:"};
    for (int i = 0; i < 8; ++i) {
        // A prompt is 37 characters, so 40 columns take in its three-place field. The first is
        // being asked and shows underscores; the other seven fields are still blank.
        EXPECT_EQ(text(15 + i, 3, 40), std::string(prompts[i]) + (i == 0 ? "___" : "   "));
    }
    EXPECT_EQ(text(10, 3, 70), sp(70)); // the name's row blanked
}

// n is the number of frames in the style and k, counted from 1, the frame whose heading is
// checked.
struct HeadingCase {
    int n;
    int k;
    const char* heading;
};

void PrintTo(const HeadingCase& c, std::ostream* os) {
    *os << "frame " << c.k << " of " << c.n;
}

class Headings : public Session, public ::testing::WithParamInterface<HeadingCase> {};

TEST_P(Headings, ByFrameCountAndFrame) {
    const HeadingCase c = GetParam();
    std::string keys = createStyle(c.n) + "H{Enter}";
    // Fills in the frames before the k-th: for k = 3 it types frames 1 and 2. frameKeys() also
    // answers "Make Changes?", so the next frame's window is up when its keys end.
    for (int k = 1; k < c.k; ++k) {
        keys += frameKeys({1, 2, 3, 4, 5, 6, 7, 8});
    }
    ASSERT_FALSE(run(keys));
    const std::string h = c.heading;
    EXPECT_EQ(text(14, 3, static_cast<int>(h.size()) + 1), h + " ");
}

// The first of several frames is OUTER, the last INNER, and those between are numbered. The two
// blanks after "2nd Frame", "3rd Frame" and "4th Frame" bring those headings to the 30 characters
// of the OUTER one, so that remains of it on the row would fail the test.
INSTANTIATE_TEST_SUITE_P(Table, Headings,
                         ::testing::Values(HeadingCase{1, 1, "FRAME Definition - Single Frame"},
                                           HeadingCase{2, 1, "FRAME Definition - OUTER Frame"},
                                           HeadingCase{2, 2, "FRAME Definition - INNER Frame"},
                                           HeadingCase{3, 2, "FRAME Definition - 2nd Frame  "},
                                           HeadingCase{4, 3, "FRAME Definition - 3rd Frame  "},
                                           HeadingCase{5, 4, "FRAME Definition - 4th Frame  "},
                                           HeadingCase{5, 5, "FRAME Definition - INNER Frame"}));

// answer is typed at the "Make Changes?" field; repeats tells whether the same frame is then asked
// again.
struct ChangeCase {
    const char* answer;
    bool repeats;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << "answer \"" << c.answer << '"';
}

class MakeChanges : public Session, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(MakeChanges, AnythingButNRepeatsTheFrame) {
    const std::string frame1 = "201{Enter}187{Enter}205{Enter}205{Enter}186{Enter}186{Enter}"
                               "200{Enter}188{Enter}";
    ASSERT_FALSE(run(createStyle(2) + "ab{Enter}" + frame1));
    EXPECT_EQ(text(23, 3, 22), "Make Changes? (Y/N): N");
    // The keys begin at the main menu again, so this run repeats the first one and adds the
    // answer.
    ASSERT_FALSE(run(createStyle(2) + "ab{Enter}" + frame1 + GetParam().answer));
    if (GetParam().repeats) {
        EXPECT_EQ(text(14, 3, 30), "FRAME Definition - OUTER Frame");
        EXPECT_EQ(text(15, 40, 3), "201"); // the number just typed is the default
        EXPECT_EQ(text(16, 40, 3), sp(3)); // the other answers are gone until asked
    } else {
        EXPECT_EQ(text(14, 3, 30), "FRAME Definition - INNER Frame");
        EXPECT_EQ(text(15, 40, 3), "___");
    }
    // Either answer leaves frame 1's numbers in the style; a repeat offers them as defaults and
    // does not start from empty fields.
    EXPECT_EQ(d.style.frame(1)[FrameElement::BottomRight].character, "188");
}

// Esc counts as a yes here, though at the name and the first corner it cancels. A bare Enter takes
// the N already in the field and goes on.
INSTANTIATE_TEST_SUITE_P(Answers, MakeChanges,
                         ::testing::Values(ChangeCase{"y{Enter}", true}, ChangeCase{"{Esc}", true},
                                           ChangeCase{"n{Enter}", false},
                                           ChangeCase{"{Enter}", false}));

TEST_F(Session, MiniPreviewShowsEveryByteAsItsGlyph) {
    // Frame 2 uses control characters, backspace and tab among them: they show, they move
    // nothing.
    ASSERT_FALSE(run(createStyle(2) + "ab{Enter}" +
                     frameKeys({201, 187, 205, 205, 186, 186, 200, 188}) +
                     "1{Enter}2{Enter}3{Enter}4{Enter}8{Enter}9{Enter}30{Enter}31{Enter}"));
    // Repeats a glyph as a string, because these glyphs take several bytes in UTF-8 and
    // std::string's fill constructor repeats a single char.
    const auto times = [](const std::string& g, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) {
            s += g;
        }
        return s;
    };
    EXPECT_EQ(text(13, 50, 21), "╔" + times("═", 19) + "╗");
    // Numbers are typed in the order of the prompts: 1 and 2 are frame 2's top corners, 3 its top
    // line, 4 its bottom line, 8 and 9 its verticals, 30 and 31 its bottom corners. Within the 21
    // columns, two verticals of frame 1 and two corners of frame 2 leave 17 for the line.
    EXPECT_EQ(text(14, 50, 21), "║☺" + times("♥", 17) + "☻║");
    for (int row = 15; row <= 21; ++row) {
        EXPECT_EQ(text(row, 50, 21), "║◘" + sp(17) + "○║") << row; // frames 3 to 5 are blank
    }
    EXPECT_EQ(text(22, 50, 21), "║▲" + times("♦", 17) + "▼║");
    EXPECT_EQ(text(23, 50, 21), "╚" + times("═", 19) + "╝"); // the corners over the verticals
    // The cell holds byte 8 itself, while text() gives its glyph: the backspace was stored and not
    // acted on.
    EXPECT_EQ(backend.bytes(15, 51, 1), "\x08");
    EXPECT_EQ(attr(14, 51), ColorAttr(14, 1));
    EXPECT_EQ(text(23, 3, 22), "Make Changes? (Y/N): N"); // the field is where it belongs
    EXPECT_EQ(d.style.frame(2)[FrameElement::RightVertical].character, "9");
}

// typed goes into the second corner's field, shown is that three-place field afterwards, and
// reason is a part of the message expected on row 12.
struct RefusedCase {
    const char* typed;
    const char* shown; // the field after the refusal
    const char* reason;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << '"' << c.typed << '"';
}

class RefusedNumber : public Session, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedNumber, IsAskedAgainWithItsReasonAndTheTypedText) {
    const RefusedCase c = GetParam();
    // 201 answers the first corner, so the refused text is typed at TOP RIGHT CORNER on row 16. An
    // empty answer at the first corner would cancel instead.
    const std::string start = createStyle(1) + "ab{Enter}201{Enter}";
    ASSERT_FALSE(run(start + c.typed + "{Enter}"));
    const std::string reason = text(12, 3, 76);
    // rfind() from position 0 can match only at the start, so a result of 0 means the message
    // begins with these words.
    EXPECT_EQ(reason.rfind("Character refused - ", 0), 0U) << reason;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    EXPECT_EQ(text(16, 3, 40), std::string("TOP RIGHT CORNER Character Number...:") + c.shown);
    EXPECT_EQ(backend.cursor().row, 16);
    // A refused number reaches neither the style nor the preview.
    EXPECT_EQ(d.style.frame(1)[FrameElement::TopRight].character, "");
    EXPECT_EQ(text(13, 70, 1), " "); // not in the preview
    // The tone may stand anywhere among those recorded; what counts is that the refusal sounded.
    EXPECT_NE(std::find(backend.tones().begin(), backend.tones().end(),
                        platform::HeadlessBackend::Tone{540, 0.5}),
              backend.tones().end());

    // The refused text stays in the field, so {CtrlEnd} clears it before 187 is typed. Once a
    // number is accepted, the message row must be blank again.
    ASSERT_FALSE(run(start + c.typed + "{Enter}{CtrlEnd}187{Enter}"));
    EXPECT_EQ(text(12, 3, 76), sp(76));
    EXPECT_EQ(text(13, 70, 1), "╗");
    EXPECT_EQ(d.style.frame(1)[FrameElement::TopRight].character, "187");
}

// Letters come back as capitals and unused places as underscores, so "9x" shows as "9X_". "9.6" is
// refused as the line feed, character 10, which means it is rounded and not cut to 9. An empty or
// blank answer counts as 0 at this corner.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedNumber,
    ::testing::Values(RefusedCase{"300", "300", "0 to 255"}, RefusedCase{"34", "34_", "quote"},
                      RefusedCase{"26", "26_", "end of the file"},
                      RefusedCase{"AB", "AB_", "not a number"},
                      RefusedCase{"9x", "9X_", "not a number"},
                      // a field hides a default that starts with a blank
                      RefusedCase{" 3x", "3X_", "not a number"},
                      // bytes that would break the bulletin's lines
                      RefusedCase{"0", "0__", "NUL"}, RefusedCase{"", "___", "NUL"},
                      RefusedCase{" ", "___", "NUL"}, RefusedCase{"10", "10_", "line feed"},
                      RefusedCase{"9.6", "9.6", "line feed"}, RefusedCase{"13", "13_", "return"}));

// A name no style file can have is caught at its field: the reason, the field again with the
// typed text, nothing written; a name that can be one goes on to the characters.
class RefusedName : public Session, public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedName, IsAskedAgainWithItsReasonAndTheTypedText) {
    const std::string typed = GetParam();
    std::string shown = typed;
    // The field shows capitals, so the expected text is raised too. The cast keeps toupper() from
    // getting a negative value, for which it is undefined.
    for (char& c : shown) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    ASSERT_FALSE(run(createStyle(1) + typed + "{Enter}"));
    EXPECT_EQ(text(12, 3, 76),
              padded("A style name is 1 to 8 characters, without a path or an extension", 76));
    EXPECT_EQ(attr(12, 3), ColorAttr(15, 4));
    // The eight places are filled up with underscores: "x/y" shows as "X/Y_____". A table entry
    // must not be longer than 8, or the unsigned subtraction would wrap.
    EXPECT_EQ(text(10, 3, 23), "1. Style Name :" + shown + std::string(8 - shown.size(), '_'));
    EXPECT_EQ(backend.cursor().row, 10);
    EXPECT_EQ(text(2, 4, 30), "[ Create Style - Set Margins ]"); // still the name window
    EXPECT_NE(std::find(backend.tones().begin(), backend.tones().end(),
                        platform::HeadlessBackend::Tone{540, 0.5}),
              backend.tones().end());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    // The same field then takes a valid name, which leads on to the character window and is kept
    // in capitals without its extension.
    ASSERT_FALSE(run(createStyle(1) + typed + "{Enter}{CtrlEnd}ab{Enter}"));
    EXPECT_EQ(text(24, 4, 20), "[ Creating: AB.STY ]");
    EXPECT_EQ(d.styleName, "AB");
}

// Covers both path separators, the drive colon, the dot of an extension and the two wildcards.
INSTANTIATE_TEST_SUITE_P(Table, RefusedName,
                         ::testing::Values("x/y", "a.b", "a*b", "c:x", "..\\up", "a?"));

// Opens the chart while "20" stands in the first corner's field, then closes it and looks for the
// same window and text underneath.
TEST_F(Session, ChartOverAFieldLeavesItsTextIntact) {
    const std::string start = createStyle(1) + "ab{Enter}20{F2}";
    ASSERT_FALSE(run(start));
    EXPECT_EQ(text(2, 4, 1), "╔");
    EXPECT_EQ(attr(2, 4), ColorAttr(15, 2));
    ASSERT_FALSE(run(start + "{Esc}"));
    EXPECT_EQ(text(15, 3, 40), "TOP LEFT CORNER Character Number....:20_");
    EXPECT_NE(text(2).find("[ Create Style - Select Characters ]"), std::string::npos);
    // A 1 typed after the chart closes must give 201, so the cursor's place in the field has to
    // survive as well as the text.
    ASSERT_FALSE(run(start + "{Esc}1{Enter}"));
    EXPECT_EQ(d.style.frame(1)[FrameElement::TopLeft].character, "201");
    EXPECT_EQ(text(13, 50, 1), "╔");
}

} // namespace
} // namespace framesmith_test
