/*
 * Turns a style into the bytes of a style file and writes them with one call. A save tests the
 * name, then the whole style, and builds the full text in memory, so a refusal is thrown before
 * the writing call is reached. After the count line each frame adds four quoted records: top
 * border, left side, right side, bottom border. The text colour record follows frame 1 even when
 * there is no frame 2.
 */
#include "common/style_file/style_file_writer.h"

#include "common/style_file/style_name.h"
#include "platform/colour_code.h"
#include "platform/output_file.h"

namespace stylefile {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool validColourCode(std::string_view code) {
    return code.empty() || platform::isColourCode(code);
}

std::string where(int k, FrameElement e) {
    return "frame " + std::to_string(k) + " " + std::string(elementName(e));
}

// Throws at the first problem found. The frame count is tested before the loop because it bounds
// the frame numbers passed to style.frame(k).
void check(const FrameStyle& style) {
    if (style.frameCount < 1 || style.frameCount > kMaxFrames) {
        throw StyleRefused("a style has 1 to 5 frames, not " + std::to_string(style.frameCount));
    }
    for (int k = 1; k <= style.frameCount; ++k) {
        for (int i = 0; i < kElements; ++i) {
            const auto e = static_cast<FrameElement>(i);
            const ElementDef& d = style.frame(k)[e];
            if (const auto problem = characterNumberProblem(d.character)) {
                throw StyleRefused(where(k, e) + ": " + *problem);
            }
            if (!validColourCode(d.colour)) {
                throw StyleRefused(where(k, e) + ": the colour code must be empty or @XY@");
            }
        }
    }
    if (!validColourCode(style.textColour)) {
        throw StyleRefused("text colour: the colour code must be empty or @XY@");
    }
}

void quoted(std::string& out, std::string_view record) {
    out += '"';
    out += record;
    out += '"';
    out += kLineEnd;
}

// Corner, run, corner: each piece after its colour code; the run carries its code once.
std::string border(const FrameDef& f, int k, FrameElement left, FrameElement line,
                   FrameElement right) {
    std::string r;
    r += f[left].colour;
    r += characterByte(f[left].character);
    r += f[line].colour;
    // The run's length depends on the frame number alone; the style supplies only the character
    // that is repeated.
    r.append(runLength(k), characterByte(f[line].character));
    r += f[right].colour;
    r += characterByte(f[right].character);
    return r;
}

std::string side(const FrameDef& f, FrameElement e) {
    return f[e].colour + characterByte(f[e].character);
}

void frameRecords(std::string& out, const FrameStyle& style, int k) {
    const FrameDef& f = style.frame(k);
    quoted(out, border(f, k, FrameElement::TopLeft, FrameElement::TopLine, FrameElement::TopRight));
    quoted(out, side(f, FrameElement::LeftVertical));
    quoted(out, side(f, FrameElement::RightVertical));
    quoted(out, border(f, k, FrameElement::BottomLeft, FrameElement::BottomLine,
                       FrameElement::BottomRight));
}

void checkName(std::string_view name) {
    if (auto problem = styleNameProblem(name)) {
        throw StyleRefused(*problem);
    }
}

} // namespace

std::string styleFileBytes(const FrameStyle& style) {
    check(style);
    std::string out;
    // One digit is enough because check() has already limited the count: 3 frames give '0' + 3,
    // the character '3'. A limit above 9 would break this line.
    out += static_cast<char>('0' + style.frameCount);
    out += kLineEnd;
    frameRecords(out, style, 1);
    // The text colour sits between frame 1 and frame 2.
    quoted(out, style.textColour);
    for (int k = 2; k <= style.frameCount; ++k) {
        frameRecords(out, style, k);
    }
    return out;
}

void SaveStyleFile(const platform::DosFs& fs, const FrameStyle& style, std::string_view styleName) {
    checkName(styleName);
    const std::string bytes = styleFileBytes(style);
    platform::writeWholeFile(fs, styleFileName(styleName), bytes);
}

} // namespace stylefile
