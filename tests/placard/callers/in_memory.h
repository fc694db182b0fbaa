// The callers' converters and renderers over bytes in memory, for compact expectations. The
// bytes reach the reader `piece` at a time, so a test can cut a file at every seam.
#pragma once

#include "placard/callers/byte_sink.h"
#include "placard/callers/dialects/ansi_bbs.h"
#include "placard/callers/dialects/pcboard.h"
#include "placard/callers/dialects/pipe.h"
#include "placard/callers/display_reader.h"
#include "placard/callers/exporters.h"
#include "placard/callers/png_export.h"
#include "placard/callers/show_screen.h"

#include <string>
#include <string_view>
#include <vector>

namespace callers_test {

namespace pc = placard::callers;
namespace dl = placard::callers::dialects;

// 1,048,576 bytes, more than a small test display holds, so by default the input is not cut. A
// piece of 1 puts a seam after each byte.
inline constexpr std::size_t kWhole = 1 << 20;

// Runs one conversion from start to end. The callable gets the source and the sink as lvalues, and
// the text is taken from the sink only after it has returned.
template <typename Convert>
std::string converted(std::string_view display, Convert convert, std::size_t piece = kWhole) {
    pc::MemorySource source(display, piece);
    pc::StringSink out;
    convert(source, out);
    return out.take();
}

// The options are captured by reference, which holds because converted() calls the lambda before
// it returns.
inline std::string ans(std::string_view d, const dl::AnsOptions& o, std::size_t piece = kWhole) {
    return converted(
        d, [&](pc::ByteSource& s, pc::ByteSink& out) { dl::exportAns(s, o, out); }, piece);
}
// The empty braces pass default options, so a test that needs others must call the exporter
// itself.
inline std::string pcboard(std::string_view d, std::size_t piece = kWhole) {
    return converted(
        d, [](pc::ByteSource& s, pc::ByteSink& out) { dl::exportPcboard(s, {}, out); }, piece);
}
// Mystic's, the default flavour.
inline std::string pipe(std::string_view d, std::size_t piece = kWhole) {
    return converted(
        d, [](pc::ByteSource& s, pc::ByteSink& out) { dl::exportPipe(s, {}, out); }, piece);
}
inline std::string utf8(std::string_view d, std::size_t piece = kWhole) {
    return converted(
        d, [](pc::ByteSource& s, pc::ByteSink& out) { pc::exportUtf8(s, out); }, piece);
}
inline std::string html(std::string_view d, const pc::HtmlOptions& o, std::size_t piece = kWhole) {
    return converted(
        d, [&](pc::ByteSource& s, pc::ByteSink& out) { pc::exportHtml(s, o, out); }, piece);
}
inline std::string text(std::string_view d, bool ice, std::size_t piece = kWhole) {
    return converted(
        d, [&](pc::ByteSource& s, pc::ByteSink& out) { pc::renderAsText(s, ice, out); }, piece);
}
// Returns nothing: the result is what the caller's backend has received, so a test looks there
// afterwards.
inline void show(std::string_view d, platform::Backend& backend) {
    pc::MemorySource source(d);
    pc::showOnScreen(source, backend);
}
// Collects the pages in the order the callback receives them. The callback gets a modifiable
// string, and push_back copies it, so a later change to that string leaves the collected page
// alone.
inline std::vector<std::string> ansPages(std::string_view d, std::size_t piece = kWhole) {
    pc::MemorySource source(d, piece);
    std::vector<std::string> pages;
    dl::ansPages(source, [&](std::string& p) { pages.push_back(p); });
    return pages;
}
// There is no piece parameter here, so these pages are not tested across chosen seams.
inline std::vector<std::string> pngPages(std::string_view d, bool ice) {
    pc::MemorySource source(d);
    std::vector<std::string> pages;
    pc::renderPngPages(source, ice, [&](const std::string& p) { pages.push_back(p); });
    return pages;
}

} // namespace callers_test
