// placard gallery, run as a script runs it: its entries and labels, each picture against what
// generate and export give for that style, and the files it must leave alone.
#include "tests/support/run_program.h"

#include <gtest/gtest.h>
#include <png.h>

namespace {

namespace fs = std::filesystem;
using testing_support::ch;
using testing_support::readFile;
using testing_support::rep;
using testing_support::runPlacard;
using testing_support::TempDir;
using testing_support::writeFile;

// The built-in styles as --style takes them.
const std::vector<std::string> kBuiltIns = {
    "block",      "comp-paper", "shadow", "double",   "single", "thick",  "thick-thin",
    "dual-frame", "herald",     "roman",  "catstyle", "triple", "jagged", "arrow"};

// Gives the bytes of a PCSTYLE.CFG: exactly 20 quoted lines, whatever the number of names. Free
// places hold <NULL>, so styleList({"FANCY", "GONE"}) is two names and 18 <NULL> lines, and
// styleList({}) names no style at all. Names past the twentieth would be dropped.
std::string styleList(const std::vector<std::string>& names) {
    std::string s;
    for (std::size_t i = 0; i < 20; ++i) {
        s += "\"" + (i < names.size() ? names[i] : std::string("<NULL>")) + "\"\r\n";
    }
    return s;
}

// A style file of one frame, drawn in `colour`, with the text in yellow on blue.
std::string oneFrameStyle(const std::string& colour) {
    // The leading 1 is the number of frames. Five quoted strings follow: top row, left side, right
    // side, bottom row and the text's colour. Top and bottom are 1 + 77 + 1 = 79 cells wide, and
    // the colour code stands before each part of them.
    return "1\r\n"
           "\"" +
           colour + ch(201) + colour + rep(205, 77) + colour + ch(187) + "\"\r\n" + "\"" + colour +
           ch(186) + "\"\r\n" + "\"" + colour + ch(186) + "\"\r\n" + "\"" + colour + ch(200) +
           colour + rep(205, 77) + colour + ch(188) + "\"\r\n" + "\"@1E@\"\r\n";
}

// Line i ends in i dots, so no two lines are alike and a lost or swapped line shows. text(20) is
// also exactly the start of text(30), which lets FIRST20.TXT stand for the first 20 lines of
// TEXT.TXT.
std::string text(int lines) {
    std::string t;
    for (int i = 1; i <= lines; ++i) {
        t += "Line " + std::to_string(i) + " of the news " + rep('.', i) + "\r\n";
    }
    return t;
}

// One section of the gallery page. The tests expect a style that was drawn to have rows and an
// empty reason, and an unreadable one to have a reason and no rows.
struct Entry {
    std::string label;
    std::vector<std::string> rows; // the screens' rows as the page has them
    std::string reason;
};

// Gives what stands between the first `open` at or after `from` and the next `close`. A missing
// `open` gives an empty string, which is how an entry without a reason paragraph comes to have an
// empty reason.
std::string between(const std::string& s, const std::string& open, const std::string& close,
                    std::size_t from = 0) {
    const std::size_t a = s.find(open, from);
    if (a == std::string::npos) {
        return {};
    }
    const std::size_t b = s.find(close, a + open.size());
    return s.substr(a + open.size(), b - a - open.size());
}

// Cuts each row from its opening tag to the end of its line, so it relies on a row being written
// on one line. The markup stays in the result: comparing two rows compares their colours and pause
// marks too, not just their text.
std::vector<std::string> rowsOf(const std::string& html) {
    std::vector<std::string> rows;
    const std::string open = "<div class=\"row\">";
    for (std::size_t at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
        rows.push_back(html.substr(at, html.find('\n', at) - at));
    }
    return rows;
}

// A section is taken to reach to the next section's opening tag, or to the end of the page for the
// last one. Cutting it out first keeps a missing label or reason from being filled with that of a
// later entry.
std::vector<Entry> entriesOf(const std::string& html) {
    std::vector<Entry> entries;
    const std::string open = "<section class=\"entry\"";
    for (std::size_t at = html.find(open); at != std::string::npos;) {
        const std::size_t next = html.find(open, at + 1);
        const std::string section =
            html.substr(at, (next == std::string::npos ? html.size() : next) - at);
        entries.push_back({between(section, "<h2 class=\"label\">", "</h2>"), rowsOf(section),
                           between(section, "<p class=\"reason\">", "</p>")});
        at = next;
    }
    return entries;
}

// The number is the place in kBuiltIns counted from 1, from "--style 1 (block)" to "--style 14
// (arrow)", so the order of that list matters.
std::vector<std::string> builtInLabels() {
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < kBuiltIns.size(); ++i) {
        labels.push_back("--style " + std::to_string(i + 1) + " (" + kBuiltIns[i] + ")");
    }
    return labels;
}

