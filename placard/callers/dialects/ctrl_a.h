// Ctrl-A codes (Synchronet's .asc and .msg files): byte 1 and one character. Read as the
// package's own display routine takes them: colours that change one part of the colour at a
// time, attribute push and pop, clear, pause, cursor codes, a literal Ctrl-A, the file's end,
// and the ANSI sequences the package passes to the caller's terminal. Written from a display
// file by the ctrl-a export.
#pragma once

#include "placard/callers/byte_sink.h"
#include "placard/callers/dialects/bbs_reader.h"
#include "placard/callers/display_reader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace placard::callers::dialects {

class CtrlAReader final : public BbsReader {
public:
    CtrlAReader(CallerScreen& screen, CallerEvents& events, ReaderNotes& notes);

private:
    void codeStart(unsigned char lead) override;
    const char* codeBytes(const char* p, const char* end) override;
    void codeCut() override;
    void code(unsigned char c);

    // The package keeps a few pushed colours; a push past them is dropped, as there.
    static constexpr std::size_t kStack = 64;
    std::vector<std::uint8_t> stack_;
};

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

} // namespace placard::callers::dialects
