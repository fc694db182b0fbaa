// PCBoard "@X" codes: "@X", the background digit (8 to F: the blink bit on), the foreground
// digit. "@X00" saves the colour and "@XFF" brings it back; "@CLS@" clears the screen and
// "@PAUSE@" waits for a key, as in this system's display file. The dialect has no way to
// write an "@X" of the text itself. Written from a display file by the pcboard export.
#pragma once

#include "placard/callers/byte_sink.h"
#include "placard/callers/dialects/bbs_reader.h"
#include "placard/callers/display_reader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace placard::callers::dialects {

class PcboardReader final : public BbsReader {
public:
    PcboardReader(CallerScreen& screen, CallerEvents& events, ReaderNotes& notes);

private:
    void codeStart(unsigned char lead) override;
    const char* codeBytes(const char* p, const char* end) override;
    void codeCut() override;
    // The code's bytes one at a time, where it is cut by the piece's end or is no colour.
    const char* heldBytes(const char* p, const char* end);
    // The held bytes are no code: they are text, and the last one may begin a code itself.
    void notACode();
    // "@X" and the attribute of its digits: a colour, or the save or the restore.
    void colour(std::uint8_t a);

    // The code so far, "@" first: "@PAUSE@" at most.
    static constexpr std::size_t kHeld = 8;
    std::array<char, kHeld> held_{};
    std::size_t heldSize_ = 0;
    std::uint8_t saved_ = kDefaultAttr;
};

// "@X" colour codes; "@CLS@" and "@PAUSE@" as they are; lines and their ends unchanged, but
// for a line that holds only "@CLS@" or "@PAUSE@", whose line end is left out. `warn` hears of
// each "@X" and two hex digits of the text (line and column, 1-based, and the four bytes),
// which PCBoard reads as a code and has no way to write as text.
using PcboardWarn = std::function<void(unsigned long line, unsigned long column, std::string code)>;

// A colour whose "@X" code PCBoard reads as something else: "@X00" saves the colour and
// "@XFF" brings it back. Where its code stands (line and column, 1-based), the colour and the
// code written in its place.
struct ColourWithoutCode {
    unsigned long line;
    unsigned long column;
    std::uint8_t attr;
    std::string written;
};
// What the SysOp is told of it, without the place.
std::string colourWithoutCodeWords(const ColourWithoutCode& c);

struct PcboardOptions {
    // The blink bit as a bright background: black on black then has no code at all (without
    // it, blinking black on black, "@X80", looks the same and is written in its place).
    bool ice = false;
    PcboardWarn warn;
    // Hears of each colour written as the nearest one PCBoard has a code for: "@X7F" (no blink)
    // for 0xFF, and with `ice` "@X08" (a dark grey foreground) for 0x00.
    std::function<void(const ColourWithoutCode&)> colourWarn;
};
void exportPcboard(ByteSource& display, const PcboardOptions& options, ByteSink& out);

} // namespace placard::callers::dialects