std::vector<std::string> labelsOf(const std::vector<Entry>& entries) {
    std::vector<std::string> labels;
    for (const Entry& e : entries) {
        labels.push_back(e.label);
    }
    return labels;
}

// A decoded picture, three bytes a pixel, rows from the top without padding. Row y starts at byte
// y * w * 3, so at a width of 640 row 1 starts at byte 1920. row() needs y below h; it gives a
// string so that a whole row is compared at once.
struct Rgb {
    std::uint32_t w = 0, h = 0;
    std::vector<unsigned char> pixels;
    std::string row(std::uint32_t y) const {
        return {reinterpret_cast<const char*>(pixels.data()) + std::size_t{y} * w * 3, w * 3};
    }
};

// Reads a PNG in memory through libpng's simplified API. On failure the result has width 0, so the
// callers' check for 640 fails before a pixel is read.
Rgb decode(const std::string& png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Rgb p;
    if (png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0) {
        return p;
    }
    // The format has to be set before PNG_IMAGE_SIZE, which works out the buffer's size from it.
    image.format = PNG_FORMAT_RGB;
    p.pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for rows packed without gaps, as Rgb::row() expects.
    if (png_image_finish_read(&image, nullptr, p.pixels.data(), 0, nullptr) == 0) {
        return {};
    }
    p.w = image.width;
    p.h = image.height;
    return p;
}

// Every test gets a fresh fixture and so its own folder with its own settings; what one test
// removes or overwrites does not reach another.
struct Gallery : ::testing::Test {
    TempDir dir;
    // PLACARD.CFG must stay first, since a test compares that file with settings[0][1].
    // PCCOLOR.SET gives five colours twice, as codes and as foreground and background numbers, and
    // the two must agree: @4E@ is background 4 and foreground 14, the second pair.
    const std::string settings[5][2] = {
        {"PLACARD.CFG", "Night Owl BBS\r\nAnn\r\nBULL\\BULL1.BBS\r\n8\r\nY\r\n"},
        {"PCSTYLE.CFG", styleList({})},
        {"PCEDITOR.CFG", "TXEDIT.EXE /E\r\n"},
        {"PLACARD.CFN", "Fresh News\r\nCall again\r\n"},
        {"PCCOLOR.SET", "@1F@\r\n@4E@\r\n@0E@\r\n@5E@\r\n@2F@\r\n"
                        " 15            1 \r\n 14            4 \r\n"
                        " 14            0 \r\n 14            5 \r\n"
                        " 15            2 \r\n"}};

    void SetUp() override {
        for (const auto& [name, bytes] : settings) {
            writeFile(dir / name, bytes);
        }
        fs::create_directories(dir / "BULL");
        writeFile(dir / "TEXT.TXT", text(30));
        writeFile(dir / "FIRST20.TXT", text(20)); // what --lines 20 frames
    }

    // Two readable style files, one cut short, and a list naming one of them and a missing one.
    void severalStyles() {
        // The file's name is in lower case while the list says FANCY. The tests expect one entry
        // for the two, so the match must ignore case.
        writeFile(dir / "fancy.sty", oneFrameStyle("@4F@"));
        writeFile(dir / "TWO.STY", oneFrameStyle("@2E@"));
        // Announces one frame but holds only the first of its five strings, so reading it runs
        // into the end of the file.
        writeFile(dir / "BROKEN.STY", "1\r\n\"@1F@" + ch(201) + "\"\r\n");
        writeFile(dir / "PCSTYLE.CFG", styleList({"FANCY", "GONE"}));
    }

    // Runs the gallery to g.html and takes the page apart. The check is an EXPECT because gtest's
    // ASSERT macros need a function that returns void; after a failed run the caller still gets
    // whatever could be read.
    std::vector<Entry> gallery(const std::string& args = "--text TEXT.TXT --lines 20") {
        const auto r = runPlacard(dir.path(), "gallery " + args + " --output g.html");
        EXPECT_EQ(r.status, 0) << r.err;
        return entriesOf(readFile(dir / "g.html"));
    }

    // The style's rows as generate and export draw them from the first 20 lines.
    std::vector<std::string> generatedRows(const std::string& styleArgs) {
        // Two runs: generate writes S.BBS, then export without an output name gives the html on
        // standard output. Each call uses S.BBS again, so the rows have to be taken before the
        // next call.
        auto r =
            runPlacard(dir.path(), "generate --text FIRST20.TXT " + styleArgs + " --output S.BBS");
        EXPECT_EQ(r.status, 0) << styleArgs << ": " << r.err;
        r = runPlacard(dir.path(), "export --to html S.BBS");
        EXPECT_EQ(r.status, 0) << r.err;
        return rowsOf(r.out);
    }
};

