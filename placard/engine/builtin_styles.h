// The fourteen built-in frame styles, numbered as in the style menu.
#pragma once

#include "placard/engine/frame_style_writer.h"
#include "placard/engine/generation_types.h"
#include "placard/settings/generator_settings.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace placard {

inline constexpr int kBuiltInStyles = 14;

enum class BuiltInStyle {
    Block = 1,
    CompPaper,
    Shadow,
    Double,
    Single,
    Thick,
    ThickThin,
    DualFrame,
    Herald,
    Roman,
    CatStyle,
    Triple,
    Jagged,
    Arrow
};

// "Block", "Comp. Paper", ... as the menu shows them.
std::string builtInStyleName(BuiltInStyle s);
// The menu label: the name filled to 12 characters, a hyphen and the text width.
std::string builtInStyleLabel(BuiltInStyle s);
std::size_t builtInTextWidth(BuiltInStyle s);
// The command-line word of a style: "block", "comp-paper", ... "thick-thin", "dual-frame".
std::string builtInStyleKeyword(BuiltInStyle s);
// A style by number 1..14 or by keyword in any letter case.
std::optional<BuiltInStyle> parseBuiltInStyle(std::string_view text);

// The style's writer, with its colours taken from `settings` now. Comp. Paper keeps its
// alternation in `state.paperPhase` across generations of the run.
std::unique_ptr<FrameStyleWriter>
makeBuiltInStyle(BuiltInStyle s, const GeneratorSettings& settings, EngineState& state);

} // namespace placard
