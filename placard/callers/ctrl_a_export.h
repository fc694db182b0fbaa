// The Ctrl-A form: a display file for the BBS packages whose display files carry Ctrl-A codes
// (byte 1 and one letter or digit) instead of "@X" or pipe codes.
#pragma once

#include "placard/callers/byte_sink.h"
#include "placard/callers/display_reader.h"

#include <cstdint>
#include <optional>
#include <string>

namespace placard::callers {

// The codes that take a caller's terminal from the colour `from` to `to`; from nullopt (the
// terminal's colour is not known, as at the start of a file) they begin with Ctrl-A N.
// Only what changes is sent, in the order N, H, I (E with `ice`), foreground, background; N
// (normal: light grey on black, not bright, not blinking) starts the codes where the bright or
// the blink bit must go off, since no code switches one off alone.
std::string ctrlAColourChange(std::optional<std::uint8_t> from, std::uint8_t to, bool ice);

struct CtrlAOptions {
    bool ice = false; // the blink bit as a bright background (Ctrl-A E) instead of Ctrl-A I
};

// Colour codes as Ctrl-A codes, "@CLS@" as Ctrl-A L, "@PAUSE@" as Ctrl-A P, a byte 1 of the
// text as Ctrl-A A; the other bytes, lines and their ends unchanged, but for a line that holds
// only "@CLS@" or "@PAUSE@", whose line end is left out.
void exportCtrlA(ByteSource& display, const CtrlAOptions& options, ByteSink& out);

} // namespace placard::callers
