// A display file in the forms other BBS packages, ANSI viewers and browsers read. Every
// converter reads the file through the one code reader, so they agree on what is a code.
#pragma once

#include "placard/callers/byte_sink.h"
#include "placard/callers/display_reader.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace placard::callers {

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

// "@X" colour codes; "@CLS@" and "@PAUSE@" as they are; lines and their ends unchanged, but
// for a line that holds only "@CLS@" or "@PAUSE@", whose line end is left out. `warn` hears of
// each "@X" and two hex digits of the text (line and column, 1-based, and the four bytes),
// which PCBoard reads as a code and has no way to write as text.
using PcboardWarn = std::function<void(unsigned long line, unsigned long column, std::string code)>;
void exportPcboard(ByteSource& display, ByteSink& out, const PcboardWarn& warn = {});

// Pipe codes: foreground |00..|15 and background |16..|23 for every colour code, "|CL" for
// "@CLS@", "|PA" for "@PAUSE@"; lines and their ends unchanged.
void exportPipe(ByteSource& display, ByteSink& out);

// Plain UTF-8 text with LF line ends: codes removed, lines that held only "@CLS@" or
// "@PAUSE@" left out, tabs kept, every other byte as its CP437 glyph.
void exportUtf8(ByteSource& display, ByteSink& out);

struct HtmlOptions {
    bool ice = false;
    std::string title; // CP437
};

// One self-contained page: a screen per "@CLS@" page in the PC palette, blink in CSS, each
// pause marked beside its row.
void exportHtml(ByteSource& display, const HtmlOptions& options, ByteSink& out);

} // namespace placard::callers
