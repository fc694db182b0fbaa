// One generation in its fixed order, shared by the command line and the screens: the banner and
// footer read again and decorated, then the style (the file of an external one is read before
// the text and display files are opened), the name centred and the title lines, then the line
// order. The caller answers the questions and shows the progress through GenerationHooks.
#pragma once

#include "placard/engine/banner_footer.h"
#include "placard/engine/builtin_styles.h"
#include "placard/engine/generation_driver.h"
#include "placard/engine/generation_types.h"
#include "placard/settings/generator_settings.h"

#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace platform {
class DosFs;
}

namespace placard {

// An external style by its name: NAME.STY in the current directory.
struct ExternalStyleName {
    std::string name;
};

using GenerationStyle = std::variant<BuiltInStyle, ExternalStyleName>;

// What the caller decides during a run. Empty functions are skipped.
struct GenerationHooks {
    // Replace or add; nullopt cancels the run before anything is written.
    std::function<std::optional<GenerationMode>()> chooseMode;
    // The title frame kind 1..7, asked for a new bulletin after the name is centred.
    std::function<int()> chooseTitleFrame;
    // Around the writing of the display file.
    std::function<void(GenerationMode)> openProgress;
    std::function<void()> closeProgress;
};

// Reads the banner and footer afresh (so decorations never accumulate), lets `change` edit
// them, then decorates them into the engine's banner and footer lines.
void prepareBannerAndFooter(GeneratorSettings& settings, EngineState& state,
                            const platform::DosFs& fs, BannerDecoration decoration,
                            const std::function<void()>& change = {});

// One generation of `textPath` in `style` to settings.outputPath. Returns false when the mode
// question was cancelled (nothing opened but an external style's file for its frame count).
// Failures are thrown as platform::DosError; the display file then stays as it was.
bool runGeneration(GeneratorSettings& settings, EngineState& state, const platform::DosFs& fs,
                   const GenerationStyle& style, const std::string& textPath, TextDecoder* decoder,
                   const GenerationHooks& hooks, const TextHandling& handling = {});

} // namespace placard
