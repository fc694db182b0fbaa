// Attribute bytes in the colour languages of the formats a display file is converted to. Each
// mapping is absolute: it gives every colour of the attribute, whatever came before.
#pragma once

#include "platform/pc_colours.h"

#include <cstdint>
#include <string>

namespace placard::callers {

// SGR parameters for an .ANS file: reset, 1 for a bright foreground, 5 for the blink bit, the
// ANSI foreground 30..37 and background 40..47 ("0;1;5;34;47"). With iCE colours the same 5
// stands for a bright background; the SAUCE record says which one the file means.
std::string ansSgrParameters(std::uint8_t attr);

// SGR parameters for today's terminals: bright colours as 90..97, blink as 5, or with `ice`
// the blink bit as a bright background 100..107.
std::string terminalSgrParameters(std::uint8_t attr, bool ice);

// "@X" with the background digit (blink in its top bit) and the foreground digit.
std::string pcboardColourCode(std::uint8_t attr);

// "|" foreground 00..15, then "|" background 16..23; the blink bit has no pipe code and is
// dropped.
std::string pipeColourCode(std::uint8_t attr);

// What a cell of that attribute looks like: its foreground and background from the PC
// palette, and whether the foreground blinks (with `ice`, never: the background is bright).
struct CellLook {
    platform::Rgb fg;
    platform::Rgb bg;
    bool blink;
};
CellLook cellLook(std::uint8_t attr, bool ice);

// "#RRGGBB" of a palette colour.
std::string cssColour(platform::Rgb c);

} // namespace placard::callers