TEST_F(Gallery, WithoutStyleFilesTheFourteenBuiltInStylesInTheirOrder) {
    const auto entries = gallery();
    EXPECT_EQ(labelsOf(entries), builtInLabels());
}

TEST_F(Gallery, OneStyleFileOfTheFolderComesAfterTheBuiltInOnes) {
    writeFile(dir / "fancy.sty", oneFrameStyle("@4F@"));
    const auto entries = gallery();
    auto labels = builtInLabels();
    labels.push_back("--external FANCY");
    EXPECT_EQ(labelsOf(entries), labels);
    EXPECT_EQ(entries.back().reason, "");
    EXPECT_FALSE(entries.back().rows.empty());
}

TEST_F(Gallery, TheListsNamesThenTheFolderStyleFilesAndEachUnreadableOneWithItsReason) {
    severalStyles();
    const auto entries = gallery();
    auto labels = builtInLabels();
    for (const char* name : {"FANCY", "GONE", "BROKEN", "TWO"}) {
        labels.push_back(std::string("--external ") + name);
    }
    // An ASSERT, because the indexes below hold only for this list: 0 to 13 are the built-in
    // styles, then FANCY, GONE, BROKEN and TWO. FANCY is in the list and in the folder but appears
    // once.
    ASSERT_EQ(labelsOf(entries), labels);
    const Entry& gone = entries[15];
    EXPECT_NE(gone.reason.find("GONE.STY"), std::string::npos) << gone.reason;
    EXPECT_NE(gone.reason.find("[error 53]"), std::string::npos) << gone.reason;
    EXPECT_TRUE(gone.rows.empty());
    const Entry& broken = entries[16];
    EXPECT_NE(broken.reason.find("[error 62]"), std::string::npos) << broken.reason;
    EXPECT_TRUE(broken.rows.empty());
    EXPECT_FALSE(entries[17].rows.empty()); // the gallery went on past them
}

TEST_F(Gallery, EachPictureIsWhatGenerateAndExportGiveForItsStyle) {
    severalStyles();
    const auto entries = gallery();
    ASSERT_EQ(entries.size(), 18u);
    for (const Entry& e : entries) {
        if (!e.reason.empty()) {
            continue;
        }
        // Turns a label back into arguments. "--style " is 8 characters, so in "--style 3
        // (shadow)" the number runs from 8 to the " (" at 9 and gives "3". An --external label
        // already is the argument.
        const std::string args = e.label.rfind("--style", 0) == 0
                                     ? "--style " + e.label.substr(8, e.label.find(" (") - 8)
                                     : e.label;
        EXPECT_EQ(e.rows, generatedRows(args)) << e.label;
    }
    // The settings' colours reach the pictures: the BBS name in bright white on blue.
    EXPECT_NE(entries[0].rows[1].find("f15 b1"), std::string::npos) << entries[0].rows[1];
}

TEST_F(Gallery, WritesNeitherTheDisplayFileNorTheSettings) {
    severalStyles();
    writeFile(dir / "BULL" / "BULL1.BBS", "yesterday's bulletin\r\n");
    std::vector<std::pair<fs::path, std::string>> before;
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
        if (e.is_regular_file()) {
            before.emplace_back(e.path(), readFile(e.path()));
        }
    }
    ASSERT_EQ(runPlacard(dir.path(), "gallery --text TEXT.TXT").status, 0);
    ASSERT_EQ(runPlacard(dir.path(), "gallery --text TEXT.TXT --output g.png").status, 0);
    // The count finds files that were added, the comparison below finds those changed or gone.
    // Only g.png, the output asked for, is left out.
    std::size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
        if (e.is_regular_file() && e.path().filename() != "g.png") {
            ++files;
        }
    }
    EXPECT_EQ(files, before.size());
    for (const auto& [path, bytes] : before) {
        EXPECT_EQ(readFile(path), bytes) << path;
    }
    // Nor does it write over them when asked to.
    for (const char* out : {"PLACARD.CFG", "pccolor.set", "BULL\\BULL1.BBS"}) {
        // The names include a settings file in another case and the display file with the
        // backslash PLACARD.CFG uses. Each must be refused with status 2.
        const auto r =
            runPlacard(dir.path(), std::string("gallery --text TEXT.TXT --output '") + out + "'");
        EXPECT_EQ(r.status, 2) << out;
    }
    EXPECT_EQ(readFile(dir / "BULL" / "BULL1.BBS"), "yesterday's bulletin\r\n");
    EXPECT_EQ(readFile(dir / "PLACARD.CFG"), settings[0][1]);
}

