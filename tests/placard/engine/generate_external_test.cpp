// placard generate --external, run as a script runs it: the built program in a directory of its
// own, its exit status, its messages and what it leaves on disk.
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

namespace {

using testing_support::ch;
using testing_support::crlfLines;
using testing_support::readFile;
using testing_support::rep;
using testing_support::sp;
using testing_support::TempDir;
using testing_support::writeFile;

struct Outcome {
    int status;
    std::string err;
};

// Each test gets a fresh directory holding the five settings files, but no style file and no
// BULL1.BBS, the output path on the third line of PLACARD.CFG. All five are written out because a
// settings file that isn't there is created with defaults, and the expected rows would then depend
// on those.
struct GenerateExternal : ::testing::Test {
    TempDir dir;

    GenerateExternal() {
        writeFile(dir / "PLACARD.CFG", "Night Owl\r\nAnn\r\nBULL1.BBS\r\n0\r\nN\r\n");
        std::string styles;
        for (int i = 0; i < 20; ++i) {
            styles += "\"<NULL>\"\r\n";
        }
        writeFile(dir / "PCSTYLE.CFG", styles);
        writeFile(dir / "PCEDITOR.CFG", "TXEDIT.EXE /E\r\n");
        // The empty second line means no footer, so the expected bulletin ends with the frame.
        writeFile(dir / "PLACARD.CFN", "News\r\n\r\n");
        // Five codes, then their foreground and background pairs in the same order. The second,
        // @4E@, colours the banner row in the first test; @0E@ and @2F@ don't appear there because
        // the style brings its own codes.
        writeFile(dir / "PCCOLOR.SET", "@1F@\r\n@4E@\r\n@0E@\r\n@5E@\r\n@2F@\r\n"
                                       " 15            1 \r\n 14            4 \r\n"
                                       " 14            0 \r\n 14            5 \r\n"
                                       " 15            2 \r\n");
        writeFile(dir / "TEXT.TXT", "Hello\r\n");
    }

    // The arguments travel as one string, so a name with blanks, a backslash or a star needs its
    // own quotes inside it.
    Outcome placard(const std::string& args) {
        const auto r = testing_support::runPlacard(dir.path(), "generate " + args);
        return {r.status, r.err};
    }

    // Two frames of plain characters, text colour @1E@.
    static std::string twoFrames() {
        auto q = [](const std::string& r) { return "\"" + r + "\"\r\n"; };
        // The number of frames, then top, left, right and bottom of the outer one, the text
        // colour, and the same four sides of the inner one. The inner is 77 columns against 79, as
        // each outer side takes one.
        return "2\r\n" + q("@1F@" + rep(61, 79)) + q("@1F@|") + q("@1F@|") +
               q("@1F@" + rep(45, 79)) + q("@1E@") + q(rep(43, 77)) + q("!") + q("!") +
               q(rep(126, 77));
    }
};

TEST_F(GenerateExternal, WritesTheBulletinInTheNamedStyleWhateverTheLetterCase) {
    writeFile(dir / "twofr.sty", twoFrames());
    // Title frame 7 draws nothing, so the banner follows @CLS@ directly. A text row still fills 79
    // columns: two left sides, 5 for Hello, 70 blanks and two right sides.
    const Outcome r = placard("--text TEXT.TXT --external TwoFr --title-frame 7");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {"@CLS@",
                                               "@4E@" + sp(33) + "     News     " + sp(32) + "@00@",
                                               "@1F@" + rep(61, 79) + "@00@",
                                               "@1F@|" + rep(43, 77) + "@1F@|",
                                               "@1F@|!@1E@Hello" + sp(70) + "!@1F@|@00@",
                                               "@1F@|" + rep(126, 77) + "@1F@|@00@",
                                               "@1F@" + rep(45, 79) + "@00@"};
    EXPECT_EQ(crlfLines(readFile(dir / "BULL1.BBS")), expected);
}

TEST_F(GenerateExternal, AMissingStyleFileFailsWith53BeforeAnythingIsWritten) {
    for (const char* mode : {"", " --add"}) {
        const Outcome r = placard(std::string("--text TEXT.TXT --external NOSUCH") + mode);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("FILE NOT FOUND!"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("[error 53]"), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "BULL1.BBS")) << mode;
    }
}

TEST_F(GenerateExternal, AShortStyleFileFailsWith62AndLeavesTheDisplayFileAlone) {
    std::string f = twoFrames();
    // The search starts just before the last closing quote, which stands at size - 3, so it finds
    // that record's opening quote and the whole record goes: nine are left where two frames need
    // ten.
    f.erase(f.rfind("\"", f.size() - 4));
    writeFile(dir / "SHORT.STY", f);
    writeFile(dir / "BULL1.BBS", "yesterday's bulletin\r\n");
    for (const char* mode : {"", " --add"}) {
        const Outcome r = placard(std::string("--text TEXT.TXT --external SHORT") + mode);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("[error 62]"), std::string::npos) << r.err;
        EXPECT_EQ(readFile(dir / "BULL1.BBS"), "yesterday's bulletin\r\n") << mode;
    }
}

// framesmith saves "AB  " as AB.STY; the name with its blanks finds that file, and a name of
// blanks only names nothing.
TEST_F(GenerateExternal, TrailingBlanksAreNoPartOfTheName) {
    writeFile(dir / "AB.STY", twoFrames());
    ASSERT_EQ(placard("--text TEXT.TXT --external AB --title-frame 7").status, 0);
    const std::string plain = readFile(dir / "BULL1.BBS");
    const Outcome r = placard("--text TEXT.TXT --external 'AB  ' --title-frame 7");
    // A failed run leaves the first run's bulletin in place, and the comparison below would then
    // pass for the wrong reason.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(dir / "BULL1.BBS"), plain);
    EXPECT_EQ(placard("--text TEXT.TXT --external '   '").status, 2);
}

// The names framesmith can save under, and no others: a path, a drive, an extension or a name
// longer than a DOS file name's base cannot be a style.
TEST_F(GenerateExternal, ANameNoStyleCanHaveIsAUsageError) {
    // NINECHARS is one character over the limit of eight. Status 2 marks a refused argument; a
    // style that can't be found or read gives 1.
    for (const char* name : {"../X", "'SUB\\X'", "C:X", "X.STY", "NINECHARS", "'A*'"}) {
        const Outcome r = placard(std::string("--text TEXT.TXT --external ") + name);
        EXPECT_EQ(r.status, 2) << name;
        EXPECT_NE(r.err.find("--external"), std::string::npos) << name << ": " << r.err;
        EXPECT_NE(r.err.find("1 to 8 characters"), std::string::npos) << name << ": " << r.err;
    }
}

} // namespace
