// External styles: a style file read for its frame count and records, and the bulletin written
// inside its one to five nested frames by the common line order.
#pragma once

#include "common/style_file/style_file_reader.h"
#include "placard/engine/frame_style_writer.h"
#include "placard/engine/generation_driver.h"
#include "placard/settings/generator_settings.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace platform {
class DosFs;
}

namespace placard {

// The frame count, each frame's top, left, right and bottom records, and the text colour.
using LoadedStyle = stylefile::StyleRecords;

// Opens styleName + ".STY" in the current directory, reads its first field as a number and
// closes it: 2..5 select that many frames, anything else one. A missing file is error 53.
int readFrameCount(const platform::DosFs& fs, std::string_view styleName);

// Reads the records for `frameCount` frames (error 62 when the file has fewer) and puts the
// style's text colour in place of the Bulletin colour code, where it stays for the run.
LoadedStyle readLoadedStyle(const platform::DosFs& fs, std::string_view styleName, int frameCount,
                            GeneratorSettings& settings);

// The width of the text inside `frameCount` frames: each frame takes a column on either side
// of the 79 the bulletin uses.
constexpr std::size_t externalTextWidth(int frameCount) {
    return static_cast<std::size_t>(79 - 2 * frameCount);
}

// The style's pieces for the generation driver. The records are used as they are: the engine
// checks no widths.
std::unique_ptr<FrameStyleWriter> makeExternalStyle(const LoadedStyle& style);

// One complete generation in the loaded style; bannerLine (with the external decoration) and
// footerLine come from `state`.
void renderExternalStyle(const GeneratorSettings& settings, EngineState& state,
                         const platform::DosFs& fs, const LoadedStyle& style,
                         const GenerationRequest& request);

} // namespace placard
