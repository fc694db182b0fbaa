/*
 * Checks the file picker from its pure helpers up to whole sessions at the keyboard. The helper
 * tests call the grid arithmetic, the entry ordering and the failure texts directly with tables of
 * cases. The session tests fill a temporary directory, queue a key script on the headless screen,
 * then run the picker over it. A script that ends in Enter or Esc lets the picker return, so its
 * result can be checked. A script that simply runs out makes it throw while waiting, which leaves
 * the box on the screen for its characters and attributes to be read.
 */
#include "platform/dos_path.h"
#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/file_picker.h"

#include <cstdio>

namespace {

namespace fs = std::filesystem;
using testing_support::ch;
using testing_support::rep;
using testing_support::sp;
using testing_support::TempDir;
using testing_support::writeFile;
using toolkit_tests::attrRun;

// The expected numbers follow from 12-character names inside a one-cell border. The rows are
// height - 2, and the gap is (width - 2 - 12 * columns) / (columns + 1), rounded down. Width 42
// with 3 columns gives (40 - 36) / 4 = 1, which is too tight, so 2 columns give (40 - 24) / 3 = 5.
// The last case shows that a single column is kept even with a gap of 1.
TEST(GridLayout, ColumnsShrinkUntilTheGapIsTwo) {
    struct Case {
        int height, width;
        int rows, columns, gap, margin, perPage;
    };
    const Case cases[] = {
        {15, 18, 13, 1, 2, 2, 13}, // the generator's box
        {15, 80, 13, 5, 3, 3, 65}, // 6 columns leave no gap
        {10, 42, 8, 2, 5, 5, 16},  // 3 columns leave a gap of 1
        {6, 44, 4, 2, 6, 6, 8},    // 3 columns leave a gap of 1
        {6, 46, 4, 3, 2, 2, 12},   {4, 30, 2, 1, 8, 8, 2},
        {10, 16, 8, 1, 1, 1, 8}, // the narrowest box still has its one column
    };
    for (const Case& c : cases) {
        const toolkit::GridGeometry g = toolkit::GridLayout(c.height, c.width);
        EXPECT_EQ(g.rows, c.rows) << c.height << "x" << c.width;
        EXPECT_EQ(g.columns, c.columns) << c.height << "x" << c.width;
        EXPECT_EQ(g.gap, c.gap) << c.height << "x" << c.width;
        EXPECT_EQ(g.margin, c.margin) << c.height << "x" << c.width;
        EXPECT_EQ(g.perPage, c.perPage) << c.height << "x" << c.width;
    }
    // Entries run down the columns first.
    const toolkit::GridGeometry g = toolkit::GridLayout(6, 46);
    // With the box at 1, 1 the first name lies past the border and a margin of 2: column 1 + 1 + 2
    // = 4.
    EXPECT_EQ(toolkit::GridCellOf(g, 1, 1, 1).row, 2);
    EXPECT_EQ(toolkit::GridCellOf(g, 1, 1, 1).col, 4);
    // Four rows fill the first column, so entry 6 is the second one of column two, at 4 + 12 + 2 =
    // 18.
    EXPECT_EQ(toolkit::GridCellOf(g, 1, 1, 6).row, 3);
    EXPECT_EQ(toolkit::GridCellOf(g, 1, 1, 6).col, 18);
}

// Entries as the directory layer gives them: 12-character cells and one attribute each.
struct Entries {
    std::string names;
    std::string attrs;
};
// Pads each name with blanks to 12 characters, and would cut a longer one, so that entry i starts
// at 12 * i in names and has its attribute at index i in attrs. Both strings must keep that
// pairing.
Entries entries(std::initializer_list<std::pair<const char*, int>> list) {
    Entries e;
    for (const auto& [name, a] : list) {
        std::string cell(name);
        cell.resize(12, ' ');
        e.names += cell;
        e.attrs.push_back(static_cast<char>(a));
    }
    return e;
}

// Attribute 8 marks the volume label, 16 a directory and 32 a plain file. Directories come out in
// capitals, files and the label in lower case. Files may change their order: in the second case
// each directory trades places with the file standing in its slot, so F1.TXT goes to second place,
// then to last, behind F2.
TEST(SortEntries, VolumeFirstThenDirectoriesInTheirOrderNoAlphabet) {
    struct Case {
        Entries in;
        Entries out;
    };
    const Case cases[] = {
        {entries({{"ZED.TXT", 32}, {"ALPHA.TXT", 32}}),
         entries({{"zed.txt", 32}, {"alpha.txt", 32}})},
        {entries({{"F1.TXT", 32}, {"docs", 16}, {"F2", 32}, {"Old", 16}}),
         entries({{"DOCS", 16}, {"OLD", 16}, {"f2", 32}, {"f1.txt", 32}})},
        {entries({{"F1", 32}, {"D1", 16}, {"DISK1", 8}}),
         entries({{"disk1", 8}, {"D1", 16}, {"f1", 32}})},
        {entries({{"D1", 16}, {"D2", 16}, {"F1", 32}}),
         entries({{"D1", 16}, {"D2", 16}, {"f1", 32}})},
    };
    for (const Case& c : cases) {
        std::string names = c.in.names;
        std::string attrs = c.in.attrs;
        toolkit::SortEntries(names, attrs);
        EXPECT_EQ(names, c.out.names) << c.in.names;
        EXPECT_EQ(attrs, c.out.attrs) << c.in.names;
    }
}

// The number is shown with its sign turned: 5 becomes "-5", and -75 becomes " 75" with a blank
// where the sign would be. "<Error " takes 7 of the 12 characters, so only five digits of 123456
// fit and the closing bracket is lost.
TEST(PickerFailureText, EachCodeHasItsTwelveCharacters) {
    struct Case {
        int code;
        const char* text;
    };
    const Case cases[] = {
        {2, "<No file>   "},   {18, "<No file>   "},  {3, "<Bad path>  "},
        {-68, "<No device> "}, {-71, "<Chk drive> "}, {-72, "<Disk error>"},
        {5, "<Error-5>   "},   {-75, "<Error 75>  "}, {-123456, "<Error 12345"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toolkit::PickerFailureText(c.code), std::optional<std::string>(c.text)) << c.code;
    }
    // Not every code has a text: this one yields no value at all, which differs from an empty
    // string.
    EXPECT_EQ(toolkit::PickerFailureText(-7), std::nullopt);
}

// The generator's box: top 5, left 5, 15 x 18, names in columns 8..19 of rows 6..18, the arrows
// at columns 20 (up) and 21 (down) of row 18.
struct PickerTest : toolkit_tests::ToolkitTest {
    // Must be declared before dos, which is built from its path. Members are destroyed in reverse,
    // so dos also goes before the directory does.
    TempDir dir;
    platform::DosFs dos{dir.path()};
    std::string result;
    int resultAttr = -1;
    std::string key = "\x1b";

