// The dialects against a renderer nobody here wrote: ansilove draws the .ANS form of each
// round trip, which must be the picture the .ANS export of the display file gives, pixel for
// pixel, for every built-in style; and third-party art through a display file must draw as
// ansilove draws the art itself.
#include "tests/support/run_program.h"
#include "tests/support/test_support.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

using testing_support::ch;
using testing_support::readFile;
using testing_support::rep;
using testing_support::runPlacard;
using testing_support::TempDir;
using testing_support::writeFile;

using testing_support::runShell;
using testing_support::ShellRun;

class Pictures {
public:
    explicit Pictures(const TempDir& dir)
        : dir_(dir), d_(testing_support::shellQuoted(dir.path().string()) + "/") {}
    // ansilove's picture of an .ANS file, columns and iCE colours from its SAUCE record.
    std::string draw(const std::string& ans) const {
        const ShellRun a = runShell("ansilove -S -o " + d_ + ans + ".png " + d_ + ans);
        EXPECT_EQ(a.status, 0) << a.out;
        return ans + ".png";
    }
    // The pixels that differ between two pictures ("0": none).
    std::string differ(const std::string& a, const std::string& b) const {
        return runShell("compare -metric AE " + d_ + a + " " + d_ + b + " null:").out;
    }
    void placard(const std::string& args) const {
        const auto r = runPlacard(dir_.path(), args);
        ASSERT_EQ(r.status, 0) << args << "\n" << r.err;
    }

private:
    const TempDir& dir_;
    std::string d_;
};

// `all`: with blinking colours and "|" before digits and letters, which not every pipe flavour
// can write.
std::string bulletinText(bool all) {
    std::string t = "Welcome to the board! " + ch(3) + " " + ch(176) + ch(177) + ch(178) + "\r\n";
    t += "\r\n";
    t += all ? "@CE@NEW@0E@ files: @9B@blink@0E@ and @4F@red@0E@ | |15 pipes |PA\r\n"
             : "@4E@NEW@0E@ files: @1B@blue@0E@ and @4F@red@0E@ | pipes\r\n";
    t += rep('=', 90) + "\r\n";
    for (int i = 1; i <= 26; ++i) {
        t += "Line " + std::to_string(i) + ": " + ch(201) + rep(205, 10) + ch(187) + "\r\n";
    }
    return t;
}

TEST(AnsiloveRoundTrips, EveryDialectAndBackDrawsAsTheAnsExportForEveryBuiltInStyle) {
    TempDir dir;
    const Pictures pics(dir);
    writeFile(dir / "BULL.TXT", bulletinText(true));
    writeFile(dir / "PLAIN.TXT", bulletinText(false));
    for (int style = 1; style <= 14; ++style) {
        SCOPED_TRACE("style " + std::to_string(style));
        const std::string s = "S" + std::to_string(style);
        const std::string p = "P" + std::to_string(style);
        for (const std::string& b : {s, p}) {
            pics.placard("generate --text " + std::string(b == s ? "BULL" : "PLAIN") +
                         ".TXT --style " + std::to_string(style) + " --output " + b + ".BBS");
            pics.placard("export --to ans --ice " + b + ".BBS -o " + b + ".ans");
        }
        const std::string all = pics.draw(s + ".ans");
        const std::string plain = pics.draw(p + ".ans");
        // .ANS -> Ctrl-A -> .ANS; display -> pcboard and pipe -> .ANS; .ANS -> display -> .ANS.
        // Mystic reads no blink codes and Oblivion/2 XRM no literal "|": they take the plain text.
        // The pictures have iCE colours, so pcboard is told: black on black is "@X08" there.
        const std::vector<std::pair<std::string, std::string>> trips = {
            {s + ".ans", "ctrl-a"},
            {s + ".BBS", "pcboard --ice"},
            {s + ".BBS", "pipe --flavour enigma"},
            {p + ".BBS", "pipe --flavour mystic"},
            {p + ".BBS", "pipe --flavour xrm"},
            {s + ".ans", "display"},
        };
        for (std::size_t i = 0; i < trips.size(); ++i) {
            const auto& [from, to] = trips[i];
            const std::string& want = from[0] == 'P' ? plain : all;
            SCOPED_TRACE(from + " -> " + to);
            const std::string mid = s + "-" + std::to_string(i) + ".mid";
            const std::string back = s + "-" + std::to_string(i) + ".ans";
            const std::string flavour = to.find("--flavour") != std::string::npos
                                            ? to.substr(to.find("--flavour"))
                                            : std::string();
            const std::string dialect = to.substr(0, to.find(' '));
            pics.placard("export --to " + to + " " + from + " -o " + mid);
            pics.placard("export --from " + dialect + " " + flavour + " --to ans --ice " + mid +
                         " -o " + back);
            EXPECT_EQ(pics.differ(want, pics.draw(back)), "0") << "pixels that differ";
        }
    }
}

