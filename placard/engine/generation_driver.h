// The bulletin generation driver: reads the text file line by line and writes the display
// file in the common line order, with a style's pieces. Streams: memory does not grow with
// the length of the text.
#pragma once

#include "placard/engine/frame_style_writer.h"
#include "placard/engine/generation_types.h"
#include "placard/engine/text_encoding.h"
#include "placard/settings/generator_settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class DosFs;
}

namespace placard {

class TextFields;

// Told, as a generation reads its text, of the lines that may be worth a warning: each longer
// than the width, or holding a control byte other than its line end, an '@', '|' or '%', or a
// byte past ASCII. The others pass unseen, so the watch costs the plain lines nothing.
class TextWatch {
public:
    // `bytes` as read (fields filled, not yet decoded), of a line `length` bytes long in all.
    virtual void line(long number, std::string_view bytes, std::uint64_t length) = 0;
    // TextEncoding::Auto found the text to be UTF-8 at line `number`: the lines from there on
    // are UTF-8.
    virtual void readAsUtf8(long /*number*/) {}

protected:
    ~TextWatch() = default;
};

// What a generation does with its text besides fitting it.
struct TextHandling {
    TextWatch* watch = nullptr;
    bool wrap = false;                  // long lines broken into several (text_wrap.h)
    const TextFields* fields = nullptr; // ${NAME} filled (text_fields.h)
};

struct GenerationRequest {
    GenerationMode mode = GenerationMode::ReplaceBulletin;
    std::optional<TitleFrame> titleFrame; // new bulletins only; none for "None"
    std::string textPath;                 // the bulletin text, a DOS path
    TextDecoder* decoder = nullptr;
    TextHandling handling;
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
