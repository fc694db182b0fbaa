/*
 * Checks the character numbers typed for a frame's elements and turns them into the bytes a style
 * file holds. The check and the conversion both go through characterValue, so the number judged is
 * the number converted. Callers need characterNumberProblem first: characterByte by itself passes
 * 34 and 26 through.
 */
#include "common/style_file/frame_style.h"

#include "platform/input_file.h"
#include "platform/number_text.h"

namespace stylefile {

std::string_view elementName(FrameElement e) {
    switch (e) {
    case FrameElement::TopLeft:
        return "top-left corner";
    case FrameElement::TopRight:
        return "top-right corner";
    case FrameElement::TopLine:
        return "top line";
    case FrameElement::BottomLine:
        return "bottom line";
    case FrameElement::LeftVertical:
        return "left vertical";
    case FrameElement::RightVertical:
        return "right vertical";
    case FrameElement::BottomLeft:
        return "bottom-left corner";
    case FrameElement::BottomRight:
        return "bottom-right corner";
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // about a missing case.
    return "element";
}

double characterValue(std::string_view typed) {
    return platform::roundHalfEven(platform::leadingNumber(typed));
}

namespace {

// Blank text (character 0) or a decimal number with nothing after it but blanks.
bool wholeNumber(std::string_view t) {
    if (t.find_first_not_of(' ') == std::string_view::npos) {
        return true;
    }
    const std::size_t end = platform::leadingNumberEnd(t);
    // An end of 0 means no number was found. "65 " passes, "65x" does not.
    return end > 0 && t.find_first_not_of(' ', end) == std::string_view::npos;
}

} // namespace

std::optional<std::string> characterNumberProblem(std::string_view typed) {
    if (!wholeNumber(typed)) {
        return "not a number: type the character's number, 0 to 255";
    }
    const double v = characterValue(typed);
    // The range applies after rounding: "255.4" counts as 255, "255.5" becomes 256 and is refused.
    if (v < 0.0 || v > 255.0) {
        return "character numbers go from 0 to 255 (one byte each)";
    }
    if (v == 34.0) {
        return "character 34 (the quote) would end the record early";
    }
    if (v == 26.0) {
        return "character 26 would be read as the end of the file";
    }
    return std::nullopt;
}

char characterByte(std::string_view typed) {
    const double v = characterValue(typed);
    // Written as a negation so that NaN, which fails both comparisons, also gives 0.
    if (!(v >= 0.0 && v <= 255.0)) {
        return '\0'; // refused anyway; never converts an out-of-range double
    }
    // Goes through unsigned char because 200, for example, does not fit a signed char.
    return static_cast<char>(static_cast<unsigned char>(v));
}

} // namespace stylefile
