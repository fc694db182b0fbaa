// The title frame around the BBS name: seven kinds, as the title frame menu offers them.
#pragma once

#include "placard/engine/generation_types.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace placard {

inline constexpr int kTitleFrameKinds = 7;
inline constexpr int kNoTitleFrame = 7;

// The 13-character menu label of kind 1..7.
std::string titleFrameLabel(int kind);

// The three lines for kind 1..6 around a name already centred to 45 characters; nullopt for
// kind 7 ("None").
std::optional<TitleFrame> titleFrameLines(int kind, std::string_view centredName);

// Centres the name in place to exactly 45 characters (longer names lose their end).
void centreBbsName(std::string& bbsName);

} // namespace placard
