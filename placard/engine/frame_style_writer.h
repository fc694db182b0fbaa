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
    // Appends one framed text line to `out` (the end of the file's buffer); `fitted` is the
    // text line fitted to textWidth().
    virtual void textLine(std::string& out, std::string_view fitted, GenerationMode mode) = 0;
    virtual void writeBottom(LineSink& out, GenerationMode mode) = 0;
};

} // namespace placard
