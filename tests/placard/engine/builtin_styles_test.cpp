// Every built-in style's pieces in both modes, written out from the style tables.
#include "engine_fixture.h"

namespace {

using namespace placard;
using engine_test::Generation;
using testing_support::ch;
using testing_support::rep;
using testing_support::sp;

// Colours chosen apart from every fixed code, so a wrong colour shows.
const std::string F = "@2F@"; // frame
const std::string T = "@3B@"; // bulletin text
const std::string N = "@1F@"; // BBS name
// These two are fixed codes rather than settings: pieces start or finish with one of them, and
// which one a style uses where is part of what the cases pin down.
const std::string Z = "@00@";
const std::string W = "@0F@";

// One generation's output after its opening line. bannerEnd is no line of its own: it is the code
// that closes the banner line, while the three vectors hold whole lines.
struct Pieces {
    std::string bannerEnd;
    std::vector<std::string> top;
    // Three consecutive text lines of "abc" fitted to the style, so alternating kinds show.
    std::vector<std::string> text;
    std::vector<std::string> bottom;
};

// Both modes are spelled out in full, even where they agree, because several styles change a
// closing code or a prefix when adding.
struct StyleCase {
    BuiltInStyle style;
    std::size_t width;
    Pieces replace;
    Pieces add;
};

// The result has exactly width characters, so line(79) is "abc" and 76 blanks. The width must be
// at least 3, since the unsigned subtraction would wrap below that.
std::string line(std::size_t width) {
    return "abc" + sp(width - 3);
}

std::vector<std::string> thrice(const std::string& l) {
    return {l, l, l};
}

std::vector<StyleCase> cases() {
    std::vector<StyleCase> c;
    {
        const std::string l = line(79);
        // Block has no frame, so the text takes all 79 columns. The modes differ in one place: an
        // added text line starts with Z.
        c.push_back({BuiltInStyle::Block,
                     79,
                     {Z, {}, thrice(T + l + W), {}},
                     {Z, {}, thrice(Z + T + l + W), {}}});
    }
    {
        const std::string l = line(69);
        // Visible columns are 1 + 3 + 1 + 69 + 1 + 3 + 1 = 79, the same as the text width plus a
        // five-character strip on both sides. Colour codes take no column.
        const std::string top = F + ch(218) + rep(196, 3) + ch(194) + rep(196, 69) + ch(194) +
                                rep(196, 3) + ch(191) + Z;
        const std::string H = ch(179) + " O " + ch(179);
        const std::string P = ch(179) + "   " + ch(179);
        // The holed line shows the bulletin colour from the settings, but the plain one has a
        // fixed "@70@", so a changed T must not reach the plain line.
        const std::string holed = Z + F + H + T + l + F + H + W;
        const std::string plain = Z + F + P + "@70@" + l + F + P + W;
        const std::string bottom = Z + F + ch(192) + rep(196, 3) + ch(193) + rep(196, 69) +
                                   ch(193) + rep(196, 3) + ch(217) + W;
        // Starting with the holed kind holds for paperPhase 0, which the test sets before each
        // run. In add mode the top line gains a leading Z.
        c.push_back({BuiltInStyle::CompPaper,
                     69,
                     {Z, {top}, {holed, plain, holed}, {bottom}},
                     {Z, {Z + top}, {holed, plain, holed}, {bottom}}});
    }
    {
        const std::string l = line(76);
        // The box is 76 + 2 = 78 columns and the shade to its right makes 79. The top line has no
        // shade, and the last line is shifted by one blank, then 78 shade characters, so it also
        // ends in column 79.
        const Pieces p{Z,
                       {Z + F + ch(201) + rep(205, 76) + ch(187) + W},
                       thrice(Z + F + ch(186) + T + l + F + ch(186) + ch(176) + W),
                       {Z + F + ch(200) + rep(205, 76) + ch(188) + ch(176) + W,
                        Z + " " + F + rep(176, 78) + W}};
        c.push_back({BuiltInStyle::Shadow, 76, p, p});
    }
    struct OneFrame {
        BuiltInStyle style;
        std::string top, left, right, bottom;
    };
    // These four share one layout: 77 columns between the corners, of which the text gets 75
    // because a blank stands on either side of it. ThickThin has no separate corners, so its top
    // and bottom are 79 equal characters.
    const OneFrame oneFrames[] = {
        {BuiltInStyle::Double, ch(201) + rep(205, 77) + ch(187), ch(186), ch(186),
         ch(200) + rep(205, 77) + ch(188)},
        {BuiltInStyle::Single, ch(218) + rep(196, 77) + ch(191), ch(179), ch(179),
         ch(192) + rep(196, 77) + ch(217)},
        {BuiltInStyle::Thick, ch(219) + rep(223, 77) + ch(219), ch(219), ch(219),
         ch(219) + rep(220, 77) + ch(219)},
        {BuiltInStyle::ThickThin, rep(219, 79), ch(221), ch(222), rep(219, 79)},
    };
    for (const OneFrame& o : oneFrames) {
        const Pieces p{W,
                       {F + o.top + W},
                       thrice(Z + F + o.left + T + " " + line(75) + " " + F + o.right + W),
                       {F + o.bottom + W}};
        Pieces a = p;
        // Of the four, Double alone closes the banner with another code when adding; everything
        // else is copied from the replacing case.
        if (o.style == BuiltInStyle::Double) {
            a.bannerEnd = Z;
        }
        c.push_back({o.style, 75, p, a});
    }
    {
        const std::string l = line(73);
        // The two strips mirror each other, and both end with W. The inner box lines next to them
        // are therefore drawn in W's colour, not in the frame colour. A row is 2 + 1 + 73 + 1 + 2
        // = 79 columns.
        const std::string o = F + ch(176) + ch(177) + W;
        const std::string r = F + ch(177) + ch(176) + W;
        const Pieces p{W,
                       {F + rep(176, 79) + W, o + ch(218) + rep(196, 73) + ch(191) + r},
                       thrice(o + ch(179) + T + l + W + ch(179) + r),
                       {o + ch(192) + rep(196, 73) + ch(217) + r, F + rep(176, 79) + W}};
        Pieces a = p;
        // The extra F takes no column on the screen, but the comparison is by bytes, so the added
        // bulletin's last line needs its own expectation.
        a.bottom[1] = F + rep(176, 79) + F + W;
        c.push_back({BuiltInStyle::DualFrame, 73, p, a});
    }
    {
        const std::string l = line(73);
        // The side pieces are three characters wide, which fits the corners: 3 + 73 + 3 = 79. They
        // alternate by text line, so the third line is back at s1.
        const std::string s1 = ch(245) + ch(15) + ch(245);
        const std::string s2 = ch(244) + ch(15) + ch(244);
        const Pieces p{
            W,
            {F + ch(218) + ch(196) + ch(194) + rep(196, 73) + ch(194) + ch(196) + ch(191) + W},
            {F + s1 + T + l + F + s1 + W, F + s2 + T + l + F + s2 + W, F + s1 + T + l + F + s1 + W},
            {F + ch(192) + ch(196) + ch(193) + rep(196, 73) + ch(193) + ch(196) + ch(217) + F + W}};
        c.push_back({BuiltInStyle::Herald, 73, p, p});
    }
    {
        const std::string l = line(67);
        // A cap is 1 + 5 + 1 = 7 columns, as wide as the solid blocks in top1, and 7 + 65 + 7
        // gives 79. The text rows are narrower: a blank, then 5 + 67 + 5, or 78 in all.
        const std::string cap = ch(223) + rep(177, 5) + ch(223);
        const std::string top1 = F + rep(219, 7) + rep(223, 65) + rep(219, 7);
        const std::string B = rep(223, 7) + " " + rep(223, 63) + " " + rep(223, 7);
        const std::string text = Z + " " + F + rep(177, 5) + T + l + F + rep(177, 5) + W;
        // When replacing, the gap between the caps is set in the text colour and the frame colour
        // is then restored. When adding, the whole line stays in the frame colour, and the closing
        // codes of banner, top and bottom change as well.
        c.push_back(
            {BuiltInStyle::Roman,
             67,
             {W, {top1 + W, F + cap + T + sp(65) + F + cap + W}, thrice(text), {F + B + F + W}},
             {Z, {top1 + Z, F + cap + sp(65) + cap + Z}, thrice(text), {F + B + W}}});
    }
    {
        // All colours here are literals. The two bars swap order at the bottom, so the pair
        // mirrors the top, and a text row is one blank plus 79 characters.
        const Pieces p{W,
                       {"@0A@" + rep(223, 79) + Z, "@0B@" + rep(223, 79) + Z},
                       thrice(Z + " @0E@" + line(79) + W),
                       {"@0B@" + rep(223, 79) + Z, "@0A@" + rep(223, 79) + Z}};
        c.push_back({BuiltInStyle::CatStyle, 79, p, p});
    }
    {
        const std::string l = line(73);
        // Three nested boxes lose two columns at each step: 77 inside the first, 75 inside the
        // second and 73 inside the third, which is the text width.
        const std::string T1 = F + ch(218) + rep(196, 77) + ch(191) + Z;
        const std::string T2 = F + ch(179) + N + ch(219) + rep(223, 75) + ch(219) + F + ch(179) + Z;
        const std::string T3 = F + ch(179) + N + ch(219) + F + ch(201) + rep(205, 73) + ch(187) +
                               N + ch(219) + F + ch(179) + Z;
        const std::string B1 = F + ch(179) + N + ch(219) + F + ch(200) + rep(205, 73) + ch(188) +
                               N + ch(219) + F + ch(179) + Z;
        const std::string B2 = F + ch(179) + N + ch(219) + rep(220, 75) + ch(219) + F + ch(179) + Z;
        const std::string B3 = F + ch(192) + rep(196, 77) + ch(217) + Z;
        const std::string text = F + ch(179) + N + ch(219) + F + ch(186) + T + l + F + ch(186) + N +
                                 ch(219) + F + ch(179) + W;
        // Adding wraps every top and bottom line in a further colour and W, though the line
        // already begins with F and closes with Z. T1 thus starts with F twice; the text lines
        // stay the same in both modes.
        c.push_back({BuiltInStyle::Triple,
                     73,
                     {W, {T1, T2, T3}, thrice(text), {B1, B2, B3}},
                     {Z,
                      {F + T1 + W, N + T2 + W, F + T3 + W},
                      thrice(text),
                      {F + B1 + W, N + B2 + W, F + B3 + W}}});
    }
    {
        std::string up, down;
        // 79 is odd, so a row begins and ends with the same character: '/' for up and '\\' for
        // down. Each column of down holds the opposite slash to up.
        for (int i = 0; i < 79; ++i) {
            up += i % 2 == 0 ? '/' : '\\';
            down += i % 2 == 0 ? '\\' : '/';
        }
        const Pieces p{
            W, {F + up + W}, thrice(F + ch(179) + T + line(77) + F + ch(179) + W), {F + down + W}};
        c.push_back({BuiltInStyle::Jagged, 77, p, p});
    }
    {
        // One rule of 1 + 77 + 1 columns serves as top and bottom. With no sides, the text keeps
        // the full 79.
        const std::string rule = F + ch(174) + rep(196, 77) + ch(175) + W;
        const Pieces p{W, {rule}, thrice(Z + T + line(79) + W), {rule}};
        c.push_back({BuiltInStyle::Arrow, 79, p, p});
    }
    return c;
}

struct BuiltInStyles : Generation {
    void SetUp() override {
        // The base call must stay: it names the output file and turns pauses and footer off, and
        // expected() counts on that.
        Generation::SetUp();
        settings.colourCode(ColourItem::Frame) = F;
        settings.colourCode(ColourItem::Bulletin) = T;
        settings.colourCode(ColourItem::BbsName) = N;
        // Three lines let a style with two kinds show the change and the return to the first kind.
        text("abc\r\nabc\r\nabc\r\n");
    }

