// Styles designed end to end through the screens, their .STY bytes checked against the file's
// layout: the count line, then quoted records of frame 1, the text colour, frames 2 to n.
#include "platform/dos_error.h"
#include "tests/framesmith/framesmith_fixture.h"

#include <filesystem>

namespace framesmith_test {
namespace {

using stylefile::FrameElement;
using testing_support::ch;
using testing_support::rep;

std::string quoted(const std::string& record) {
    return "\"" + record + "\"\r\n";
}

const std::string kEndSaveExit = "{Down}{Enter}{Down*2}{Enter}";

TEST_F(Session, OneFrameStyleFullyColoured) {
    std::string keys =
        createStyle(1) + "example{Enter}" + frameKeys({201, 187, 205, 205, 186, 186, 200, 188});
    for (int item = 1; item <= 8; ++item) {
        keys += colourItem(item, 7, true, 1, false); // WHITE - Bold on BLUE
    }
    keys += colourItem(9, 6, true, 1, false); // the text: YELLOW - Bold on BLUE
    keys += "{Down*9}{Enter}{Down}{Enter}";   // End, Save It
    ASSERT_FALSE(run(keys));
    // Back at the main menu over a fresh banner background.
    EXPECT_EQ(text(11, centred(26, 52, 12), 12), "Create Style");
    EXPECT_EQ(text(2, centred(1, 81, 66), 4), " -==");
    EXPECT_EQ(d.tk.windows.depth(), 3);

    const std::string c = "@1F@";
    const std::string top = c + ch(201) + c + rep(205, 77) + c + ch(187);
    EXPECT_EQ(top.size(), 91U);
    EXPECT_EQ(file("EXAMPLE.STY"),
              "1\r\n" + quoted(top) + quoted(c + ch(186)) + quoted(c + ch(186)) +
                  quoted(c + ch(200) + c + rep(205, 77) + c + ch(188)) + quoted("@1E@"));
}

TEST_F(Session, FiveFrameStyleUncoloured) {
    // Frame k's elements are 100 + 10k + 1..8; frame 2's top-left corner is first left blank,
    // which is refused (only frame 1's cancels), then 33; frame 3's is a space.
    std::string keys = createStyle(5) + "five{Enter}";
    for (int k = 1; k <= 5; ++k) {
        for (int i = 1; i <= 8; ++i) {
            if (i == 1 && k == 2) {
                keys += " {Enter}33{Enter}";
            } else if (i == 1 && k == 3) {
                keys += "32{Enter}";
            } else {
                keys += std::to_string(100 + 10 * k + i) + "{Enter}";
            }
        }
        keys += "{Enter}";
    }
    keys += "{Down*12}{Enter}{Down*12}{Enter}" + kEndSaveExit; // Frame 5, End
    ASSERT_TRUE(run(keys));

    std::string expected = "5\r\n";
    const auto frame = [](int k) {
        const auto e = [k](int i) { return 100 + 10 * k + i; };
        const int tl = k == 2 ? 33 : k == 3 ? 32 : e(1);
        const std::size_t run = 79 - 2 * static_cast<std::size_t>(k);
        return quoted(ch(tl) + rep(e(3), run) + ch(e(2))) + quoted(ch(e(5))) + quoted(ch(e(6))) +
               quoted(ch(e(7)) + rep(e(4), run) + ch(e(8)));
    };
    expected += frame(1) + quoted("");
    for (int k = 2; k <= 5; ++k) {
        expected += frame(k);
    }
    const std::string bytes = file("FIVE.STY");
    EXPECT_EQ(testing_support::crlfLines(bytes).size(), 22U);
    EXPECT_EQ(bytes, expected);
}

TEST_F(Session, ColoursAndNameCarryOverCharactersDoNot) {
    const std::string first = createStyle(1) + "first{Enter}" +
                              frameKeys({201, 187, 205, 205, 186, 186, 200, 188}) +
                              colourItem(1, 4, false, 8, false) + "{Down*9}{Enter}{Down}{Enter}";
    ASSERT_FALSE(run(first + createStyle(1).substr(7)));
    EXPECT_EQ(text(10, 18, 8), "FIRST___");
    // FIRST.STY gone again, so the second run's save asks nothing (the third saves FIRSTD, the
    // carried name SECOND typed over).
    std::filesystem::remove(dir / "FIRST.STY");
    ASSERT_FALSE(run(first + createStyle(1).substr(7) + "second{Enter}"));
    EXPECT_EQ(text(15, 40, 3), "___");
    ASSERT_TRUE(run(first + createStyle(1).substr(7) + "second{Enter}" +
                    frameKeys({218, 191, 196, 196, 179, 179, 192, 217}) + "{Down*9}{Enter}" +
                    kEndSaveExit));
    EXPECT_EQ(file("SECOND.STY"), "1\r\n" + quoted("@04@" + ch(218) + rep(196, 77) + ch(191)) +
                                      quoted(ch(179)) + quoted(ch(179)) +
                                      quoted(ch(192) + rep(196, 77) + ch(217)) + quoted(""));
    EXPECT_EQ(file("FIRST.STY").substr(0, 9), "1\r\n\"@04@" + ch(201));
}

// A save that fails although the name was accepted (here a folder stands where the file would
// go): the reason until Esc, then the name window over the blackboard, to change the name or try
// it again; Esc there brings back Modify / Save It. The design is never lost.
TEST_F(Session, AFailedSaveKeepsTheDesignAndAsksForTheNameAgain) {
    std::filesystem::create_directory(dir / "BLOCKED.STY");
    const std::string keys = createStyle(1) + "blocked{Enter}" +
                             frameKeys({201, 187, 205, 205, 186, 186, 200, 188}) +
                             colourItem(1, 4, false, 8, false) + "{Down*9}{Enter}{Down}{Enter}";
    const std::string message = platform::errorMessage(75);
    const auto expectError = [&] {
        EXPECT_EQ(text(11, centred(6, 76, 27), 27), "ERROR  --  ERROR  --  ERROR");
        EXPECT_EQ(text(13, centred(6, 76, static_cast<int>(message.size())),
                       static_cast<int>(message.size())),
                  message);
        EXPECT_EQ(attr(11, 7), ColorAttr(15, 4));
    };
    ASSERT_FALSE(run(keys));
    expectError();

    ASSERT_FALSE(run(keys + "{Esc}"));
    EXPECT_EQ(text(2, 4, 30), "[ Create Style - Set Margins ]");
    EXPECT_EQ(text(10, 3, 23), "1. Style Name :BLOCKED_");
    EXPECT_EQ(backend.cursor().row, 10);

    // Enter: the same name again, refused again by the folder.
    ASSERT_FALSE(run(keys + "{Esc}{Enter}"));
    expectError();

    // Esc at the name: the same choice over the same blackboard, the name kept.
    ASSERT_FALSE(run(keys + "{Esc}{Esc}"));
    EXPECT_EQ(text(11, centred(26, 52, 12), 12), "Modify Frame");
    EXPECT_EQ(text(5, 20, 1), "╔");
    EXPECT_EQ(attr(5, 20), ColorAttr(4, 0));
    ASSERT_FALSE(run(keys + "{Esc}{Esc}{Enter}"));
    EXPECT_EQ(text(15, 40, 3), "201");
    EXPECT_EQ(text(24, 4, 25), "[ Creating: BLOCKED.STY ]");
    EXPECT_EQ(d.style.frame(1)[FrameElement::BottomRight].character, "188");
    EXPECT_EQ(d.style.frame(1)[FrameElement::TopLeft].colour, "@04@");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "BLOCKED.STY"));

