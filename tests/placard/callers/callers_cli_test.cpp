// placard show, export and check, and generate --text-encoding, run as a script runs them.
#include "tests/support/run_program.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {

namespace fs = std::filesystem;
using testing_support::ch;
using testing_support::readFile;
using testing_support::rep;
using testing_support::runPlacard;
using testing_support::sp;
using testing_support::TempDir;
using testing_support::writeFile;

// Two pages for a caller: the second clear ends the page with "AB" and starts the one with "next".
// "@00@" is left in force after "AB", so "next" is in colour 00 unless a format drops colours.
const std::string kDisplay = "@CLS@\r\n@1F@AB@00@\r\n@PAUSE@\r\n@CLS@\r\nnext\r\n";

// GoogleTest builds a new fixture for each test, so every test starts with its own directory and
// BULL.BBS in it. The checks that no other file appears rely on that.
struct CallersCli : ::testing::Test {
    TempDir dir;
    void SetUp() override { writeFile(dir / "BULL.BBS", kDisplay); }
};

TEST_F(CallersCli, ExportWritesStandardOutputOrTheOutputFile) {
    // The file was written as BULL.BBS and is asked for in lower case, so this also covers finding
    // a name whatever its letter case.
    auto r = runPlacard(dir.path(), "export --to pcboard bull.bbs");
    ASSERT_EQ(r.status, 0) << r.err;
    // A line holding just a clear or a pause gives up its line end, or it would add an empty row
    // in the exported file. Attribute 00 comes out as "@X80", since PCBoard takes "@X00" as an
    // order to save the current colour.
    EXPECT_EQ(r.out, "@CLS@@X1FAB@X80\r\n@PAUSE@@CLS@next\r\n");

    r = runPlacard(dir.path(), "export --to PIPE BULL.BBS -o out.txt");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // Pipe codes set the two halves of an attribute apart: 1F has foreground F, 15, and background
    // 1, written as 16 + 1 = 17. In the same way 00 becomes "|00|16".
    EXPECT_EQ(readFile(dir / "out.txt"), "|CL|15|17AB|00|16\r\n|PA|CLnext\r\n");

    r = runPlacard(dir.path(), "export --to ctrl-a BULL.BBS");
    ASSERT_EQ(r.status, 0) << r.err;
    // The literal is broken after "\x01" because a hex escape takes every hex digit that follows,
    // and "4AB" would be swallowed by it. Bright white on blue is built from normal, high
    // intensity and background 4.
    EXPECT_EQ(r.out, "\x01L\x01N\x01H\x01"
                     "4AB\x01N\x01K\r\n\x01P\x01Lnext\r\n");

    r = runPlacard(dir.path(), "export --to utf8 BULL.BBS");
    // Plain text keeps no colours, clears or pauses, and its lines end in LF alone. The code-only
    // lines leave no empty rows behind.
    EXPECT_EQ(r.out, "AB\nnext\n");
    // Nothing of placard's settings appears in a directory that had none.
    EXPECT_FALSE(fs::exists(dir / "PLACARD.CFG"));
}

