// placard's settings record: everything that outlives a run, as loaded from and saved to the
// five settings files.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace placard {

// The five colour settings, in the order of the files, menus and samples.
enum class ColourItem { BbsName = 1, Banner = 2, Bulletin = 3, Footer = 4, Frame = 5 };

struct ColourPair {
    std::int16_t fg = 0; // 0..15, or 16..31 for a blinking foreground
    std::int16_t bg = 0; // 0..7
    friend bool operator==(const ColourPair&, const ColourPair&) = default;
};

inline constexpr int kStyleSlots = 20;
inline constexpr const char* kEmptySlot = "<NULL>";

// Default-constructed, every text is empty and every number zero: what a field holds when its
// file could not be read in this run.
struct GeneratorSettings {
    std::string bbsName;
    std::string sysopName;
    std::string outputPath;
    std::string linePause;
    std::string endPause;
    std::string editorCommand;
    std::string bannerText;
    std::string footerText;
    std::array<std::string, 5> colourCodes;
    std::array<ColourPair, 5> colourPairs{};
    std::array<std::string, kStyleSlots> styleFiles;

    std::string& colourCode(ColourItem i) { return colourCodes[static_cast<std::size_t>(i) - 1]; }
    const std::string& colourCode(ColourItem i) const {
        return colourCodes[static_cast<std::size_t>(i) - 1];
    }

    friend bool operator==(const GeneratorSettings&, const GeneratorSettings&) = default;
};

// The values a first run starts with.
GeneratorSettings defaultSettings();

} // namespace placard