    // Another name: saved under it, and back at the main menu.
    ASSERT_FALSE(run(keys + "{Esc}{CtrlEnd}other{Enter}"));
    EXPECT_EQ(text(11, centred(26, 52, 12), 12), "Create Style");
    EXPECT_EQ(d.tk.windows.depth(), 3);
    EXPECT_EQ(file("OTHER.STY"), "1\r\n" + quoted("@04@" + ch(201) + rep(205, 77) + ch(187)) +
                                     quoted(ch(186)) + quoted(ch(186)) +
                                     quoted(ch(200) + rep(205, 77) + ch(188)) + quoted(""));
}

// Blanks at the end of the typed name are no part of it.
TEST_F(Session, TrailingBlanksOfTheNameAreDropped) {
    ASSERT_FALSE(run(createStyle(1) + "ab  {Enter}"));
    EXPECT_EQ(text(24, 4, 20), "[ Creating: AB.STY ]");
    ASSERT_TRUE(run(createStyle(1) + "ab  {Enter}" +
                    frameKeys({201, 187, 205, 205, 186, 186, 200, 188}) + "{Down*9}{Enter}" +
                    kEndSaveExit));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"AB.STY"}));
    EXPECT_EQ(d.styleName, "AB"); // offered so the next time
}

} // namespace
// framesmith's two Y/N questions answered Y, y, N, Enter and Esc. "Make Changes?" goes on only
// for N (its default): any other answer, Esc among them, asks for the frame again. "Replace it?"
// replaces only for Y: its default N, and Esc, keep the old file and bring back the name.
TEST_F(Session, TheYesNoQuestionsTakeOnlyTheirOwnAnswer) {
    struct Answer {
        const char* keys;
        bool changes;  // Make Changes? asks for the frame again
        bool replaces; // Replace it? writes the file
    };
    const Answer answers[] = {{"Y{Enter}", true, true},
                              {"y{Enter}", true, true},
                              {"N{Enter}", false, false},
                              {"{Enter}", false, false},
                              {"{Esc}", true, false}};
    const std::string characters = "201{Enter}187{Enter}205{Enter}205{Enter}186{Enter}186{Enter}"
                                   "200{Enter}188{Enter}";
    given("BOX.STY", "old");
    ASSERT_FALSE(run(createStyle(1) + "box{Enter}" + characters + "{Enter}{Down*9}{Enter}" +
                     "{Down}{Enter}"));
    EXPECT_EQ(text(11, 8, 36), "BOX.STY exists. Replace it? (Y/N): N");
    for (const Answer& a : answers) {
        ASSERT_FALSE(run(createStyle(1) + "box{Enter}" + characters + a.keys)) << a.keys;
        EXPECT_EQ(text(2, 1, 80).find("Style Display Blackboard") == std::string::npos, a.changes)
            << "Make Changes? " << a.keys;

        given("BOX.STY", "old");
        ASSERT_FALSE(run(createStyle(1) + "box{Enter}" + characters + "{Enter}{Down*9}{Enter}" +
                         "{Down}{Enter}" + a.keys))
            << a.keys;
        EXPECT_EQ(file("BOX.STY") != "old", a.replaces) << "Replace it? " << a.keys;
        // Not replaced: the name window again, to choose another name or keep this one.
        EXPECT_EQ(text(10, 3, 15) == "1. Style Name :", !a.replaces) << a.keys;
    }
}

} // namespace framesmith_test
