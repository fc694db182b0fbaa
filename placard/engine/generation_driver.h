// The bulletin generation driver: reads the text file line by line and writes the display
// file in the common line order, with a style's pieces. Streams: memory does not grow with
// the length of the text.
#pragma once

#include "placard/engine/frame_style_writer.h"
#include "placard/engine/generation_types.h"
#include "placard/settings/generator_settings.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {
class DosFs;
}

namespace placard {

// Turns a text line as read into the bytes to fit (for texts not saved in code page 437).
class TextDecoder {
public:
    virtual ~TextDecoder() = default;
    // The most bytes that `columns` decoded characters can take: no more of a line is read.
    virtual std::size_t bytesFor(std::size_t columns) const = 0;
    // Decodes `line` in place, keeping at most its first `columns` characters.
    virtual void decode(std::string& line, long lineNumber, std::size_t columns) = 0;
};

struct GenerationRequest {
    GenerationMode mode = GenerationMode::ReplaceBulletin;
    std::optional<TitleFrame> titleFrame; // new bulletins only; none for "None"
    std::string textPath;                 // the bulletin text, a DOS path
    TextDecoder* decoder = nullptr;
};

// The line fitted to `width`: filled with blanks, then cut.
std::string fitText(std::string_view line, std::size_t width);
// The same, in place.
void fitTextInPlace(std::string& line, std::size_t width);

// The page-pause interval N of a linePause text, or nullopt for no pauses (0, negative, with a
// fraction, or no number at all).
std::optional<long long> pauseInterval(std::string_view linePause);

// Runs one generation: the text file is opened, then the display file (outputPath); the new
// display file replaces the old one only when it is complete, so a failure leaves the old one
// exactly as it was. bannerLine and footerLine come from `state`.
void generateBulletin(const GeneratorSettings& settings, EngineState& state,
                      const platform::DosFs& fs, FrameStyleWriter& style,
                      const GenerationRequest& request);

} // namespace placard
