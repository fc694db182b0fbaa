// What a generation is told and what the engine keeps between generations of one run.
#pragma once

#include <optional>
#include <string>

namespace placard {

enum class GenerationMode { ReplaceBulletin, AddToBulletin };

// The three 79-column lines around the BBS name.
struct TitleFrame {
    std::string top;
    std::string middle;
    std::string bottom;
};

// Engine state that lives for the whole program run.
struct EngineState {
    int paperPhase = 0;     // Comp. Paper: alternation of holed and plain lines
    std::string bannerLine; // decorated and centred banner, 79 columns
    std::string footerLine; // decorated footer, or "" / " " for none
    // The last generation found the display file holding its bytes already and left it alone.
    bool displayUnchanged = false;
};

} // namespace placard