    PickerTest() {
        tk.pc.animateWindows = false;
        toolkit::InitVideo(tk);
        toolkit::PickerColors(tk);
    }

    // Numbers start at 1, and the default format gives exactly 12 characters, so these names fill
    // their cells without padding.
    void files(int n, const char* format = "File%04d.txt") {
        for (int i = 1; i <= n; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, format, i);
            writeFile(dir / name, "x");
        }
    }
    // Gives no position or size, so the picker's defaults supply the box described above. If the
    // keys run out, PickFile throws before the assignments, and result, resultAttr and key keep
    // their earlier values.
    void pick(const std::string& pattern, int chunkLimit = 1) {
        // What the picker ended with stays until the next pick, as its screen does.
        const toolkit::PickedFile picked = toolkit::PickFile(
            tk, dos, {.pattern = pattern, .title = " Files ", .chunkLimit = chunkLimit});
        result = picked.cell;
        resultAttr = picked.attr;
        key = picked.key;
    }
    // Picks, expecting the script to run out while the picker waits.
    void pickUntilInputEnds(const std::string& pattern, int chunkLimit = 1) {
        runUntilInputEnds([&] { pick(pattern, chunkLimit); });
    }
    std::string name(int row) const { return bytes(row, 8, 12); }
    std::string arrows() const { return bytes(18, 20, 2); }
};

TEST_F(PickerTest, TheBoxWithItsTitleAndLowerCasePaddedNames) {
    files(3);
    screen.type("{Down}");
    pickUntilInputEnds("");
    EXPECT_EQ(bytes(5, 5, 18), ch(218) + rep(196, 4) + " Files " + rep(196, 5) + ch(191));
    EXPECT_EQ(attrs(5, 5, 18), [] {
        auto a = attrRun(113, 18);
        // The title's 7 characters start after the corner and four line characters, so offsets 5
        // to 11 carry its own attribute.
        std::fill(a.begin() + 5, a.begin() + 12, 127);
        return a;
    }());
    EXPECT_EQ(bytes(6, 5, 18), ch(179) + sp(2) + "file0001.txt" + sp(2) + ch(179));
    EXPECT_EQ(name(8), "file0003.txt");
    EXPECT_EQ(bytes(9, 5, 18), ch(179) + sp(16) + ch(179));
    EXPECT_EQ(bytes(19, 5, 18), ch(192) + rep(196, 16) + ch(217));
    EXPECT_EQ(attrs(7, 8, 12), attrRun(94, 12)); // the second entry highlighted
    EXPECT_EQ(attrs(6, 8, 12), attrRun(113, 12));
    EXPECT_EQ(arrows(), sp(2));
}

