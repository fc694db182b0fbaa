/*
 * Builds the title frame's menu labels and its three 79-column lines from character codes. A
 * caller runs centreBbsName first, which brings the name to 45 characters, then titleFrameLines,
 * which sets a 17-column side at either end of it and does not check the name's length.
 */
#include "placard/engine/title_frame.h"

#include <stdexcept>

namespace placard {

namespace {

std::string ch(int code, std::size_t n = 1) {
    // Parentheses, not braces: a braced pair would be taken as a list of characters, not as a
    // count and a fill.
    return std::string(n, static_cast<char>(code));
}

std::string spaces(std::size_t n) {
    return std::string(n, ' ');
}

} // namespace

std::string titleFrameLabel(int kind) {
    switch (kind) {
    case 1:
        return "Flare  Box   ";
    case 2:
        return "Single Box   ";
    case 3:
        return "Double Box   ";
    case 4:
        return "Thick  Box   ";
    case 5:
        return ch(176) + spaces(6) + "Box   ";
    case 6:
        return ch(17) + ch(205) + ch(16) + spaces(4) + "Box   ";
    case 7:
        return "None         ";
    default:
        throw std::out_of_range("title frame kind");
    }
}

std::optional<TitleFrame> titleFrameLines(int kind, std::string_view name) {
    std::string top;
    std::string left;
    std::string right;
    std::string bottom;
    switch (kind) {
    case 1:
    case 2:
        top = ch(218) + ch(196, 77) + ch(191);
        bottom = ch(192) + ch(196, 77) + ch(217);
        if (kind == 1) {
            // 15 shaded cells and a blank take the same 16 columns as the spaces of the other
            // kinds.
            left = ch(179) + ch(176, 15) + " ";
            right = " " + ch(176, 15) + ch(179);
        } else {
            left = ch(179) + spaces(16);
            right = spaces(16) + ch(179);
        }
        break;
    case 3:
        top = ch(201) + ch(205, 77) + ch(187);
        bottom = ch(200) + ch(205, 77) + ch(188);
        left = ch(186) + spaces(16);
        right = spaces(16) + ch(186);
        break;
    case 4:
        top = ch(219) + ch(223, 77) + ch(219);
        bottom = ch(223, 79);
        left = ch(219) + spaces(16);
        right = spaces(16) + ch(219);
        break;
    case 5:
        top = ch(177, 79);
        bottom = top;
        left = ch(177) + spaces(16);
        right = spaces(16) + ch(177);
        break;
    case 6:
        top = ch(17) + ch(205, 77) + ch(16);
        bottom = top;
        left = ch(17) + spaces(16);
        right = spaces(16) + ch(16);
        break;
    case 7:
        return std::nullopt;
    default:
        throw std::out_of_range("title frame kind");
    }
    TitleFrame t;
    t.top = std::move(top);
    // 17 + 45 + 17 = 79, the width of top and bottom; a name of 40 would leave this line at 74.
    t.middle = left + std::string(name) + right;
    t.bottom = std::move(bottom);
    return t;
}

void centreBbsName(std::string& bbsName) {
    while (bbsName.size() < 45) {
        // One blank on both sides per pass: a name of 24 reaches 46 after 11 passes, and the cut
        // below leaves 11 blanks before it and 10 after. A name already at 45 is unchanged, so
        // repeated calls do no harm.
        bbsName = " " + bbsName + " ";
    }
    if (bbsName.size() > 45) {
        bbsName.resize(45);
    }
}

} // namespace placard