TEST_F(CallersCli, AnsTakesTitleAndAuthorFromTheSettingsOrTheOptions) {
    auto r = runPlacard(dir.path(), "export --to ans BULL.BBS");
    ASSERT_EQ(r.status, 0) << r.err;
    // A SAUCE record is the last 128 bytes of the file: a 5-byte mark and 2-byte version, then the
    // title in 35 bytes from offset 7 and the author in 20 from offset 42, both padded with
    // blanks.
    std::string sauce = r.out.substr(r.out.size() - 128);
    EXPECT_EQ(sauce.substr(0, 7), "SAUCE00");
    EXPECT_EQ(sauce.substr(7, 55), sp(55)); // no settings here: title and author blank
    EXPECT_FALSE(fs::exists(dir / "PLACARD.CFG"));

    // The first line gives the title and the second the author. The blanks around the title must
    // be trimmed before padding: 18 characters and 17 blanks fill the 35 bytes.
    writeFile(dir / "PLACARD.CFG",
              "  The Lighthouse BBS  \r\nJo Sysop\r\n\\WC30\\BULL\\BULL#.BBS\r\n"
              "23\r\nY\r\n");
    r = runPlacard(dir.path(), "export --to ans BULL.BBS");
    ASSERT_EQ(r.status, 0) << r.err;
    sauce = r.out.substr(r.out.size() - 128);
    EXPECT_EQ(sauce.substr(7, 35), "The Lighthouse BBS" + sp(17));
    EXPECT_EQ(sauce.substr(42, 20), "Jo Sysop" + sp(12));

    // PLACARD.CFG is still in place, so this shows that the options win over the settings.
    r = runPlacard(dir.path(),
                   "export --to ans --title 'Other' --author Me --ice BULL.BBS -o b.ans");
    ASSERT_EQ(r.status, 0) << r.err;
    sauce = readFile(dir / "b.ans").substr(readFile(dir / "b.ans").size() - 128);
    EXPECT_EQ(sauce.substr(7, 35), "Other" + sp(30));
    EXPECT_EQ(sauce.substr(42, 20), "Me" + sp(18));
    // Offset 105 holds the SAUCE flags; bit 0 says that the high background bit means a bright
    // colour and not blinking, which is what --ice asks for.
    EXPECT_EQ(sauce[105], '\x01');

    // A title typed in UTF-8 goes into the record in CP437.
    r = runPlacard(dir.path(), "export --to ans --title 'Caf\xC3\xA9 \xE2\x99\xA5' BULL.BBS");
    sauce = r.out.substr(r.out.size() - 128);
    // Six bytes are compared: three letters, one byte for the accented letter that took two in
    // UTF-8, a blank, and one byte for the heart that took three.
    EXPECT_EQ(sauce.substr(7, 6), "Caf" + ch(0x82) + " " + ch(3));
}

TEST_F(CallersCli, AnsDateIsTodayOrTheReproducibleEpoch) {
    const auto r = runPlacard(dir.path(), "export --to ans BULL.BBS");
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char today[16];
    std::strftime(today, sizeof today, "%Y%m%d", &tm);
    // The date follows title, author and a 20-byte group field: 7 + 35 + 20 + 20 = 82. It is eight
    // digits, year first, in local time.
    EXPECT_EQ(r.out.substr(r.out.size() - 128 + 82, 8), today);

    ::setenv("SOURCE_DATE_EPOCH", "787406400", 1);
    // The program inherits the variable from this process, so it is unset again before the check
    // and cannot reach later tests. The value is noon UTC on 14 December 1994, well away from a
    // change of date in most time zones.
    const auto fixed = runPlacard(dir.path(), "export --to ans BULL.BBS");
    ::unsetenv("SOURCE_DATE_EPOCH");
    EXPECT_EQ(fixed.out.substr(fixed.out.size() - 128 + 82, 8), "19941214");
}

TEST_F(CallersCli, PngWritesAPicturePerPage) {
    auto r = runPlacard(dir.path(), "export --to png BULL.BBS -o shot.png");
    ASSERT_EQ(r.status, 0) << r.err;
    // The page number goes between the name and its extension. The comparison starts at byte 1
    // because a PNG file opens with the byte 89 hex, before the letters.
    EXPECT_EQ(readFile(dir / "shot-1.png").substr(1, 3), "PNG");
    EXPECT_EQ(readFile(dir / "shot-2.png").substr(1, 3), "PNG");
    EXPECT_FALSE(fs::exists(dir / "shot.png"));

    r = runPlacard(dir.path(), "export --to png BULL.BBS"); // two pages cannot share stdout
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("2 pages"), std::string::npos) << r.err;

    writeFile(dir / "ONE.BBS", "@CLS@\r\nonly\r\n");
    r = runPlacard(dir.path(), "export --to png ONE.BBS");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(1, 3), "PNG");
}

