// A style designed on framesmith's screens is a style placard uses: the display file placard
// generates from it is the one it generates from the same style written by the style file
// writer directly.
#include "common/style_file/style_file_writer.h"
#include "tests/framesmith/framesmith_fixture.h"
#include "tests/support/run_program.h"

namespace framesmith_test {
namespace {

using stylefile::FrameElement;
using testing_support::writeFile;

void bulletinFolder(const std::filesystem::path& dir) {
    writeFile(dir / "NEWS.TXT", "Welcome to the board.\r\n"
                                "A line long enough that the frame has to cut it somewhere "
                                "before its right edge comes.\r\n"
                                "\r\nThe end.\r\n");
}

TEST_F(Session, PlacardGeneratesTheDesignedStyleAsTheWrittenOne) {
    // Two frames: the outer in double lines, the inner in single lines with a space-filled bottom.
    const std::string keys =
        createStyle(2) + "duo{Enter}" + frameKeys({201, 187, 205, 205, 186, 186, 200, 188}) +
        frameKeys({218, 191, 196, 32, 179, 179, 192, 217}) +
        colourItem(3, 7, true, 1, false) +  // frame 1 T Line: WHITE - Bold on BLUE
        colourItem(9, 6, true, 1, true) +   // text: YELLOW - Bold on BLUE - Blink FG
        "{Down*9}{Enter}" +                 // Frame 2
        colourItem(5, 3, false, 8, false) + // frame 2 L Vert: CYAN on BLACK
        "{Down*9}{Enter}" + "{Down}{Enter}{Down*2}{Enter}"; // End, Save It, Exit
    ASSERT_TRUE(run(keys));

    stylefile::FrameStyle s;
    s.frameCount = 2;
    const char* numbers[2][8] = {{"201", "187", "205", "205", "186", "186", "200", "188"},
                                 {"218", "191", "196", "32", "179", "179", "192", "217"}};
    for (int k = 1; k <= 2; ++k) {
        for (int i = 0; i < 8; ++i) {
            s.frame(k).elements[static_cast<std::size_t>(i)].character = numbers[k - 1][i];
        }
    }
    s.frame(1)[FrameElement::TopLine].colour = "@1F@";
    s.frame(2)[FrameElement::LeftVertical].colour = "@03@";
    s.textColour = "@9E@";
    TempDir direct;
    stylefile::SaveStyleFile(platform::DosFs(direct.path()), s, "DUO");
    EXPECT_EQ(file("DUO.STY"), testing_support::readFile(direct / "DUO.STY"));

    for (const auto* folder : {&dir.path(), &direct.path()}) {
        bulletinFolder(*folder);
        const testing_support::ProgramRun r = testing_support::runPlacard(
            *folder, "generate --text NEWS.TXT --external DUO --output OUT.BBS");
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const std::string designed = file("OUT.BBS");
    EXPECT_EQ(designed, testing_support::readFile(direct / "OUT.BBS"));
    EXPECT_NE(designed.find("@1F@" + testing_support::rep(205, 77)), std::string::npos);
}

} // namespace
} // namespace framesmith_test
