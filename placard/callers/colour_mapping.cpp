/*
 * Turns one PC attribute byte into the colour notation of each output format. Every function works
 * from its arguments alone, so calls can come in any order; PC colour numbers go through
 * ansiColour() where SGR needs the ANSI order.
 */
#include "placard/callers/colour_mapping.h"

#include <cstdio>

namespace placard::callers {

using platform::ansiColour;
using platform::attrBackground;
using platform::attrBlink;
using platform::attrForeground;

std::string ansSgrParameters(std::uint8_t attr) {
    // The leading 0 drops bold and blink left by an earlier code, as nothing below turns them off:
    // 0xF9 gives "0;1;5;34;47".
    std::string s = "0";
    if (attrForeground(attr) >= 8) {
        s += ";1";
    }
    if (attrBlink(attr)) {
        s += ";5";
    }
    s += ";3" + std::to_string(ansiColour(attrForeground(attr)));
    s += ";4" + std::to_string(ansiColour(attrBackground(attr)));
    return s;
}

std::string terminalSgrParameters(std::uint8_t attr, bool ice) {
    const int fg = attrForeground(attr);
    std::string s = "0";
    if (attrBlink(attr) && !ice) {
        s += ";5";
    }
    // Brightness is in the number itself, so no 1 is sent: 0xF9 gives "0;5;94;47", or "0;94;107"
    // with `ice`.
    s += ";" + std::to_string((fg >= 8 ? 90 : 30) + ansiColour(fg));
    s += ";" +
         std::to_string((attrBlink(attr) && ice ? 100 : 40) + ansiColour(attrBackground(attr)));
    return s;
}

std::string pcboardColourCode(std::uint8_t attr) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {'@', 'X', kDigits[attr >> 4], kDigits[attr & 0x0F]};
}

std::string pipeColourCode(std::uint8_t attr) {
    auto twoDigits = [](int v) {
        return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
    };
    // Backgrounds are numbered on from the sixteen foregrounds: 0x1E gives "|14|17".
    return "|" + twoDigits(attrForeground(attr)) + "|" + twoDigits(16 + attrBackground(attr));
}

CellLook cellLook(std::uint8_t attr, bool ice) {
    // With `ice` the blink bit picks the palette's bright half: 0xF9 reads entry 15 instead of 7.
    const int bg = attrBackground(attr) + (ice && attrBlink(attr) ? 8 : 0);
    return {platform::kPcPalette[static_cast<std::size_t>(attrForeground(attr))],
            platform::kPcPalette[static_cast<std::size_t>(bg)], attrBlink(attr) && !ice};
}

std::string cssColour(platform::Rgb c) {
    // Holds "#", six hex digits and the closing zero exactly.
    char buf[8];
    (void)std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
    return buf;
}

} // namespace placard::callers