// Where a picture may go: a pipe through /dev/stdout gets the bytes as they are, a terminal
// never does, and a page past libpng's limit is refused with the ways out, nothing written.
TEST_F(CallersCli, PicturesGoToFilesAndPipesButNeverToATerminalOrPastTheLimit) {
    writeFile(dir / "ONE.BBS", "@CLS@\r\nonly\r\n");
    std::string tall = "@CLS@\r\n";
    // The opening clear leaves no row, so the page has exactly the 62501 rows that the expected
    // message names.
    for (int i = 0; i < 62501; ++i) {
        tall += "line\r\n";
    }
    writeFile(dir / "TALL.BBS", tall);
    // Quoted once here for the shell that runs the line; inShell quotes the whole line again so
    // that sh gets it as the single argument after -c.
    const std::string placard = testing_support::shellQuoted(PLACARD_PATH);
    const auto inShell = [&](const std::string& line) {
        return testing_support::runProgram("/bin/sh", dir.path(),
                                           "-c " + testing_support::shellQuoted(line));
    };
    // Each command is held as a function and runs in the loop below, so a failure is reported
    // under its own name. The cases share one directory, which is why the two named pipes have
    // different names. Where a line ends in "| cat" the status is that of cat, and the expected
    // bytes are what prove the export.
    const struct {
        const char* what;
        std::function<testing_support::ProgramRun()> run;
        int status;
        std::string said; // in the output for 0, in the messages otherwise (on the terminal too)
    } cases[] = {
        {"-o /dev/stdout into a pipe",
         [&] { return inShell(placard + " export --to png ONE.BBS -o /dev/stdout | cat"); }, 0,
         "\x89PNG\r\n\x1A\n"},
        {"-o /dev/fd/1 into a file",
         [&] {
             // The shell opens fd.png as descriptor 1, and cat then sends the file to the captured
             // output, where the PNG signature can be looked for.
             return inShell(placard +
                            " export --to png ONE.BBS -o /dev/fd/1 >fd.png && cat fd.png");
         },
         0, "\x89PNG\r\n\x1A\n"},
        {"html -o /dev/stdout into a pipe",
         [&] { return inShell(placard + " export --to html ONE.BBS -o /dev/stdout | cat"); }, 0,
         "<!DOCTYPE html>"},
        {"a named pipe that is there",
         [&] {
             // The shell holds the pipe open for reading first, so the open cannot miss it.
             return inShell("mkfifo p && exec 3<>p && " + placard +
                            " export --to png ONE.BBS -o p && head -c 8 <&3");
         },
         0, "\x89PNG\r\n\x1A\n"},
        {"a named pipe nobody reads",
         [&] { return inShell("mkfifo q && " + placard + " export --to png ONE.BBS -o q"); }, 1,
         "nothing is reading from it"},
        {"a closed descriptor",
         [&] { return runPlacard(dir.path(), "export --to png ONE.BBS -o /dev/fd/9"); }, 1,
         "no such descriptor is open"},
        {"standard output on a terminal",
         [&] {
             // script gives the command a pseudo-terminal as its standard output. Its -e option
             // hands on the command's exit status, without which the 2 expected here would be
             // lost, and /dev/null takes the typescript.
             return testing_support::runProgram(
                 "script", dir.path(),
                 "-qec " + testing_support::shellQuoted(placard + " export --to png ONE.BBS") +
                     " /dev/null");
         },
         2, "use -o FILE.png"},
        {"a page past the limit to a file",
         [&] { return runPlacard(dir.path(), "export --to png TALL.BBS -o tall.png"); }, 1,
         "page 1 of TALL.BBS is 62501 rows long"},
        {"a page past the limit to standard output",
         [&] { return runPlacard(dir.path(), "export --to png TALL.BBS"); }, 1,
         "export --to html shows a page of any length"},
    };
    for (const auto& c : cases) {
        const testing_support::ProgramRun r = c.run();
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err << r.out.substr(0, 200);
        // On the pseudo-terminal, messages and output arrive in one stream, so a failure's message
        // is looked for in both.
        const std::string said = c.status == 0 ? r.out : r.err + r.out;
        EXPECT_NE(said.find(c.said), std::string::npos) << c.what << ": " << said.substr(0, 300);
        if (c.status != 0) {
            // The search minds letter case, so the "FILE.png" in the terminal message does not
            // count as a picture.
            EXPECT_EQ(r.out.find("PNG"), std::string::npos) << c.what; // no picture went out
        }
    }
    EXPECT_FALSE(fs::exists(dir / "tall-1.png"));
}

