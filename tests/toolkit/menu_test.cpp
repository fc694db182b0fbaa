#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/colour_picker.h"

#include <ostream>

namespace toolkit_tests {
namespace {

using namespace toolkit;

class MenuTest : public ToolkitTest {
protected:
    // A menu of `count` items at row 5, column 30, 20 wide, yellow on blue, bar white on
    // magenta, double-line frame, shadow to the right.
    void setUpMenu(int count, int choice, int defaultItem) {
        MenuBlock& m = tk.menu;
        const char* names[] = {"", "One", "Two", "Three", "Four", "Five"};
        for (int i = 1; i <= count; ++i) {
            m.MenuItems[static_cast<std::size_t>(i)] = names[i];
        }
        m.MenuCount = count;
        m.MenuRow = 5;
        m.MenuCol = 30;
        m.MenuWidth = 20;
        m.MenuAttr = ColorAttr(14, 1);
        m.MenuHighlight = ColorAttr(15, 5);
        m.MenuFrame = Frame::DoubleLines;
        m.MenuShadow = Shadow::Right;
        m.MenuExplode = Explode::Off;
        m.MenuTitle.clear();
        m.MenuChoice = choice;
        m.MenuDefault = defaultItem;
    }
};

struct KeyCase {
    std::string keys;
    int count, choice, defaultItem;
    int chosen;
    friend std::ostream& operator<<(std::ostream& os, const KeyCase& k) {
        return os << '"' << k.keys << "\" on " << k.count << " items from " << k.choice;
    }
};

class MenuKeys : public MenuTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MenuKeys, MoveWrapAndChoose) {
    const KeyCase& k = GetParam();
    setUpMenu(k.count, k.choice, k.defaultItem);
    screen.type(k.keys);
    PullDownMenu(tk);
    EXPECT_EQ(tk.menu.MenuChoice, k.chosen)
        << "keys " << k.keys << " from choice " << k.choice << " default " << k.defaultItem;
    EXPECT_EQ(tk.windows.depth(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Menu, MenuKeys,
    ::testing::Values(KeyCase{"{Up}{Enter}", 4, 1, 1, 4},   // wraps to the last item
                      KeyCase{"{Down}{Enter}", 4, 4, 1, 1}, // and back to the first
                      KeyCase{"{Esc}", 4, 2, 1, 0},         //
                      KeyCase{"{Enter}", 4, 0, 3, 3},       // the default
                      KeyCase{"{Enter}", 4, 0, 0, 1},       // neither: the first item
                      KeyCase{"{Enter}", 4, 3, 1, 3}, // a choice on entry wins over the default
                      KeyCase{"{Up}{Down}{Down}{Enter}", 1, 0, 1, 1},
                      KeyCase{"{Down*5}{Enter}", 4, 1, 0, 2}, KeyCase{"{Left}{Enter}", 4, 2, 0, 1},
                      KeyCase{"{Right}{Enter}", 4, 2, 0, 3},
                      KeyCase{"h{Enter}", 4, 2, 0, 2}, // a lower-case letter does nothing
                      KeyCase{"H{Enter}", 4, 2, 0, 1}, // capital H is the Up arrow's code
                      KeyCase{"K{Enter}", 4, 2, 0, 1}, KeyCase{"P{Enter}", 4, 2, 0, 3},
                      KeyCase{"M{Enter}", 4, 2, 0, 3},
                      KeyCase{"8{Enter}", 4, 2, 0, 1}, // keypad digits with NumLock on
                      KeyCase{"4{Enter}", 4, 2, 0, 1}, KeyCase{"2{Enter}", 4, 2, 0, 3},
                      KeyCase{"6{Enter}", 4, 2, 0, 3}, KeyCase{"-{Enter}", 4, 2, 0, 1},
                      KeyCase{"+{Enter}", 4, 2, 0, 3},
                      KeyCase{"{Home}{PgDn}{Tab}x{Enter}", 4, 2, 0, 2},
                      // Pasted text moves nothing and chooses nothing.
                      KeyCase{"{Paste}-+2{13}{PasteEnd}{Enter}", 4, 2, 0, 2},
                      KeyCase{"{Paste}{Esc}{PasteEnd}{Down}{Enter}", 4, 2, 0, 3}));

TEST_F(MenuTest, LayoutItemsCentredAndTheBarOnTheStartingItem) {
    setUpMenu(2, 0, 1);
    MenuBlock& m = tk.menu;
    m.MenuItems[1] = "Configure Placard";
    m.MenuItems[2] = "DOS Shell          ";
    m.MenuRow = 3;
    m.MenuCol = 1;
    m.MenuWidth = 24;
    m.MenuExplode = Explode::On;
    runUntilInputEnds([&] { PullDownMenu(tk); });

    EXPECT_EQ(bytes(3, 1, 24), ch(213) + rep(205, 22) + ch(184)); // no title: unbroken
    EXPECT_EQ(bytes(4, 1, 24), ch(179) + sp(3) + "Configure Placard" + sp(2) + ch(179));
    EXPECT_EQ(bytes(5, 1, 24), ch(179) + sp(2) + "DOS Shell          " + sp(1) + ch(179));
    EXPECT_EQ(bytes(6, 1, 24), ch(212) + rep(205, 22) + ch(190));
    std::vector<std::uint8_t> bar = attrRun(0x1E, 1);
    for (const std::uint8_t a : attrRun(0x5F, 22)) {
        bar.push_back(a);
    }
    bar.push_back(0x1E);
    EXPECT_EQ(attrs(4, 1, 24), bar);
    EXPECT_EQ(attrs(5, 1, 24), attrRun(0x1E, 24));
    EXPECT_EQ(attrs(4, 25, 2), attrRun(0x00, 2)); // shadow
    EXPECT_EQ(attrs(7, 3, 24), attrRun(0x00, 24));
}

TEST_F(MenuTest, TheBarMovesAndLeavesThePreviousLineInTheItemColour) {
    setUpMenu(3, 1, 1);
    screen.type("{Down}");
    runUntilInputEnds([&] { PullDownMenu(tk); });
    EXPECT_EQ(attrs(6, 31, 18), attrRun(0x1E, 18));
    EXPECT_EQ(attrs(7, 31, 18), attrRun(0x5F, 18));
    EXPECT_EQ(attrs(7, 30, 1), attrRun(0x1E, 1)); // the frame keeps its colour
}

TEST_F(MenuTest, TitleOnTheTopBorderCentre) {
    setUpMenu(3, 1, 1);
    tk.menu.MenuTitle = "[ Pick ]";
    runUntilInputEnds([&] { PullDownMenu(tk); });
    // centred between columns 30 and 49: 39 - 4 = 35
    EXPECT_EQ(bytes(5, 30, 20), ch(213) + rep(205, 4) + "[ Pick ]" + rep(205, 6) + ch(184));
}

TEST_F(MenuTest, EscAndEnterBothRestoreTheScreenUnderTheMenu) {
    for (const char* keys : {"{Down}{Esc}", "{Down}{Enter}"}) {
        fillPattern();
        const auto start = screen.cells();
        setUpMenu(4, 1, 1);
        tk.menu.MenuExplode = Explode::On;
        screen.type(keys);
        PullDownMenu(tk);
        EXPECT_EQ(screen.cells(), start) << keys;
    }
}

TEST_F(MenuTest, AnItemWiderThanTheMenuIsCutToItsInside) {
    fillPattern();
    const auto start = screen.cells();
    setUpMenu(2, 1, 1);
    tk.menu.MenuItems[1] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"; // 36 in a menu of 20
    runUntilInputEnds([&] { PullDownMenu(tk); });
    // 18 columns inside, from column 31; the frame's sides stay.
    EXPECT_EQ(bytes(6, 30, 20), ch(179) + "ABCDEFGHIJKLMNOPQR" + ch(179));
    CloseWindow(tk);
    EXPECT_EQ(screen.cells(), start);
    screen.type("{Esc}");
    PullDownMenu(tk);
    EXPECT_EQ(screen.cells(), start);
}

TEST_F(MenuTest, HelpOnF1DuringTheMenuReturnsToTheSameBar) {
    setUpMenu(4, 2, 1);
    int helps = 0;
    tk.pc.setKeyTrap(1, [&] {
        ++helps;
        OpenWindow(tk, 8, 10, 11, 65, ColorAttr(15, 2), Frame::DoubleSides, Shadow::Left,
                   Explode::On);
        while (tk.pc.waitKey() != 27) {
        }
        CloseWindow(tk);
    });
    tk.pc.armKeyTrap(1, true);
    screen.type("{F1}{Down}{Esc}{Down}{Enter}");
    PullDownMenu(tk);
    EXPECT_EQ(helps, 1);
    EXPECT_EQ(tk.menu.MenuChoice, 3); // the Down inside help did not move the bar
}

// A menu value at row 5, column 30, 20 wide, in the colours of setUpMenu, untitled, from item 1.
Menu twoItems() {
    return {.items = {"Yes", "No"},
            .row = 5,
            .col = 30,
            .width = 20,
            .attr = ColorAttr(14, 1),
            .highlight = ColorAttr(15, 5),
            .frame = Frame::DoubleLines,
            .shadow = Shadow::None,
            .explode = Explode::Off,
            .title = "",
            .defaultItem = 0,
            .choice = 0};
}

TEST_F(MenuTest, AMenuValueShowsNothingAnEarlierMenuLeftInTheBlock) {
    setUpMenu(5, 4, 3);
    tk.menu.MenuTitle = "[ Pick ]";
    runUntilInputEnds([&] { (void)RunMenu(tk, twoItems()); });
    // Two items: the window is four rows high, its top border unbroken, the bar on item 1.
    // Items start at (30 + 50) / 2 - length / 2 = column 39.
    EXPECT_EQ(bytes(5, 30, 20), ch(213) + rep(205, 18) + ch(184));
    EXPECT_EQ(bytes(6, 30, 20), ch(179) + sp(8) + "Yes" + sp(7) + ch(179));
    EXPECT_EQ(bytes(7, 30, 20), ch(179) + sp(8) + "No" + sp(8) + ch(179));
    EXPECT_EQ(bytes(8, 30, 20), ch(212) + rep(205, 18) + ch(190));
    EXPECT_EQ(attrs(6, 31, 18), attrRun(0x5F, 18));
    for (std::size_t i = 3; i < tk.menu.MenuItems.size(); ++i) {
        EXPECT_EQ(tk.menu.MenuItems[i], "") << "item " << i;
    }
}

TEST_F(MenuTest, AMenuValueGivesItsChoiceAndKeepsItInTheBlock) {
    screen.type("{Down}{Enter}");
    EXPECT_EQ(RunMenu(tk, twoItems()), 2);
    EXPECT_EQ(tk.menu.MenuChoice, 2);
    screen.type("{Esc}");
    EXPECT_EQ(RunMenu(tk, twoItems()), 0);
    EXPECT_EQ(tk.windows.depth(), 0);
}

TEST_F(MenuTest, AMenuValueOfMoreItemsThanTheBlockHoldsShowsTheFirstTwenty) {
    Menu menu = twoItems();
    menu.row = 1;
    menu.items.clear();
    for (int i = 1; i <= 25; ++i) {
        menu.items.push_back("Item " + std::to_string(i));
    }
    screen.type("{Up}{Enter}");
    EXPECT_EQ(RunMenu(tk, menu), 20); // Up from item 1 wraps to the last one shown
    EXPECT_EQ(tk.menu.MenuCount, 20);
}

} // namespace
} // namespace toolkit_tests

// The background picker and the shade menus mark their choice in yellow on blue among white
// on magenta items, the other way round from every other menu. A monochrome screen shows
// magenta as reverse video in either role, so in video mode 7 they take the foreground
// picker's colours: the bar is the magenta one there too.
TEST(ColourPickerMenus, OnAMonochromeScreenTheBarIsTheMagentaOne) {
    struct Mode {
        int videoMode;
        int items, bar;
    };
    for (const Mode& m : {Mode{3, 0x5F, 0x1E}, Mode{7, 0x1F, 0x5E}}) {
        platform::HeadlessBackend screen(m.videoMode);
        toolkit::Toolkit tk(screen, toolkit::kPlacardProfile);
        screen.type("{Down}");
        EXPECT_THROW((void)toolkit::PickBackgroundColour(tk, {5, 5, 0, 0}), platform::InputClosed);
        // The menu at row 5, column 5, 15 wide: BLUE on row 6, the bar on GREEN below it.
        EXPECT_EQ(screen.text(7, 6, 13), "GREEN        ") << "mode " << m.videoMode;
        EXPECT_EQ(screen.attrs(6, 6, 13), toolkit_tests::attrRun(m.items, 13))
            << "mode " << m.videoMode;
        EXPECT_EQ(screen.attrs(7, 6, 13), toolkit_tests::attrRun(m.bar, 13))
            << "mode " << m.videoMode;
    }
}
