// A display file as anyone may hand it to show or export: every converter over it, read in
// pieces whose size the first byte picks (and iCE colours or not), must give what it gives for the
// file read whole, and a byte converter what its plain form gives (fuzz/plain_callers.h: every
// byte looked at in turn; for pipe codes, in each flavour, what that package reads), and so must
// ans and pipe over the file repeated to some hundreds of kilobytes; the pipe writer must warn of
// the same places wherever the file is cut; the reader must find the same text, codes and line
// ends as the plain reader; and nothing may crash on the way.
#include "fuzz/plain_callers.h"
#include "placard/callers/byte_sink.h"
#include "placard/callers/caller_screen.h"
#include "placard/callers/dialects/ansi_bbs.h"
#include "placard/callers/dialects/ctrl_a.h"
#include "placard/callers/dialects/pcboard.h"
#include "placard/callers/dialects/pipe.h"
#include "placard/callers/display_reader.h"
#include "placard/callers/exporters.h"
#include "placard/callers/show_screen.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace placard::callers;
using namespace placard::callers::dialects;

constexpr std::array<PipeFlavour, 5> kFlavours = {PipeFlavour::Mystic, PipeFlavour::Renegade,
                                                  PipeFlavour::Enigma, PipeFlavour::Xrm,
                                                  PipeFlavour::Wwiv};

// Every converter's bytes, one after another, by the fast forms or the plain ones; the pipe
// form in every flavour, what its writer warns of (the fast form only) in `warned`.
template <bool Plain>
std::string everything(std::string_view display, std::size_t piece, bool ice,
                       std::string* warned = nullptr) {
    StringSink out;
    const auto source = [&] { return MemorySource(display, piece); };
    {
        MemorySource s = source();
        AnsOptions o;
        o.ice = ice;
        Plain ? fuzzing::plain::exportAns(s, o, out) : exportAns(s, o, out);
    }
    {
        MemorySource s = source();
        Plain ? fuzzing::plain::exportPcboard(s, out) : exportPcboard(s, {}, out);
    }
    for (const PipeFlavour f : kFlavours) {
        MemorySource s = source();
        PipeOptions o;
        o.flavour = f;
        o.warn = [&](const CodeInText& c) {
            if (warned != nullptr) {
                *warned += std::to_string(c.line) + ":" + std::to_string(c.column) + c.bytes + "|";
            }
        };
        Plain ? fuzzing::plain::exportPipe(s, f, out) : exportPipe(s, o, out);
    }
    {
        MemorySource s = source();
        CtrlAOptions o;
        o.ice = ice;
        exportCtrlA(s, o, out);
    }
    {
        MemorySource s = source();
        Plain ? fuzzing::plain::exportUtf8(s, out) : exportUtf8(s, out);
    }
    {
        MemorySource s = source();
        exportHtml(s, HtmlOptions{}, out);
    }
    {
        MemorySource s = source();
        renderAsText(s, ice, out);
    }
    {
        MemorySource s = source();
        const auto page = [&](std::string& p) { out.write(p); };
        Plain ? fuzzing::plain::ansPages(s, page) : ansPages(s, page);
    }
    return out.take();
}

// What a reader finds, written down event by event.
class Record final : public DisplaySink {
public:
    void text(std::string_view bytes) override { events += "T" + std::string(bytes) + "|"; }
    void colour(std::uint8_t attr, std::string_view code) override {
        events += "C" + std::to_string(attr) + std::string(code) + "|";
    }
    void clearScreen(std::string_view code) override { events += "L" + std::string(code) + "|"; }
    void pause(std::string_view code) override { events += "P" + std::string(code) + "|"; }
    void lineEnd(std::string_view ending, bool codeOnly) override {
        events += "E" + std::string(ending) + (codeOnly ? "1|" : "0|");
    }
    std::string events;
};

std::string readBy(bool plain, std::string_view display, std::size_t piece) {
    MemorySource s(display, piece);
    Record r;
    plain ? fuzzing::plain::readDisplay(s, r) : readDisplay(s, r);
    return r.events;
}

// The ans and pipe bytes of `display` repeated past a few of those converters' own pieces
// (their output room allows some tens of kilobytes a piece), so that their pieces end, and a
// byte past a piece is hidden and put back, at every place in the file: the fast forms
// against the plain ones.
bool longFileAgrees(std::string_view display, bool ice) {
    constexpr std::size_t kLong = 300'000;
    std::string longer;
    while (longer.size() < kLong) {
        longer += display;
    }
    const auto run = [&](bool plain) {
        StringSink out;
        MemorySource ans(longer, longer.size());
        AnsOptions o;
        o.ice = ice;
        plain ? fuzzing::plain::exportAns(ans, o, out) : exportAns(ans, o, out);
        MemorySource pipe(longer, longer.size());
        plain ? fuzzing::plain::exportPipe(pipe, PipeFlavour::Mystic, out)
              : exportPipe(pipe, {}, out);
        return out.take();
    };
    return run(false) == run(true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // Pieces short of a line and pieces that hold a few: the rows written straight from their
    // lines' bytes take only the lines a piece holds whole.
    constexpr std::array<std::size_t, 16> kPieces = {1,  2,  3,  5,   7,   8,   13,  16,
                                                     31, 64, 79, 100, 127, 200, 256, 1000};
    const std::size_t piece = kPieces[data[0] % 16];
    const bool ice = (data[0] & 0x10) != 0;
    const std::string_view display(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string wholeWarned;
    std::string pieceWarned;
    const std::string whole = everything<false>(display, 1 << 16, ice, &wholeWarned);
    if (everything<false>(display, piece, ice, &pieceWarned) != whole ||
        pieceWarned != wholeWarned || everything<true>(display, piece, ice) != whole) {
        std::abort();
    }
    if (readBy(false, display, piece) != readBy(true, display, piece) ||
        readBy(false, display, 1 << 16) != readBy(true, display, 1 << 16)) {
        std::abort();
    }
    const auto samePages = [](const std::vector<CallerPage>& a, const std::vector<CallerPage>& b) {
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t p = 0; p < a.size(); ++p) {
            if (a[p].pauseRows != b[p].pauseRows || a[p].rows.size() != b[p].rows.size()) {
                return false;
            }
            for (std::size_t r = 0; r < a[p].rows.size(); ++r) {
                if (a[p].rows[r].glyphs != b[p].rows[r].glyphs ||
                    a[p].rows[r].attrs != b[p].rows[r].attrs) {
                    return false;
                }
            }
        }
        return true;
    };
    if (!samePages(callerPages(display), fuzzing::plain::callerPages(display))) {
        std::abort();
    }
    // Once in eight, as it is slow.
    if ((data[0] & 0xE0) == 0xE0 && !display.empty() && !longFileAgrees(display, ice)) {
        std::abort();
    }
    return 0;
}
