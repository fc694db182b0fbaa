// The title frame, banner and footer lines.
#include "placard/engine/banner_footer.h"
#include "placard/engine/title_frame.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace placard;
using testing_support::ch;
using testing_support::rep;
using testing_support::sp;

TEST(BbsName, IsCentredInPlaceToFortyFiveCharacters) {
    // A name of 18 leaves 27 blanks, split 14 and 13; a name of 44 leaves one, which goes to the
    // left. Longer names lose their end, as 50 characters become 45.
    struct Case {
        std::string name, want;
    };
    const Case cases[] = {
        {"The Lighthouse BBS",
         sp(14) + "The Lighthouse BBS" + sp(13)}, // even: one more on the left
        {"Odd", sp(21) + "Odd" + sp(21)},
        {"", sp(45)},
        {std::string(50, 'n'), std::string(45, 'n')},
        {std::string(44, 'e'), " " + std::string(44, 'e')},
    };
    for (const Case& c : cases) {
        // The call changes its argument, so it works on a copy and c.name stays whole for the
        // messages.
        std::string name = c.name;
        centreBbsName(name);
        EXPECT_EQ(name, c.want) << "'" << c.name << "'";
        centreBbsName(name); // a second generation finds it centred
        EXPECT_EQ(name, c.want) << "'" << c.name << "' again";
    }
}

TEST(TitleFrame, SevenKindsWithTheirLabelsAndLines) {
    // 45 is the width centreBbsName leaves. With 17 characters on each side, the border and 16 of
    // filling, the middle line comes to 17 + 45 + 17 = 79.
    const std::string name = std::string(45, 'N');
    struct Case {
        int kind;
        std::string label, top, left, right, bottom;
    };
    const Case cases[] = {
        {1, "Flare  Box   ", ch(218) + rep(196, 77) + ch(191), ch(179) + rep(176, 15) + " ",
         " " + rep(176, 15) + ch(179), ch(192) + rep(196, 77) + ch(217)},
        {2, "Single Box   ", ch(218) + rep(196, 77) + ch(191), ch(179) + sp(16), sp(16) + ch(179),
         ch(192) + rep(196, 77) + ch(217)},
        {3, "Double Box   ", ch(201) + rep(205, 77) + ch(187), ch(186) + sp(16), sp(16) + ch(186),
         ch(200) + rep(205, 77) + ch(188)},
        {4, "Thick  Box   ", ch(219) + rep(223, 77) + ch(219), ch(219) + sp(16), sp(16) + ch(219),
         rep(223, 79)},
        {5, ch(176) + sp(6) + "Box   ", rep(177, 79), ch(177) + sp(16), sp(16) + ch(177),
         rep(177, 79)},
        {6, ch(17) + ch(205) + ch(16) + sp(4) + "Box   ", ch(17) + rep(205, 77) + ch(16),
         ch(17) + sp(16), sp(16) + ch(16), ch(17) + rep(205, 77) + ch(16)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(titleFrameLabel(c.kind), c.label) << c.kind;
        const auto t = titleFrameLines(c.kind, name);
        // The lines below dereference t, so an empty result has to end the test here.
        ASSERT_TRUE(t.has_value()) << c.kind;
        EXPECT_EQ(t->top, c.top) << c.kind;
        EXPECT_EQ(t->middle, c.left + name + c.right) << c.kind;
        EXPECT_EQ(t->bottom, c.bottom) << c.kind;
        EXPECT_EQ(t->middle.size(), 79u) << c.kind;
    }
    // Kind 7 stands outside the table because it has a label but no lines to compare.
    EXPECT_EQ(titleFrameLabel(7), "None         ");
    EXPECT_FALSE(titleFrameLines(7, name).has_value());
}

TEST(Banner, IsDecoratedAndCentredIntoSeventyNineColumns) {
    // Each side is five characters, so decoration adds 10 to the text's length. The External kind
    // puts five blanks in the same places, which keeps the centring the same for both.
    const std::string L = " " + rep(174, 2) + "- ";
    const std::string R = " -" + rep(175, 2) + " ";
    struct Case {
        std::string text;
        BannerDecoration deco;
        std::string want;
    };
    // The left margin is (80 - decorated width) / 2 with halves going to the even number: 24.5 and
    // 23.5 both give 24. Cutting the fraction off would fail the second of these, rounding up the
    // first. Text has room for 69 characters, 79 less the decoration's 10.
    const Case cases[] = {
        // decorated 31: (80 - 31) / 2 = 24.5 gives 24
        {"Hot Off The Keyboard!", BannerDecoration::BuiltIn,
         sp(24) + L + "Hot Off The Keyboard!" + R + sp(24)},
        // decorated 30: 25 each side, 80 cut to 79
        {std::string(20, 'b'), BannerDecoration::BuiltIn,
         sp(25) + L + std::string(20, 'b') + R + sp(24)},
        // decorated 33: 23.5 gives 24, 81 cut to 79
        {std::string(23, 'c'), BannerDecoration::BuiltIn,
         sp(24) + L + std::string(23, 'c') + R + sp(22)},
        // decorated 13: 33.5 gives 34, 81 cut to 79
        {"Ext", BannerDecoration::External, sp(34) + sp(5) + "Ext" + sp(5) + sp(32)},
        // too long for the line: the text is cut, the decoration kept
        {std::string(75, 'x'), BannerDecoration::BuiltIn, L + std::string(69, 'x') + R},
        // decorated 77: 1.5 gives 2, the spaces after it are cut away
        {std::string(67, 'y'), BannerDecoration::BuiltIn, sp(2) + L + std::string(67, 'y') + R},
    };
    for (const Case& c : cases) {
        const std::string got = prepareBannerLine(c.text, c.deco);
        EXPECT_EQ(got, c.want) << "'" << c.text << "'";
        // Checked apart from the comparison, so a miscounted entry in the table shows up too.
        EXPECT_EQ(got.size(), 79u) << "'" << c.text << "'";
    }
}

TEST(Footer, IsBracketedCentredAndCut) {
    struct Case {
        std::string text, want;
    };
    // Brackets and their blanks add 6, so two blanks become 8 wide with a margin of 36. Unlike the
    // banner, a footer that is too long is cut after bracketing: 3 characters of opening and 76 of
    // text fill the line, and the closing bracket is lost.
    const Case cases[] = {
        {"", ""},
        {" ", " "},
        // decorated 21: 29.5 gives 30, 81 cut to 79
        {"Call again soon", sp(30) + " [ Call again soon ] " + sp(28)},
        {"  ", sp(36) + " [    ] " + sp(35)},
        {std::string(90, 'f'), " [ " + std::string(76, 'f')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(prepareFooterLine(c.text), c.want) << "'" << c.text << "'";
    }
    // Just the empty text and a single blank stand for no footer; two blanks are a footer and get
    // brackets.
    EXPECT_FALSE(hasFooter(""));
    EXPECT_FALSE(hasFooter(" "));
    EXPECT_TRUE(hasFooter("  "));
}

} // namespace