TEST_F(CallersCli, ExportFailuresLoseNothingAndSaySo) {
    writeFile(dir / "keep.txt", "old");
    auto r = runPlacard(dir.path(), "export --to ans MISSING.BBS -o keep.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("[error 53]"), std::string::npos) << r.err;
    // The old content survives only if the source is found to be missing before the output file is
    // emptied or replaced.
    EXPECT_EQ(readFile(dir / "keep.txt"), "old");

    // Status 2 stands for a command line that cannot be carried out, here an unknown format and
    // then no format at all; status 1 is for files that fail.
    r = runPlacard(dir.path(), "export --to rtf BULL.BBS");
    EXPECT_EQ(r.status, 2);
    r = runPlacard(dir.path(), "export BULL.BBS");
    EXPECT_EQ(r.status, 2);
    // The shell's single quotes let the backslash through, and placard takes it as a directory
    // separator: the failure is about the missing directory nodir, with another error number than
    // a missing file.
    r = runPlacard(dir.path(), "export --to ans BULL.BBS -o 'nodir\\x.ans'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("[error 76]"), std::string::npos) << r.err;
}

TEST_F(CallersCli, ShowIntoAPipeIsTheRenderingAsUtf8WithColours) {
    const auto r = runPlacard(dir.path(), "show BULL.BBS");
    ASSERT_EQ(r.status, 0) << r.err;
    // The opening clear writes nothing, as no page stands before it. Attribute 1F becomes 97;44,
    // because ANSI numbers blue 4 where the attribute has 1. "@00@" writes no sequence until a
    // cell needs it, and it carries over the clear, so "next" is 30;40.
    EXPECT_EQ(r.out, "\x1b[0;97;44mAB\x1b[0m\n\x1b[H\x1b[2J\x1b[0;30;40mnext\x1b[0m\n");
    EXPECT_EQ(runPlacard(dir.path(), "show NONE.BBS").status, 1);
}

// Standard output onto a device that takes nothing: the command fails and says so.
TEST_F(CallersCli, OutputThatCannotBeWrittenFailsWithItsMessage) {
    // The 90-character line makes check exit with 1 anyway, so for T.TXT the message is the real
    // evidence. GOOD.TXT would exit with 0, and shows that a failed write changes the status.
    writeFile(dir / "T.TXT", "fine\r\n" + rep('x', 90) + "\r\n");
    writeFile(dir / "GOOD.TXT", "fine\r\n");
    for (const char* args :
         {"show BULL.BBS", "check --text T.TXT", "check --text GOOD.TXT",
          "export --to ans BULL.BBS", "export --to pcboard BULL.BBS", "export --to pipe BULL.BBS",
          "export --to utf8 BULL.BBS", "export --to html BULL.BBS", "export --to ctrl-a BULL.BBS",
          "--help", "show --help"}) {
        const std::string err = (dir / ".err").string();
        // /dev/full refuses each write as a full disk would. Messages go to a file of their own so
        // they can still be read.
        const std::string cmd = "cd " + testing_support::shellQuoted(dir.path().string()) + " && " +
                                testing_support::shellQuoted(PLACARD_PATH) + " " + args +
                                " >/dev/full 2>" + testing_support::shellQuoted(err) +
                                " </dev/null";
        const int raw = std::system(cmd.c_str());
        // A program ended by a signal counts as -1, so a crash cannot pass for the expected status
        // 1.
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1) << args;
        EXPECT_NE(readFile(dir / ".err").find("(standard output) [error 61]"), std::string::npos)
            << args << ": " << readFile(dir / ".err");
    }
}

// A converter writes its output and nothing else, even where placard's settings are.
TEST_F(CallersCli, ExportCreatesNothingButItsOutput) {
    writeFile(dir / "PLACARD.CFG", "Lighthouse\r\nJo\r\n\\WC30\\BULL\\BULL#.BBS\r\n23\r\nY\r\n");
    for (const char* format : {"ans", "html", "pcboard", "pipe", "ctrl-a", "utf8", "png"}) {
        const auto r =
            runPlacard(dir.path(), std::string("export --to ") + format + " BULL.BBS -o out");
        ASSERT_EQ(r.status, 0) << format << ": " << r.err;
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path())) {
            const std::string name = e.path().filename().string();
            // rfind with position 0 tests for a name that starts with "out", which also takes in
            // numbered pages and added extensions. These are removed so the next format starts
            // from the same directory.
            if (name.rfind("out", 0) == 0) {
                fs::remove(e.path());
            } else {
                names.insert(name);
            }
        }
        // The whole set is compared, so a leftover temporary file fails the test as much as a
        // missing input does.
        EXPECT_EQ(names, (std::set<std::string>{"BULL.BBS", "PLACARD.CFG"})) << format;
    }
    EXPECT_EQ(readFile(dir / "PLACARD.CFG"),
              "Lighthouse\r\nJo\r\n\\WC30\\BULL\\BULL#.BBS\r\n23\r\nY\r\n");
}