// Art drawn elsewhere: cursor moves, saved positions, erases and a SAUCE record with iCE colours.
TEST(AnsiloveRoundTrips, ThirdPartyArtThroughADisplayFileDrawsAsTheOriginal) {
    TempDir dir;
    const Pictures pics(dir);
    const std::string e = "\x1b[";
    std::string art = e + "0m" + e + "2J" + e + "1;1H" + e + "1;37;44m" + rep(' ', 80);
    art += e + "2;3H" + e + "0;33m" + ch(201) + rep(205, 20) + ch(187);
    art += e + "s" + e + "5;10H" + e + "5;41mhot" + e + "u" + e + "1C" + e + "0;32m<";
    art += e + "7;1H" + e + "36mrow seven" + e + "3D" + e + "1;35mX" + e + "B" + e + "2Cdown";
    art += "\r\n\r\n" + e + "0m" + e + "47m" + e + "30mgrey" + e + "0m " + ch(176) + ch(177) +
           ch(178) + "\r\n";
    art += rep('-', 80) + "end" + e + "0m\r\n";
    std::string sauce = "SAUCE00";
    sauce += std::string(35, ' ') + std::string(20, ' ') + std::string(20, ' ') + "20261231";
    const auto size = static_cast<std::uint32_t>(art.size());
    for (int i = 0; i < 4; ++i) {
        sauce += static_cast<char>((size >> (8 * i)) & 0xFF);
    }
    sauce += std::string("\x01\x01\x50\x00\x0A\x00", 6) + std::string(4, '\0');
    sauce += std::string("\x00\x01", 2) + "IBM VGA" + std::string(15, '\0');
    ASSERT_EQ(sauce.size(), 128u);
    writeFile(dir / "ART.ANS", art + "\x1A" + sauce);
    const std::string want = pics.draw("ART.ANS");
    pics.placard("export --to display ART.ANS -o ART.BBS");
    // The SAUCE record's iCE flag travels with the art into the .ANS export.
    pics.placard("export --from ans --to display ART.ANS -o ART2.BBS");
    pics.placard("export --to ans --ice ART.BBS -o BACK.ans");
    EXPECT_EQ(pics.differ(want, pics.draw("BACK.ans")), "0") << "pixels that differ";
    EXPECT_EQ(readFile(dir / "ART.BBS"), readFile(dir / "ART2.BBS"));
}

TEST(PipeText, ABarAndDigitsOfTheTextSurviveThePipeForm) {
    TempDir dir;
    const Pictures pics(dir);
    writeFile(dir / "B.BBS", "@0F@price |15 today, |PA is text, ||| too\r\n");
    pics.placard("export --to ans B.BBS -o b.ans");
    pics.placard("export --to pipe B.BBS -o b.pip");
    pics.placard("export --to ans b.pip -o back.ans");
    EXPECT_EQ(pics.differ(pics.draw("b.ans"), pics.draw("back.ans")), "0");
}

} // namespace