TEST_F(Gallery, MissingSettingsAreTakenAsTheirDefaultsAndNotCreated) {
    fs::remove(dir / "PCCOLOR.SET");
    fs::remove(dir / "PCSTYLE.CFG");
    const auto entries = gallery();
    EXPECT_EQ(labelsOf(entries), builtInLabels());
    EXPECT_FALSE(fs::exists(dir / "PCCOLOR.SET"));
    EXPECT_FALSE(fs::exists(dir / "PCSTYLE.CFG"));
}

TEST_F(Gallery, BadInputFailsWithItsMessageAndWritesNothing) {
    auto r = runPlacard(dir.path(), "gallery --text NONE.TXT --output g.html");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("[error 53]"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "g.html"));
    // A wrong command line, such as zero lines or no --text, gives status 2; a text file that
    // cannot be found gave status 1 above.
    EXPECT_EQ(runPlacard(dir.path(), "gallery --text TEXT.TXT --lines 0").status, 2);
    EXPECT_EQ(runPlacard(dir.path(), "gallery").status, 2);
}

// The form is chosen by the extension; another is refused before anything is made, and a
// picture past libpng's limit is refused before anything is drawn.
TEST_F(Gallery, TheOutputsExtensionChoosesTheFormAndAPictureStaysWithinTheLimit) {
    // In the last name only the file's own extension counts, not the .png of its folder.
    for (const char* name : {"g.jpg", "G.TXT", "dir.png/g.gif"}) {
        const auto r =
            runPlacard(dir.path(), std::string("gallery --text TEXT.TXT --output ") + name);
        EXPECT_EQ(r.status, 2) << name;
        EXPECT_NE(r.err.find("NAME.html"), std::string::npos) << name << ": " << r.err;
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    }
    // Case does not matter in the extension, and a name without one gives html.
    for (const char* name : {"g.HTM", "g", "g.Html"}) {
        const auto r =
            runPlacard(dir.path(), std::string("gallery --text TEXT.TXT --output ") + name);
        ASSERT_EQ(r.status, 0) << name << ": " << r.err;
        EXPECT_EQ(readFile(dir / name).substr(0, 15), "<!DOCTYPE html>") << name;
    }
    // 14 built-in styles of 5,000 lines each pass 62,500 rows of text.
    writeFile(dir / "LONG.TXT", text(5000));
    const auto r = runPlacard(dir.path(), "gallery --text LONG.TXT --lines 5000 --output g.png");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("62500 rows of text"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--output NAME.html"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "g.png"));
}

// One picture: each entry's label row, then its pictures as export --to png draws them (or its
// reason), a blank row of text between entries.
TEST_F(Gallery, ThePngStacksTheExportsPicturesUnderTheirLabels) {
    severalStyles();
    const auto r = runPlacard(dir.path(), "gallery --text TEXT.TXT --lines 20 --output g.png");
    ASSERT_EQ(r.status, 0) << r.err;
    const Rgb g = decode(readFile(dir / "g.png"));
    ASSERT_EQ(g.w, 640u);

    std::vector<std::string> styles;
    for (std::size_t i = 1; i <= kBuiltIns.size(); ++i) {
        styles.push_back("--style " + std::to_string(i));
    }
    // The two empty strings stand for GONE and BROKEN, in the order of the gallery's entries.
    styles.insert(styles.end(), {"--external FANCY", "", "", "--external TWO"});
    // The pixel row reached so far. An entry with a reason takes 16 for its label and 16 for the
    // reason, with 16 blank before it: 48 in all.
    std::uint32_t y = 0;
    for (const std::string& style : styles) {
        if (y > 0) {
            y += 16; // the blank row
        }
        y += 16; // the label
        if (style.empty()) {
            y += 16; // a reason of one row
            continue;
        }
        ASSERT_EQ(runPlacard(dir.path(), "generate --text FIRST20.TXT " + style + " --output S.BBS")
                      .status,
                  0);
        ASSERT_EQ(runPlacard(dir.path(), "export --to png S.BBS -o s.png").status, 0);
        // Export puts the page number into the name, so the first page of s.png is in s-1.png.
        const Rgb s = decode(readFile(dir / "s-1.png"));
        ASSERT_EQ(s.w, 640u) << style;
        // Keeps g.row() below within the gallery's pixels.
        ASSERT_LE(y + s.h, g.h) << style;
        for (std::uint32_t row = 0; row < s.h; ++row) {
            ASSERT_EQ(g.row(y + row), s.row(row)) << style << ", pixel row " << row;
        }
        y += s.h;
    }
    EXPECT_EQ(g.h, y); // as high as the pictures need, no more
}

} // namespace