TEST_F(CallersCli, CheckExitsZeroOneOrTwo) {
    // 75 characters just fill the style Single and 76 are one too many, so the two files stand on
    // either side of the limit.
    writeFile(dir / "GOOD.TXT", "All fine.\r\n" + rep('x', 75) + "\r\n");
    writeFile(dir / "BAD.TXT", "fine\r\n" + rep('x', 76) + "\r\nHot @0C@news\r\n");
    auto r = runPlacard(dir.path(), "check --text GOOD.TXT --style single");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "GOOD.TXT: nothing to warn about\n");

    // The style is given by number here and by name in lower case above; the message calls it
    // Single both ways.
    r = runPlacard(dir.path(), "check --text BAD.TXT --style 5");
    EXPECT_EQ(r.status, 1);
    // Only the start of the output is compared, which leaves the rest of the colour code's message
    // free. "Hot " takes four columns, so the code is at column 5.
    EXPECT_EQ(r.out.rfind("BAD.TXT:2: the line is 76 characters; the style Single fits 75 and "
                          "cuts the last 1: \"x\"\nBAD.TXT:3: column 5: \"@0C@\"",
                          0),
              0u)
        << r.out;

    // Without a style the widest text width, 79, applies.
    EXPECT_EQ(runPlacard(dir.path(), "check --text GOOD.TXT").status, 0);
    // A style that does not exist, no text, or two sources for the style are mistakes in the
    // command line and give 2. A text that cannot be found gives 1.
    EXPECT_EQ(runPlacard(dir.path(), "check --text BAD.TXT --style nosuch").status, 2);
    EXPECT_EQ(runPlacard(dir.path(), "check --style 1").status, 2);
    EXPECT_EQ(runPlacard(dir.path(), "check --text BAD.TXT --style 1 --external X").status, 2);
    r = runPlacard(dir.path(), "check --text NONE.TXT");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("[error 53]"), std::string::npos);
}

TEST_F(CallersCli, CheckWritesEveryWarningOfALongTextInOrder) {
    // Two codes on each of 5,000 lines: well over a megabyte of warnings, sent in pieces.
    std::string text;
    for (int n = 0; n < 5000; ++n) {
        text += "@0E@files new door @1F@games\r\n";
    }
    writeFile(dir / "CODES.TXT", text + "a\ttab and |07 pipe\r\n");
    const auto r = runPlacard(dir.path(), "check --text CODES.TXT");
    EXPECT_EQ(r.status, 1);
    const std::string colour = "\" is read as a colour code: the colour changes there, and the "
                               "line shows 4 columns narrower, so its right side piece moves 4 "
                               "columns left\n";
    std::string expected;
    for (int n = 1; n <= 5000; ++n) {
        const std::string at = "CODES.TXT:" + std::to_string(n) + ": column ";
        // The second code is at column 20: four characters of "@0E@" and fifteen of "files new
        // door " come before it.
        expected += at + "1: \"@0E@" + colour + at + "20: \"@1F@" + colour;
    }
    // In the last line the pipe code at column 11 is reported before the tab at column 2: the
    // order within a line is not simply by column.
    expected += "CODES.TXT:5001: column 11: \"|07\" is a pipe colour code to BBS packages that "
                "read them\n"
                "CODES.TXT:5001: column 2: a tab counts as one column in the frame but moves up "
                "to 8 columns on a caller's screen, so the line's right side piece moves\n";
    // Comparing all of the output at once catches a warning lost, repeated or cut where two pieces
    // meet.
    EXPECT_EQ(r.out, expected);
}

TEST_F(CallersCli, CheckWithAnExternalStyleUsesItsWidth) {
    writeFile(dir / "TWO.STY", "2\r\n"); // the frame count is all the width needs
    writeFile(dir / "T.TXT", rep('x', 76) + "\r\n");
    // "two" finds TWO.STY, with the extension added and letter case ignored, while the message
    // keeps the name as it was typed.
    const auto r = runPlacard(dir.path(), "check --text T.TXT --external two");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.out.find("the style two fits 75 and cuts the last 1"), std::string::npos) << r.out;
    EXPECT_EQ(runPlacard(dir.path(), "check --text T.TXT --external NONE").status, 1);
}

