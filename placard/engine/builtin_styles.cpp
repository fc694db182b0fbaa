/*
 * Supplies the generation driver with the literal byte strings that draw each built-in frame, and
 * translates between style numbers, keywords and menu labels. A writer builds its strings once, in
 * its constructor, as two sets: one for adding to a bulletin and one for any other mode. After
 * that each call only picks a set and hands out its lines or views. The only things that change
 * while writing are two alternation counters: one inside the writer, restarted by beginText, and
 * one in the shared engine state, which outlives the writer.
 */
#include "placard/engine/builtin_styles.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <vector>

namespace placard {

namespace {

constexpr std::string_view k00 = "@00@";
constexpr std::string_view k0F = "@0F@";

// A run of one CP437 character.
std::string run(int code, std::size_t n = 1) {
    // The cast keeps the byte whether char is signed or not: 219 is written as 0xDB.
    return std::string(n, static_cast<char>(code));
}

// An odd n starts and ends on `first`, so the 79-column edges of Jagged have the same stroke at
// both ends.
std::string alternating(char first, char second, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s.push_back(i % 2 == 0 ? first : second);
    }
    return s;
}

struct Names {
    const char* name;
    const char* keyword;
    std::size_t width;
};

// Rows stand in the order of the BuiltInStyle enumerators, because a row is found by position
// alone. The width is the text's share of a line and must agree with the side pieces in
// buildPieces: Double has 75, which with a bar and a blank on each side makes 79.
constexpr std::array<Names, kBuiltInStyles> kNames = {{
    {"Block", "block", 79},
    {"Comp. Paper", "comp-paper", 69},
    {"Shadow", "shadow", 76},
    {"Double", "double", 75},
    {"Single", "single", 75},
    {"Thick", "thick", 75},
    {"Thick/Thin", "thick-thin", 75},
    {"Dual Frame", "dual-frame", 73},
    {"Herald", "herald", 73},
    {"Roman", "roman", 67},
    {"CatStyle", "catstyle", 79},
    {"Triple", "triple", 73},
    {"Jagged", "jagged", 77},
    {"Arrow", "arrow", 79},
}};

// Enumerators start at 1 and the table at 0, so Block (1) reads row 0. There is no range check: a
// value outside 1..14 would index past the table.
const Names& names(BuiltInStyle s) {
    return kNames[static_cast<std::size_t>(s) - 1];
}

// A text line is always prefix · line · suffix; a style has one or two kinds of it.
struct TextTemplate {
    std::string prefix;
    std::string suffix;
};

// The pieces of one style in one mode.
struct ModePieces {
    std::string bannerEnd;
    // May stay empty, as for Block, and then no line is written above the text. The same goes for
    // `bottom`, but `text` needs at least one entry because nextTextFrame indexes it directly.
    std::vector<std::string> top;
    std::vector<TextTemplate> text; // one, or the two alternating kinds
    std::vector<std::string> bottom;
};

struct Colours {
    std::string frame;
    std::string text;
    std::string name;
};

// Fills the pieces of both modes; rows that hold for both modes are written once.
void buildPieces(BuiltInStyle style, const Colours& c, ModePieces& nw, ModePieces& add) {
    const std::string& F = c.frame;
    const std::string& T = c.text;
    const std::string& N = c.name;
    // Runs one fill on each set, so shared rows cannot drift apart. A style that differs in a
    // single piece overwrites it after this call; doing so before would lose the change.
    auto both = [&](auto&& fill) {
        fill(nw);
        fill(add);
    };
    switch (style) {
    case BuiltInStyle::Block:
        both([&](ModePieces& m) { m.bannerEnd = k00; });
        nw.text = {{T, std::string(k0F)}};
        add.text = {{std::string(k00) + T, std::string(k0F)}};
        break;

    case BuiltInStyle::CompPaper: {
        const std::string top = F + run(218) + run(196, 3) + run(194) + run(196, 69) + run(194) +
                                run(196, 3) + run(191) + std::string(k00);
        const std::string holed = run(179) + " O " + run(179);
        const std::string plain = run(179) + "   " + run(179);
        nw.top = {top};
        add.top = {std::string(k00) + top};
        both([&](ModePieces& m) {
            m.bannerEnd = k00;
            // Two kinds of row, with and without the hole, each 5 + 69 + 5 = 79 columns. Only the
            // holed row uses the configured text colour; the plain one has a fixed code.
            m.text = {{std::string(k00) + F + holed + T, F + holed + std::string(k0F)},
                      {std::string(k00) + F + plain + "@70@", F + plain + std::string(k0F)}};
            m.bottom = {std::string(k00) + F + run(192) + run(196, 3) + run(193) + run(196, 69) +
                        run(193) + run(196, 3) + run(217) + std::string(k0F)};
        });
        break;
    }

    case BuiltInStyle::Shadow:
        both([&](ModePieces& m) {
            m.bannerEnd = k00;
            m.top = {std::string(k00) + F + run(201) + run(205, 76) + run(187) + std::string(k0F)};
            // The box is 78 columns wide and the extra character after the right side is its
            // shadow: 1 + 76 + 1 + 1 = 79. The top row has no shadow, and the last bottom row
            // starts with a blank, so the shadow appears shifted one column to the right.
            m.text = {
                {std::string(k00) + F + run(186) + T, F + run(186) + run(176) + std::string(k0F)}};
            m.bottom = {std::string(k00) + F + run(200) + run(205, 76) + run(188) + run(176) +
                            std::string(k0F),
                        std::string(k00) + " " + F + run(176, 78) + std::string(k0F)};
        });
        break;

    case BuiltInStyle::Double:
    case BuiltInStyle::Single:
    case BuiltInStyle::Thick:
    case BuiltInStyle::ThickThin: {
        std::string top, left, right, bottom;
        if (style == BuiltInStyle::Double) {
            top = run(201) + run(205, 77) + run(187);
            left = right = run(186);
            bottom = run(200) + run(205, 77) + run(188);
        } else if (style == BuiltInStyle::Single) {
            top = run(218) + run(196, 77) + run(191);
            left = right = run(179);
            bottom = run(192) + run(196, 77) + run(217);
        } else if (style == BuiltInStyle::Thick) {
            top = run(219) + run(223, 77) + run(219);
            left = right = run(219);
            bottom = run(219) + run(220, 77) + run(219);
        } else {
            top = run(219, 79);
            left = run(221);
            right = run(222);
            bottom = run(219, 79);
        }
        both([&](ModePieces& m) {
            m.bannerEnd = k0F;
            m.top = {F + top + std::string(k0F)};
            m.text = {{std::string(k00) + F + left + T + " ", " " + F + right + std::string(k0F)}};
            m.bottom = {F + bottom + std::string(k0F)};
        });
        // Must follow the shared fill above, which has just set the other code in both sets.
        if (style == BuiltInStyle::Double) {
            add.bannerEnd = k00;
        }
        break;
    }

    case BuiltInStyle::DualFrame: {
        const std::string outer = F + run(176) + run(177) + std::string(k0F);
        const std::string outerRight = F + run(177) + run(176) + std::string(k0F);
        both([&](ModePieces& m) {
            m.bannerEnd = k0F;
            m.top = {F + run(176, 79) + std::string(k0F),
                     outer + run(218) + run(196, 73) + run(191) + outerRight};
            m.text = {{outer + run(179) + T, std::string(k0F) + run(179) + outerRight}};
        });
        const std::string bottom1 = outer + run(192) + run(196, 73) + run(217) + outerRight;
        // The two modes show the same characters here; adding only repeats the frame colour code
        // before the closing one. The bytes differ, so the rows are kept apart.
        nw.bottom = {bottom1, F + run(176, 79) + std::string(k0F)};
        add.bottom = {bottom1, F + run(176, 79) + F + std::string(k0F)};
        break;
    }

    case BuiltInStyle::Herald: {
        const std::string s1 = run(245) + run(15) + run(245);
        const std::string s2 = run(244) + run(15) + run(244);
        both([&](ModePieces& m) {
            m.bannerEnd = k0F;
            m.top = {F + run(218) + run(196) + run(194) + run(196, 73) + run(194) + run(196) +
                     run(191) + std::string(k0F)};
            // The order matters: nextTextFrame takes entry 0 for the first text line and entry 1
            // for the second, then starts over.
            m.text = {{F + s1 + T, F + s1 + std::string(k0F)},
                      {F + s2 + T, F + s2 + std::string(k0F)}};
            m.bottom = {F + run(192) + run(196) + run(193) + run(196, 73) + run(193) + run(196) +
                        run(217) + F + std::string(k0F)};
        });
        break;
    }

    case BuiltInStyle::Roman: {
        // A capital is 7 columns wide and the shaft under it 5. The leading blank in the text
        // prefix centres the left shaft, and 1 + 5 + 67 = 73 columns put the right shaft at 74 to
        // 78, the middle of the capital at 73 to 79.
        const std::string capital = run(223) + run(177, 5) + run(223);
        const std::string top1 = F + run(219, 7) + run(223, 65) + run(219, 7);
        const std::string base = run(223, 7) + " " + run(223, 63) + " " + run(223, 7);
        nw.bannerEnd = k0F;
        add.bannerEnd = k00;
        nw.top = {top1 + std::string(k0F),
                  F + capital + T + std::string(65, ' ') + F + capital + std::string(k0F)};
        add.top = {top1 + std::string(k00),
                   F + capital + std::string(65, ' ') + capital + std::string(k00)};
        both([&](ModePieces& m) {
            m.text = {
                {std::string(k00) + " " + F + run(177, 5) + T, F + run(177, 5) + std::string(k0F)}};
        });
        nw.bottom = {F + base + F + std::string(k0F)};
        add.bottom = {F + base + std::string(k0F)};
        break;
    }

    case BuiltInStyle::CatStyle:
        both([&](ModePieces& m) {
            m.bannerEnd = k0F;
            m.top = {"@0A@" + run(223, 79) + std::string(k00),
                     "@0B@" + run(223, 79) + std::string(k00)};
            m.text = {{std::string(k00) + " @0E@", std::string(k0F)}};
            m.bottom = {"@0B@" + run(223, 79) + std::string(k00),
                        "@0A@" + run(223, 79) + std::string(k00)};
        });
        break;

    case BuiltInStyle::Triple: {
        const std::string t1 = F + run(218) + run(196, 77) + run(191) + std::string(k00);
        const std::string t2 =
            F + run(179) + N + run(219) + run(223, 75) + run(219) + F + run(179) + std::string(k00);
        const std::string t3 = F + run(179) + N + run(219) + F + run(201) + run(205, 73) +
                               run(187) + N + run(219) + F + run(179) + std::string(k00);
        const std::string b1 = F + run(179) + N + run(219) + F + run(200) + run(205, 73) +
                               run(188) + N + run(219) + F + run(179) + std::string(k00);
        const std::string b2 =
            F + run(179) + N + run(219) + run(220, 75) + run(219) + F + run(179) + std::string(k00);
        const std::string b3 = F + run(192) + run(196, 77) + run(217) + std::string(k00);
        nw.bannerEnd = k0F;
        add.bannerEnd = k00;
        nw.top = {t1, t2, t3};
        // Adding wraps the same three rows in one more leading colour and a second closing code,
        // so a change to t1, t2 or t3 reaches both modes.
        add.top = {F + t1 + std::string(k0F), N + t2 + std::string(k0F), F + t3 + std::string(k0F)};
        both([&](ModePieces& m) {
            m.text = {{F + run(179) + N + run(219) + F + run(186) + T,
                       F + run(186) + N + run(219) + F + run(179) + std::string(k0F)}};
        });
        nw.bottom = {b1, b2, b3};
        add.bottom = {F + b1 + std::string(k0F), N + b2 + std::string(k0F),
                      F + b3 + std::string(k0F)};
        break;
    }

    case BuiltInStyle::Jagged:
        both([&](ModePieces& m) {
            m.bannerEnd = k0F;
            m.top = {F + alternating('/', '\\', 79) + std::string(k0F)};
            m.text = {{F + run(179) + T, F + run(179) + std::string(k0F)}};
            m.bottom = {F + alternating('\\', '/', 79) + std::string(k0F)};
        });
        break;

    case BuiltInStyle::Arrow: {
        const std::string rule = F + run(174) + run(196, 77) + run(175) + std::string(k0F);
        both([&](ModePieces& m) {
            m.bannerEnd = k0F;
            m.top = {rule};
            m.text = {{std::string(k00) + T, std::string(k0F)}};
            m.bottom = {rule};
        });
        break;
    }
    }
}

class BuiltInStyleWriter final : public FrameStyleWriter {
public:
    // Colour codes are copied into the pieces here and `settings` is not kept, so a later colour
    // change needs a new writer. `state` is held by reference and must outlive the writer.
    BuiltInStyleWriter(BuiltInStyle style, const GeneratorSettings& settings, EngineState& state)
        : style_(style), width_(names(style).width), state_(state) {
        const Colours c{settings.colourCode(ColourItem::Frame),
                        settings.colourCode(ColourItem::Bulletin),
                        settings.colourCode(ColourItem::BbsName)};
        buildPieces(style, c, new_, add_);
    }

