// A display file as plain text and as a web page; the writers of the BBS dialects, pipe codes
// among them, are in dialects/. Every converter reads the file through the one code reader,
// so they agree on what is a code.
#pragma once

#include "placard/callers/byte_sink.h"
#include "placard/callers/display_reader.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace placard::callers {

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