// A style saved without colouring anything draws black on black: check says so for the
// style, a line per frame and colour, and for its text; a coloured style has nothing to say.
TEST_F(CallersCli, CheckWithAnExternalStyleWarnsAboutWhatIsDrawnInItsOwnBackground) {
    // Builds a style file: the frame count, the top line, the left and right verticals, the bottom
    // line and the text colour, each quoted. The code c goes before every corner, line and
    // vertical; an empty c leaves them uncoloured. Two corners and 77 line characters make 79
    // columns.
    const auto oneFrame = [](const std::string& c, const std::string& text) {
        return "1\r\n\"" + c + ch(201) + c + rep(205, 77) + c + ch(187) + "\"\r\n\"" + c + ch(186) +
               "\"\r\n\"" + c + ch(186) + "\"\r\n\"" + c + ch(200) + c + rep(205, 77) + c +
               ch(188) + "\"\r\n\"" + text + "\"\r\n";
    };
    writeFile(dir / "PLAIN.STY", oneFrame("", ""));
    writeFile(dir / "BLUE.STY", oneFrame("@1F@", "@1E@"));
    writeFile(dir / "T.TXT", "fine\r\n");
    auto r = runPlacard(dir.path(), "check --text T.TXT --external PLAIN");
    EXPECT_EQ(r.status, 1);
    // The text itself has no fault, so the status 1 comes from the style alone. All eight pieces
    // share a frame and a colour and are gathered into one line.
    EXPECT_EQ(r.out, "PLAIN.STY: frame 1: top left corner, top right corner, top line, bottom "
                     "line, left vertical, right vertical, bottom left corner, bottom right "
                     "corner are drawn black on black, the colour of their own background, so "
                     "callers do not see them; colour them in framesmith\n"
                     "PLAIN.STY: the text is drawn black on black, its own background colour, so "
                     "callers do not see it; give the style a text colour in framesmith\n");
    r = runPlacard(dir.path(), "check --text T.TXT --external BLUE");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "T.TXT: nothing to warn about\n");
}

TEST_F(CallersCli, GenerateConvertsAUtf8TextAndReportsWhatHasNoCp437Form) {
    // No settings file is written in this test, so the bulletin goes to the default path, whose
    // directories have to exist first.
    fs::create_directories(dir / "WC30" / "BULL");
    // The literal is split after the byte order mark because C, a and f are hex digits and would
    // be read into the last escape.
    writeFile(dir / "U.TXT", "\xEF\xBB\xBF"
                             "Caf\xC3\xA9 \xE2\x95\x94\r\nPrice 5\xE2\x82\xAC\r\n");
    auto r = runPlacard(dir.path(), "generate --text U.TXT --style block --text-encoding utf-8");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string d = readFile(dir / "WC30" / "BULL" / "BULL#.BBS");
    // The byte order mark is gone, and the padding counts converted characters and not UTF-8
    // bytes: 6 + 73 = 79 columns. The line with the "?" also comes to 79, as 8 + 71.
    EXPECT_NE(d.find("@0E@Caf" + ch(0x82) + " " + ch(201) + sp(73) + "@0F@\r\n"),
              std::string::npos);
    EXPECT_NE(d.find("@0E@Price 5?" + sp(71) + "@0F@\r\n"), std::string::npos);
    // A character without a CP437 form is a notice and not a failure: the status stays 0 and the
    // bulletin is written. The column counts characters, so the euro sign after "Price 5" is at 8.
    EXPECT_EQ(r.err, "placard: U.TXT line 2: 1 character written as \"?\": column 8: U+20AC "
                     "(\xE2\x82\xAC) has no CP437 form\n");

    // The name in any letter case.
    r = runPlacard(dir.path(), "generate --text U.TXT --style block --text-encoding UTF-8");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(readFile(dir / "WC30" / "BULL" / "BULL#.BBS").find("@0E@Caf" + ch(0x82)),
              std::string::npos);

    // cp437 copies the bytes as they are.
    r = runPlacard(dir.path(), "generate --text U.TXT --style block --text-encoding cp437");
    ASSERT_EQ(r.status, 0) << r.err;
    // With no conversion, even the byte order mark stays, as three characters at the start of the
    // text.
    EXPECT_NE(readFile(dir / "WC30" / "BULL" / "BULL#.BBS")
                  .find("@0E@\xEF\xBB\xBF"
                        "Caf\xC3\xA9"),
              std::string::npos);
    EXPECT_EQ(
        runPlacard(dir.path(), "generate --text U.TXT --style 1 --text-encoding latin1").status, 2);
}

} // namespace