    std::size_t textWidth() const override { return width_; }
    std::string_view bannerEnd(GenerationMode m) const override { return pieces(m).bannerEnd; }
    std::string_view footerEnd() const override { return k0F; }

    void writeTop(LineSink& out, GenerationMode m) override {
        for (const std::string& l : pieces(m).top) {
            out.line(l);
        }
    }

    // Restarts Herald's alternation, so each generation opens with the same side. Comp. Paper's
    // phase is left alone on purpose of continuity: it lives in the engine state.
    void beginText() override { sidePhase_ = 1; }

    // Comp. Paper treats phase 0 as not yet started and turns it into 1. Three lines from there
    // give kinds 0, 1, 0 and leave phase 2, so the next generation opens with kind 1, the row
    // without holes. Herald alternates in the same way on its own counter; the other styles stay
    // on kind 0.
    TextFrame nextTextFrame(GenerationMode m) override {
        const std::vector<TextTemplate>& kinds = pieces(m).text;
        std::size_t kind = 0;
        if (style_ == BuiltInStyle::CompPaper) {
            if (state_.paperPhase == 0) {
                state_.paperPhase = 1;
            }
            kind = state_.paperPhase == 1 ? 0 : 1;
            state_.paperPhase = state_.paperPhase == 1 ? 2 : 1;
        } else if (style_ == BuiltInStyle::Herald) {
            kind = sidePhase_ == 1 ? 0 : 1;
            sidePhase_ = sidePhase_ == 1 ? 2 : 1;
        }
        const TextTemplate& t = kinds[kind];
        // The views point into new_ or add_, which do not change after construction. The driver
        // also recognises a frame by these addresses, so strings built afresh for each call would
        // break both the lifetime and that match.
        return {t.prefix, t.suffix};
    }