TEST_F(PickerTest, EnterReturnsThePickedCellAndTheScreenComesBack) {
    files(3);
    // A screen full of known characters makes any cell that is not put back show up in the
    // comparison.
    fillPattern();
    const std::string before = screen.screenText();
    screen.type("{Down}{Down}{Enter}");
    pick("  ");
    EXPECT_EQ(result, "file0003.txt");
    EXPECT_EQ(resultAttr, 32);
    EXPECT_EQ(key, "\r");
    EXPECT_EQ(screen.screenText(), before);
}

TEST_F(PickerTest, FourteenFilesPageBothWaysWithTheSelectionClamped) {
    files(14);
    screen.type("{Down*4}{PgDn}");
    pickUntilInputEnds("C:*.TXT");
    EXPECT_EQ(name(6), "file0014.txt");
    EXPECT_EQ(attrs(6, 8, 12), attrRun(94, 12)); // the fifth entry's index clamped to 1
    EXPECT_EQ(name(7), sp(12));
    EXPECT_EQ(arrows(), ch(24) + " ");

    screen.type("{Down*4}{PgDn}{PgUp}");
    pickUntilInputEnds("C:*.TXT");
    EXPECT_EQ(name(6), "file0001.txt");
    EXPECT_EQ(name(18), "file0013.txt");
    EXPECT_EQ(attrs(6, 8, 12), attrRun(94, 12));
    // Back on the first page, forward paging is offered again.
    EXPECT_EQ(arrows(), " " + ch(25));

    // The clamp is lasting: End selects entry 13, the one-entry second page pulls the selection to
    // 1, and paging back does not return it to 13.
    screen.type("{End}{PgDn}{PgUp}{Enter}");
    pick("C:*.TXT");
    EXPECT_EQ(result, "file0001.txt");
}

TEST_F(PickerTest, ThePagingFlashesItsArrowInTheWaitAttribute) {
    files(14);
    // Frames must be kept from before the key is handled. The second page is the last, so by the
    // end the down arrow is blank again and only an intermediate frame can show the flash.
    screen.keepFrames = true;
    screen.type("{PgDn}");
    pickUntilInputEnds("*.*");
    const auto flashed = std::find_if(screen.frames().begin(), screen.frames().end(),
                                      [](const platform::CellGrid& f) {
                                          // The grid counts from 0, so this is row 18, column 21,
                                          // where the down arrow stands.
                                          const platform::Cell c = f[17 * 80 + 20];
                                          return c.ch == 25 && c.attr == 251;
                                      });
    EXPECT_NE(flashed, screen.frames().end());
}

// A chunk here is 12 pages of 13 names, 156 entries. Page 12 starts at 11 * 13 + 1 = 144, and the
// four PgDn keys left over after reaching it change nothing.
TEST_F(PickerTest, TheChunkLimitStopsPagingAfterTheTwelfthPage) {
    files(160);
    screen.type("{PgDn*15}");
    pickUntilInputEnds("*.*", 1);
    EXPECT_EQ(name(6), "file0144.txt");
    EXPECT_EQ(name(18), "file0156.txt");

    // Without a limit the next chunk is read, and going back reads the previous one again.
    screen.type("{PgDn*12}");
    pickUntilInputEnds("*.*", 0);
    EXPECT_EQ(name(6), "file0157.txt");
    EXPECT_EQ(name(9), "file0160.txt");
    EXPECT_EQ(arrows(), ch(24) + " ");
    screen.type("{PgDn*12}{PgUp}{End}{Enter}");
    pick("*.*", 0);
    EXPECT_EQ(result, "file0156.txt");
    // Crosses the chunk border three times, forward, back and forward, and must land on the same
    // first entry, 157, as a single crossing.
    screen.type("{PgDn*12}{PgUp}{PgDn}{Enter}");
    pick("*.*", 0);
    EXPECT_EQ(result, "file0157.txt");
}

// A directory that ends exactly with a full chunk: its last page has no next page to offer,
// with or without a chunk limit, and the picker stays usable there.
TEST_F(PickerTest, ADirectoryEndingWithAFullChunkOffersNoFurtherPage) {
    files(156);
    for (int limit : {1, 0}) {
        // Eleven PgDn reach the last page and the twelfth has nowhere to go. End and Enter then
        // show that the refused key left the page and its entries intact.
        screen.type("{PgDn*12}{End}{Enter}");
        pick("*.*", limit);
        EXPECT_EQ(result, "file0156.txt") << limit;

        screen.type("{PgDn*11}");
        pickUntilInputEnds("*.*", limit);
        EXPECT_EQ(arrows(), ch(24) + " ") << limit;
    }
}

