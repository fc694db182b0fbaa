// What a frame style supplies to the generation driver: its text width, the end codes of the
// banner and footer lines, its top lines, the template of a text line and its bottom lines.
#pragma once

#include "placard/engine/generation_types.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace placard {

// Receives the display file's lines, without their CR LF.
class LineSink {
public:
    virtual ~LineSink() = default;
    virtual void line(std::string_view bytes) = 0;
};

// What goes before and after one text line fitted to the style's width.
struct TextFrame {
    std::string_view prefix;
    std::string_view suffix;
};

class FrameStyleWriter {
public:
    virtual ~FrameStyleWriter() = default;

    virtual std::size_t textWidth() const = 0;
    // The code after the banner line.
    virtual std::string_view bannerEnd(GenerationMode mode) const = 0;
    // The code that closes the footer line.
    virtual std::string_view footerEnd() const = 0;

    virtual void writeTop(LineSink& out, GenerationMode mode) = 0;
    // Called once before the first text line of every generation.
    virtual void beginText() {}
    // The frame of the next text line; a style that alternates its sides moves on with every
    // call. The views stay valid as long as the style.
    virtual TextFrame nextTextFrame(GenerationMode mode) = 0;
    // True when every text line has the same frame in `mode`, so that nextTextFrame needs no
    // call for each: the driver takes the frame once.
    virtual bool framesAlike(GenerationMode /*mode*/) const { return false; }
    // Appends the next framed text line to `out`; `fitted` is the text line fitted to
    // textWidth().
    void textLine(std::string& out, std::string_view fitted, GenerationMode mode) {
        const TextFrame f = nextTextFrame(mode);
        out.append(f.prefix).append(fitted).append(f.suffix);
    }
    virtual void writeBottom(LineSink& out, GenerationMode mode) = 0;
};

} // namespace placard
