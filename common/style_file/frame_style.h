// A style as the designer holds it: one to five nested frames of eight elements, each a typed
// character number and a colour code, plus the text colour.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace stylefile {

inline constexpr int kMaxFrames = 5;
inline constexpr int kElements = 8;

// In the order the designer asks for their characters.
enum class FrameElement {
    TopLeft,
    TopRight,
    TopLine,
    BottomLine,
    LeftVertical,
    RightVertical,
    BottomLeft,
    BottomRight
};

// "top-left corner", "top line", ... for messages.
std::string_view elementName(FrameElement e);

struct ElementDef {
    std::string character; // as typed, at most three characters; "" stands for character 0
    std::string colour;    // "" (never chosen) or "@XY@"
};

struct FrameDef {
    std::array<ElementDef, kElements> elements;

    ElementDef& operator[](FrameElement e) { return elements[static_cast<std::size_t>(e)]; }
    const ElementDef& operator[](FrameElement e) const {
        return elements[static_cast<std::size_t>(e)];
    }
};

struct FrameStyle {
    int frameCount = 1;
    std::array<FrameDef, kMaxFrames> frameDefs; // [0] is frame 1, the outermost
    std::string textColour;

    FrameDef& frame(int k) { return frameDefs[static_cast<std::size_t>(k - 1)]; }
    const FrameDef& frame(int k) const { return frameDefs[static_cast<std::size_t>(k - 1)]; }
};

// Frame k's run between its corners: 79 - 2k characters (77 for the outermost).
constexpr std::size_t runLength(int k) {
    return static_cast<std::size_t>(79 - 2 * k);
}

// The value of a typed character number: the decimal number at its start, to the nearest
// integer (halves to even); 0 for text without a leading number.
double characterValue(std::string_view typed);

// Why a typed character number cannot go into a style file, or nullopt when it can. Text that is
// not wholly a number would silently become another character (blank text is character 0 on
// purpose). The file holds one byte per character, and its reader takes byte 34 as the end of a
// record and byte 26 as the end of the file, so those would shift or cut every record after them.
std::optional<std::string> characterNumberProblem(std::string_view typed);

// The byte of a character number that characterNumberProblem accepts (0 for one outside
// 0..255).
char characterByte(std::string_view typed);

} // namespace stylefile
