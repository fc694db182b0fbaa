// The dialects on the command line: the choice of dialect said when the content made it, and
// text that a target reads as a code said by line and column, by export and by check.
#include "tests/support/run_program.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace {

using testing_support::runPlacard;
using testing_support::TempDir;
using testing_support::writeFile;

TEST(DialectsCli, TheContentChoosesTheDialectAndSaysSo) {
    TempDir dir;
    writeFile(dir / "ART", "\x1b[1;31mred\x1b[0m\r\n");
    auto r = runPlacard(dir.path(), "export --to display ART");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "@0C@red\r\n");
    EXPECT_NE(r.err.find("ART read as ans (it holds ESC [ sequences)"), std::string::npos) << r.err;
    // The extension decides without a word; --from overrides both.
    writeFile(dir / "ART.PIP", "|12red\r\n");
    r = runPlacard(dir.path(), "export --to display ART.PIP");
    EXPECT_EQ(r.out, "@0C@red\r\n");
    EXPECT_EQ(r.err, "");
    r = runPlacard(dir.path(), "export --from display --to display ART.PIP");
    EXPECT_EQ(r.out, "@07@|12red\r\n");
}

TEST(DialectsCli, TextThatTheTargetReadsAsACodeIsSaidByLineAndColumn) {
    TempDir dir;
    writeFile(dir / "B.BBS", "@0F@ok\r\nsee @X1F and |15\r\n");
    auto r = runPlacard(dir.path(), "export --to pcboard B.BBS");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "@X0Fok\r\nsee @X1F and |15\r\n");
    EXPECT_NE(r.err.find("B.BBS: line 2, column 5: \"@X1F\""), std::string::npos) << r.err;
    // Mystic writes the bar's literal form; XRM has none, and says so.
    r = runPlacard(dir.path(), "export --to pipe B.BBS");
    EXPECT_EQ(r.out, "|15|16ok\r\nsee @X1F and |PI15\r\n");
    EXPECT_EQ(r.err, "");
    r = runPlacard(dir.path(), "export --to pipe --flavour xrm B.BBS");
    EXPECT_NE(r.err.find("line 2, column 14: \"|15\""), std::string::npos) << r.err;
    // A pause XRM has no code for is left out, and said to be, not taken for text.
    writeFile(dir / "P.BBS", "a\r\n@PAUSE@\r\nb\r\n");
    r = runPlacard(dir.path(), "export --to pipe --flavour xrm P.BBS");
    EXPECT_EQ(r.out, "a\r\nb\r\n");
    EXPECT_NE(r.err.find("P.BBS: line 2, column 1: \"@PAUSE@\" is left out: the pipe form has "
                         "no code for it"),
              std::string::npos)
        << r.err;

    // A file full of them: the first ten, then how many more.
    std::string many;
    for (int i = 0; i < 13; ++i) {
        many += "@X1F\r\n";
    }
    writeFile(dir / "MANY.BBS", many);
    r = runPlacard(dir.path(), "export --to pcboard MANY.BBS");
    EXPECT_NE(r.err.find("line 10, column 1"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("line 11, column 1"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("MANY.BBS: 3 more such codes of the text"), std::string::npos) << r.err;

    writeFile(dir / "T.TXT", "ok\r\nsee @X1F and |15\r\n");
    r = runPlacard(dir.path(), "check --text T.TXT --to pcboard");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("T.TXT:2: column 5: \"@X1F\" is a code in the pcboard form"),
              std::string::npos)
        << r.out;
    // A colour PCBoard has no code for, said by export and by check.
    writeFile(dir / "W.BBS", "@1F@a\r\nb@FF@c@00@d\r\n");
    r = runPlacard(dir.path(), "export --to pcboard W.BBS");
    EXPECT_EQ(r.out, "@X1Fa\r\nb@X7Fc@X80d\r\n");
    EXPECT_EQ(r.err, "placard: W.BBS: line 2, column 2: colour @FF@ would be @XFF, which PCBoard "
                     "reads as bringing back the saved colour; written as @X7F, the nearest "
                     "colour it has a code for\n");
    r = runPlacard(dir.path(), "check --text W.BBS --to pcboard");
    EXPECT_NE(r.out.find("W.BBS:2: column 2: colour @FF@ would be @XFF"), std::string::npos)
        << r.out;
    r = runPlacard(dir.path(), "check --text T.TXT --to pipe --flavour wwiv");
    EXPECT_NE(r.out.find("T.TXT:2: column 14: \"|15\" is a code in the pipe form"),
              std::string::npos)
        << r.out;
}

} // namespace
