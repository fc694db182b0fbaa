// The 16 PC text colours: their palette and their place in the ANSI colour order, the one
// colour mapping of the suite. PC order is blue-green-red in bits 0..2, ANSI order
// red-green-blue, so the red and blue bits swap.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

// ANSI colour number 0..7 of PC colour 0..7 (bit 3, brightness, is not part of it).
constexpr int ansiColour(int pcColour) {
    const int c = pcColour & 7;
    return ((c & 1) << 2) | (c & 2) | ((c & 4) >> 2);
}

struct Rgb {
    std::uint8_t r, g, b;
};

// The colours as a VGA shows them in text mode (colour 6 is brown, not dark yellow).
inline constexpr std::array<Rgb, 16> kPcPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// Parts of an attribute byte: bits 0..3 foreground, 4..6 background, 7 blink.
constexpr int attrForeground(std::uint8_t a) {
    return a & 0x0F;
}
constexpr int attrBackground(std::uint8_t a) {
    return (a >> 4) & 0x07;
}
constexpr bool attrBlink(std::uint8_t a) {
    return (a & 0x80) != 0;
}

} // namespace platform
