// ANSI-BBS art (.ANS): CP437 glyphs and escape sequences as a BBS caller's terminal takes them,
// with a SAUCE record at the end saying the art's width and whether the blink bit means a
// bright background (iCE colours). The .ANS writer itself is the ans export; beside it here is
// its UTF-8 form.
#pragma once

#include "placard/callers/byte_sink.h"
#include "placard/callers/dialects/bbs_reader.h"
#include "placard/callers/exporters.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace placard::callers::dialects {

class AnsReader final : public BbsReader {
public:
    using BbsReader::BbsReader;

private:
    const char* nextStop(const char* p, const char* end) const override;
    void codeStart(unsigned char) override {}
    const char* codeBytes(const char* p, const char*) override { return p; }
    void codeCut() override {}
};

// The SAUCE record that ends a file of `fileSize` bytes whose last 128 bytes are `tail`, and
// the bytes of art before it (the record, its comment block and the Ctrl-Z left out). nullopt
// when there is no record. A record whose sizes do not fit the file is no record to trust:
// `trusted` false, the art's bytes are all but the record.
struct SauceFound {
    SauceInfo info;
    std::uint64_t artBytes = 0;
    bool trusted = true;
};
std::optional<SauceFound> findSauce(std::string_view tail, std::uint64_t fileSize);

// The .ANS form with UTF-8 glyphs in place of CP437 bytes (the .UTF8ANS and .utf8 files of
// today's BBS packages): the same sequences and colours, no SAUCE.
void exportUtf8Ans(ByteSource& display, const AnsOptions& options, ByteSink& out);

} // namespace placard::callers::dialects
