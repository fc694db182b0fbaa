// A display file as anyone may hand it to show or export: every converter over it, read in
// pieces whose size the first byte picks (and iCE colours or not), must give what it gives for the
// file read whole, and nothing may crash on the way.
#include "placard/callers/byte_sink.h"
#include "placard/callers/ctrl_a_export.h"
#include "placard/callers/display_reader.h"
#include "placard/callers/exporters.h"
#include "placard/callers/show_screen.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace placard::callers;

// Every converter's bytes, one after another.
std::string everything(std::string_view display, std::size_t piece, bool ice) {
    StringSink out;
    const auto source = [&] { return MemorySource(display, piece); };
    {
        MemorySource s = source();
        AnsOptions o;
        o.ice = ice;
        exportAns(s, o, out);
    }
    {
        MemorySource s = source();
        exportPcboard(s, out);
    }
    {
        MemorySource s = source();
        exportPipe(s, out);
    }
    {
        MemorySource s = source();
        CtrlAOptions o;
        o.ice = ice;
        exportCtrlA(s, o, out);
    }
    {
        MemorySource s = source();
        exportUtf8(s, out);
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
        ansPages(s, [&](std::string& page) { out.write(page); });
    }
    return out.take();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t piece = 1 + data[0] % 16;
    const bool ice = (data[0] & 0x10) != 0;
    const std::string_view display(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (everything(display, piece, ice) != everything(display, 1 << 16, ice)) {
        std::abort();
    }
    return 0;
}
