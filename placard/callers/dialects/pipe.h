// Pipe codes: "|" and two digits for a colour (00 to 15 the foreground, 16 to 23 the
// background, 24 to 31 where the package reads them a background with the blink bit), and "|"
// and two letters for the package's other codes, clear and pause among them. Which letters
// clear, pause or stand for a "|" of the text differs from package to package: the flavour.
#pragma once

#include "placard/callers/byte_sink.h"
#include "placard/callers/dialects/bbs_reader.h"
#include "placard/callers/display_reader.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace placard::callers::dialects {

enum class PipeFlavour { Mystic, Renegade, Enigma, Xrm, Wwiv };

std::optional<PipeFlavour> pipeFlavourNamed(std::string_view name);

// What a flavour's package reads.
struct PipeCodes {
    std::string_view clear; // empty: the package has none
    std::string_view pause; // empty: none
    std::string_view bar;   // the code for a "|" of the text; empty: none
    bool blinkBackgrounds;  // |24 to |31 read as backgrounds with the blink bit
    bool darkResets;        // |00 to |07 reset the colour first (the background goes black)
};
PipeCodes pipeCodes(PipeFlavour flavour);

class PipeReader final : public BbsReader {
public:
    PipeReader(CallerScreen& screen, CallerEvents& events, ReaderNotes& notes, PipeFlavour flavour);

private:
    void codeStart(unsigned char lead) override;
    const char* codeBytes(const char* p, const char* end) override;
    void codeCut() override;
    // The code's bytes one at a time, where it is cut by the piece's end or is no colour.
    const char* heldBytes(const char* p, const char* end);
    void code();
    // |00 to |23.
    void colour(int n);

    struct ColourOp {
        std::uint8_t keep;
        std::uint8_t add;
    };

    PipeFlavour flavour_;
    PipeCodes codes_;
    std::array<ColourOp, 24> colours_{}; // |00 to |23
    std::string_view held() const { return {held_.data(), heldSize_}; }

    std::array<char, 3> held_{}; // "|" and what follows it so far
    std::size_t heldSize_ = 0;
};

// Where the text of a display file holds a byte sequence the target reads as a code and has no
// way to write as text: line and column (1-based) in the display file, and the bytes. `dropped`:
// the bytes are a code of the display file itself that the target has no code for, left out.
struct CodeInText {
    unsigned long line;
    unsigned long column;
    std::string bytes;
    bool dropped = false;
};

struct PipeOptions {
    PipeFlavour flavour = PipeFlavour::Mystic;
    std::function<void(const CodeInText&)> warn;
};

// Pipe codes at every colour code (foreground, then background), the flavour's clear and pause
// codes (a line that held only one of them leaves no line end behind, as it leaves no row on
// the BBS), a "|" of the text that would begin a code as the flavour's literal form.
void exportPipe(ByteSource& display, const PipeOptions& options, ByteSink& out);

} // namespace placard::callers::dialects
