// Art from another BBS package as anyone may hand it to show or export: each dialect's reader
// (the first byte picks which, the pipe flavour and the piece size) must give the same display
// file for the file read in pieces as read whole, a display file no larger than its rows can
// make, and one that the display file's own reader takes; nothing may crash or hang on the way.
#include "placard/callers/byte_sink.h"
#include "placard/callers/caller_screen.h"
#include "placard/callers/dialects/dialect.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace placard::callers;
using namespace placard::callers::dialects;

std::string read(std::string_view file, Dialect d, PipeFlavour flavour, std::size_t piece,
                 std::size_t take) {
    MemorySource raw(file, piece);
    DisplayFromDialect source(raw, d, flavour, 80, {});
    std::string out;
    std::array<char, 4096> buf{};
    for (std::size_t n; (n = source.read(buf.data(), take)) > 0;) {
        out.append(buf.data(), n);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::uint8_t pick = data[0];
    constexpr std::array<Dialect, 4> kDialects = {Dialect::Ans, Dialect::CtrlA, Dialect::Pcboard,
                                                  Dialect::Pipe};
    const Dialect d = kDialects[pick & 3];
    const auto flavour = static_cast<PipeFlavour>(((pick >> 2) & 7) % 5);
    const std::size_t piece = (pick >> 5) + 1;
    const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);

    const std::string whole = read(file, d, flavour, 1 << 20, 4096);
    if (read(file, d, flavour, piece, piece * 3 + 1) != whole) {
        std::abort();
    }
    // A byte moves the cursor at most one screen, and a row is at most 80 cells of five bytes
    // (a colour code before each) and a line end; the first clear and the pauses add their codes.
    if (whole.size() > 64 + (file.size() + 1) * 25 * (80 * 5 + 2 + 7)) {
        std::abort();
    }
    std::vector<CallerPage> pages = callerPages(whole);
    if (pages.empty()) {
        std::abort();
    }
    return 0;
}