    // Builds the whole file for one run. There is no place for a title, pauses or a footer, so
    // this holds for the fixture's own settings and the default title kind only.
    std::vector<std::string> expected(const Pieces& p, GenerationMode mode) const {
        std::vector<std::string> want = {mode == GenerationMode::ReplaceBulletin ? "@CLS@" : ""};
        // The banner text comes from the function the engine itself is given it from, so this
        // checks the colour and the closing code around it, not the centring.
        want.push_back(settings.colourCode(ColourItem::Banner) +
                       prepareBannerLine(settings.bannerText, BannerDecoration::BuiltIn) +
                       p.bannerEnd);
        for (const auto* part : {&p.top, &p.text, &p.bottom}) {
            want.insert(want.end(), part->begin(), part->end());
        }
        return want;
    }
};

TEST_F(BuiltInStyles, EveryStyleWritesItsPiecesInBothModes) {
    for (const StyleCase& c : cases()) {
        EXPECT_EQ(builtInTextWidth(c.style), c.width) << builtInStyleName(c.style);
        for (GenerationMode mode :
             {GenerationMode::ReplaceBulletin, GenerationMode::AddToBulletin}) {
            // An addition appends to what is there, so the previous run's lines would otherwise
            // stand before the expected ones.
            std::filesystem::remove(dir / "OUT.BBS");
            // Three text lines are an odd number and leave CompPaper on its other kind, so without
            // this reset the add run would start with the plain line.
            state.paperPhase = 0;
            const bool adding = mode == GenerationMode::AddToBulletin;
            const auto got = run(c.style, mode);
            const auto want = expected(adding ? c.add : c.replace, mode);
            // A fatal check, because the loop below indexes got by the length of want. It ends the
            // test at the first style with a wrong line count.
            ASSERT_EQ(got.size(), want.size())
                << builtInStyleName(c.style) << (adding ? " add" : " new");
            for (std::size_t i = 0; i < want.size(); ++i) {
                EXPECT_EQ(got[i], want[i]) << builtInStyleName(c.style)
                                           << (adding ? " add" : " new") << ", line " << i + 1;
            }
        }
    }
}

TEST_F(BuiltInStyles, MenuLabelsShowNameAndWidth) {
    // The order is that of the enum values, which start at 1, hence labels[i - 1]. A new built-in
    // style needs its label here, or the loop reads past the array.
    const char* labels[] = {"Block       -79", "Comp. Paper -69", "Shadow      -76",
                            "Double      -75", "Single      -75", "Thick       -75",
                            "Thick/Thin  -75", "Dual Frame  -73", "Herald      -73",
                            "Roman       -67", "CatStyle    -79", "Triple      -73",
                            "Jagged      -77", "Arrow       -79"};
    for (int i = 1; i <= kBuiltInStyles; ++i) {
        EXPECT_EQ(builtInStyleLabel(static_cast<BuiltInStyle>(i)), labels[i - 1]);
    }
}

TEST_F(BuiltInStyles, StylesAreNamedByNumberOrKeywordInAnyCase) {
    EXPECT_EQ(parseBuiltInStyle("2"), BuiltInStyle::CompPaper);
    EXPECT_EQ(parseBuiltInStyle("14"), BuiltInStyle::Arrow);
    EXPECT_EQ(parseBuiltInStyle("Thick-Thin"), BuiltInStyle::ThickThin);
    EXPECT_EQ(parseBuiltInStyle("DUAL-FRAME"), BuiltInStyle::DualFrame);
    EXPECT_EQ(parseBuiltInStyle("catstyle"), BuiltInStyle::CatStyle);
    // "0" and "15" lie just outside the numbers, and "2x" shows that the whole string must match.
    // The keyword needs its hyphen: "thick thin" with a blank is refused.
    for (const char* bad : {"0", "15", "", "thick thin", "2x"}) {
        EXPECT_FALSE(parseBuiltInStyle(bad).has_value()) << bad;
    }
}

TEST_F(BuiltInStyles, CompPaperAlternationRunsOnAcrossGenerations) {
    text("abc\r\n"); // an odd number of lines
    const auto holed = ch(179) + " O " + ch(179);
    // Every call is a full generation appended to the same file. The text line is second from the
    // end because footer and final pause are off, however many runs came before.
    auto firstText = [&] {
        const auto lines = run(BuiltInStyle::CompPaper, GenerationMode::AddToBulletin);
        return lines[lines.size() - 2]; // the text line, before the bottom line
    };
    // The order of these three calls matters, as each one moves the phase kept in state on by one
    // line.
    EXPECT_NE(firstText().find(holed), std::string::npos);
    EXPECT_EQ(firstText().find(holed), std::string::npos); // the second begins with the plain kind
    EXPECT_NE(firstText().find(holed), std::string::npos);
}

TEST_F(BuiltInStyles, HeraldStartsEveryBulletinWithTheFirstSidePiece) {
    text("abc\r\n");
    // One text line leaves the alternation at its second piece, so a second run that carried it
    // over would show ch(244) here.
    for (int i = 0; i < 2; ++i) {
        const auto lines = run(BuiltInStyle::Herald, GenerationMode::ReplaceBulletin);
        EXPECT_EQ(lines[3].substr(4, 1), ch(245));
    }
}

TEST_F(BuiltInStyles, CatStyleIgnoresTheColourSettings) {
    // SetUp gave F and T values that CatStyle's own codes don't use, so finding either means that
    // a setting leaked in.
    const auto lines = run(BuiltInStyle::CatStyle, GenerationMode::ReplaceBulletin);
    for (const auto& l : lines) {
        EXPECT_EQ(l.find(F), std::string::npos);
        EXPECT_EQ(l.find(T), std::string::npos);
    }
}

} // namespace
