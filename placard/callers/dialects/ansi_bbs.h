// ANSI-BBS art (.ANS): CP437 glyphs and escape sequences as a BBS caller's terminal takes them,
// with a SAUCE record at the end saying the art's width and whether the blink bit means a
// bright background (iCE colours). Its writer makes .ANS files of a display file (the ans
// export, and the pages the pictures are drawn from), and their UTF-8 form.
#pragma once

#include "placard/callers/byte_sink.h"
#include "placard/callers/dialects/bbs_reader.h"
#include "placard/callers/display_reader.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace placard::callers::dialects {

// The 128-byte SAUCE record that follows an .ANS file's data and a Ctrl-Z.
struct SauceInfo {
    std::string title;          // CP437, cut to 35
    std::string author;         // CP437, cut to 20
    std::string group;          // CP437, cut to 20
    std::string date;           // "CCYYMMDD"
    std::uint32_t fileSize = 0; // bytes of the data before the Ctrl-Z
    std::uint16_t width = 80;
    std::uint16_t lines = 0;
    bool ice = false; // blink bit shown as a bright background
};
std::string sauceRecord(const SauceInfo& info);

struct AnsOptions {
    bool ice = false;
    std::string title;
    std::string author;
    std::string date; // "CCYYMMDD"
};

// The .ANS form: CP437 bytes, an absolute SGR sequence at every change of colour, CR LF,
// "@CLS@" as clear-screen and home, no pauses; then a Ctrl-Z and the SAUCE record.
void exportAns(ByteSource& display, const AnsOptions& options, ByteSink& out);

// The .ANS data of each page (from the start or an "@CLS@" to the next), without the clear
// and without SAUCE: what a renderer draws as one picture, handed over one at a time. Pages on
// which nothing was written are left out; a file gives at least one page.
void ansPages(ByteSource& display, const std::function<void(std::string& page)>& each);

class AnsReader final : public BbsReader {
public:
    using BbsReader::BbsReader;

private:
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