TEST_F(PickerTest, FailuresShowAsOnePseudoEntryThatEnterRefuses) {
    struct Case {
        const char* pattern;
        const char* text;
    };
    // Keeps the directory from being empty, so the first case fails because nothing matches the
    // pattern.
    writeFile(dir / "notes.doc", "x");
    const Case cases[] = {
        {"*.TXT", "<No file>   "},
        {"\\NOWHERE\\", "<Bad path>  "},
        {"Q:", "<No device> "},
        {"A:\\", "<Chk drive> "},
    };
    // The mapped folder is not created by this test, which sets A: apart from Q:, a letter with no
    // mapping.
    dos.mapDrive('A', dir / "floppy");
    for (const Case& c : cases) {
        // Sounds add up over the loop, and the single tone expected below belongs to the refused
        // Enter alone. Down on the only entry stays silent.
        screen.clearSounds();
        screen.type("{Enter}{Down}{Esc}");
        pick(c.pattern);
        // Esc still hands back the cell under the selection, so only the key tells a cancelled
        // pick from a chosen one.
        EXPECT_EQ(result, c.text) << c.pattern;
        EXPECT_EQ(key, "\x1b");
        EXPECT_EQ(screen.tones(), (std::vector<platform::HeadlessBackend::Tone>{{800, 4.5}}))
            << c.pattern;
        EXPECT_EQ(screen.bells(), 1) << c.pattern; // rung as every refused key is

        screen.type("{Enter}");
        pickUntilInputEnds(c.pattern);
        EXPECT_EQ(name(6), c.text);
        EXPECT_EQ(attrs(6, 8, 12), attrRun(113, 12)) << "no visible highlight";
        EXPECT_EQ(arrows(), sp(2));
    }
}

TEST_F(PickerTest, UpAndDownStopAtTheEndsLeftAndRightWrapInTheirRow) {
    files(7);
    // A box of 2 columns of 4: entries 1-4 in the first column, 5-7 in the second.
    auto pickGrid = [&](const std::string& script) {
        screen.type(script + "{Enter}");
        return toolkit::PickFile(tk, dos,
                                 {.top = 1,
                                  .left = 1,
                                  .height = 6,
                                  .width = 42,
                                  .pattern = "*.*",
                                  .chunkLimit = 1})
            .cell;
    };
    EXPECT_EQ(pickGrid("{Up}"), "file0001.txt");
    EXPECT_EQ(pickGrid("{End}{Down}"), "file0007.txt");
    // Right adds the four rows of a column: entry 2 becomes 6. A second Right wraps round to 2.
    EXPECT_EQ(pickGrid("{Down}{Right}"), "file0006.txt");
    EXPECT_EQ(pickGrid("{Down}{Right}{Right}"), "file0002.txt");
    EXPECT_EQ(pickGrid("{Down}{Left}"), "file0006.txt");
    EXPECT_EQ(pickGrid("{Down*3}{Left}"), "file0004.txt"); // row 4 has no second entry
    EXPECT_EQ(pickGrid("{Down*3}{Right}"), "file0004.txt");
    EXPECT_EQ(pickGrid("{End}{Home}"), "file0001.txt");
    // In a one-column grid Right stays.
    screen.type("{Down}{Right}{Enter}");
    pick("*.*");
    EXPECT_EQ(result, "file0002.txt");
}

TEST_F(PickerTest, PrintableKeysDoNotEndThePicker) {
    files(2);
    screen.type("xq{Enter}");
    pick("*.*");
    EXPECT_EQ(key, "\r");
}

// Builds its own screen, since the mode is given to the backend when it is made.
TEST(PickerColours, ModeSevenHasItsOwnAttributes) {
    platform::HeadlessBackend mono(7);
    toolkit::Toolkit tk(mono, toolkit::kPlacardProfile);
    toolkit::InitVideo(tk);
    toolkit::PickerColors(tk);
    EXPECT_EQ(tk.picker.frameAttr, 112);
    EXPECT_EQ(tk.picker.titleAttr, 112);
    EXPECT_EQ(tk.picker.highlightAttr, 15);
    EXPECT_EQ(tk.picker.waitAttr, 240);

    TempDir dir;
    writeFile(dir / "a.txt", "x");
    platform::DosFs dos{dir.path()};
    // The letter does not end the picker, so the script runs out with the first entry still
    // highlighted.
    mono.type("x");
    EXPECT_THROW(
        (void)toolkit::PickFile(tk, dos, {.pattern = "*.*", .title = " Files ", .chunkLimit = 1}),
        platform::InputClosed);
    EXPECT_EQ(mono.attrs(6, 8, 12), attrRun(15, 12));
    EXPECT_EQ(mono.attrs(5, 5, 1), attrRun(112, 1));
}

} // namespace