    // False for Comp. Paper and Herald, which have two kinds; the driver must then ask for a frame
    // at each line, or the sides would stop alternating.
    bool framesAlike(GenerationMode m) const override { return pieces(m).text.size() == 1; }

    void writeBottom(LineSink& out, GenerationMode m) override {
        for (const std::string& l : pieces(m).bottom) {
            out.line(l);
        }
    }

private:
    const ModePieces& pieces(GenerationMode m) const {
        return m == GenerationMode::AddToBulletin ? add_ : new_;
    }

    BuiltInStyle style_;
    std::size_t width_;
    EngineState& state_;
    int sidePhase_ = 1;
    ModePieces new_;
    ModePieces add_;
};

} // namespace

std::string builtInStyleName(BuiltInStyle s) {
    return names(s).name;
}

// The longest name, "Comp. Paper", has 11 characters, so the resize pads and cuts nothing: Block
// becomes its name, seven blanks and "-79".
std::string builtInStyleLabel(BuiltInStyle s) {
    std::string label = names(s).name;
    label.resize(12, ' ');
    return label + "-" + std::to_string(names(s).width);
}

std::size_t builtInTextWidth(BuiltInStyle s) {
    return names(s).width;
}

std::string builtInStyleKeyword(BuiltInStyle s) {
    return names(s).keyword;
}

// A text that is a number throughout is judged as a number only: "7" gives ThickThin, while "0"
// and "15" give nothing. Anything else, such as "7x", an empty text or a number too large for int,
// falls through to the keywords and finds no match there.
std::optional<BuiltInStyle> parseBuiltInStyle(std::string_view text) {
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec == std::errc() && end == text.data() + text.size()) {
        if (n >= 1 && n <= kBuiltInStyles) {
            return static_cast<BuiltInStyle>(n);
        }
        return std::nullopt;
    }
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes above 127 can be.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (lower == kNames[i].keyword) {
            return static_cast<BuiltInStyle>(i + 1);
        }
    }
    return std::nullopt;
}

std::unique_ptr<FrameStyleWriter>
makeBuiltInStyle(BuiltInStyle s, const GeneratorSettings& settings, EngineState& state) {
    return std::make_unique<BuiltInStyleWriter>(s, settings, state);
}

} // namespace placard
