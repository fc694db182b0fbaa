// The gallery as an HTML page. Each picture is the page `export --to html` makes of the display
// file, its screens taken into the gallery under their label: one rendering for both.
#include "placard/callers/exporters.h"
#include "placard/callers/style_gallery.h"
#include "platform/cp437.h"

#include <stdexcept>
#include <string_view>

namespace placard::callers {

namespace {

// picture() cuts the export's page apart at these strings, so they must match what exportHtml
// writes to the byte. kPageId stops before the number, which is thus carried over unchanged.
constexpr std::string_view kBodyStart = "<body>\n";
constexpr std::string_view kBodyEnd = "</body>";
constexpr std::string_view kStyleEnd = "</style>";
constexpr std::string_view kPageId = "id=\"page-";

constexpr std::string_view kGalleryCss =
    R"(.entry { margin: 0 0 32px 0; }
.label { margin: 0 0 8px 0; color: #FFFFFF; font: bold 16px "DejaVu Sans Mono",
  "Liberation Mono", "Noto Sans Mono", Consolas, Menlo, monospace; }
.reason { margin: 0; color: #FF5555; white-space: pre-wrap; font: 16px "DejaVu Sans Mono",
  "Liberation Mono", "Noto Sans Mono", Consolas, Menlo, monospace; }
)";

// Escapes the four characters that HTML text or a double-quoted attribute could take as markup;
// all other bytes become UTF-8 through the CP437 table.
void appendText(std::string& out, std::string_view cp437) {
    for (const char c : cp437) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            platform::appendUtf8(out, platform::kCp437ToUnicode[static_cast<unsigned char>(c)]);
        }
    }
}

// Writes entries straight to the sink as they come: the head goes out once, before whichever of
// picture(), failure() or finish() is called first, and finish() must come last because it closes
// the body. Nothing of an entry is kept afterwards but the count. The sink is held by reference
// and must outlive the gallery.
class HtmlGallery final : public GalleryPage {
public:
    HtmlGallery(std::string title, ByteSink& out) : title_(std::move(title)), out_(out) {}

    void picture(const std::string& label, ByteSource& display) override {
        const std::string page = htmlPage(display);
        const std::size_t body = page.find(kBodyStart);
        // Searched from the back, so the last closing tag is taken as the end of the body.
        const std::size_t end = page.rfind(kBodyEnd);
        if (body == std::string::npos || end == std::string::npos || end < body) {
            throw std::logic_error("the html export gave a page without a body");
        }
        const std::size_t screens = body + kBodyStart.size();
        // Only the first call writes anything; a later picture's head is dropped, since its
        // screens go into the page already open.
        writeHead(page.substr(0, screens));
        // opening() raises entries_, so it must run before the id below is built from that count.
        std::string entry = opening(label);
        // The screens keep their ids, made unique within the gallery.
        const std::string id = "id=\"entry-" + std::to_string(entries_) + "-page-";
        std::size_t from = screens;
        // Copies the text between ids and swaps each prefix: in the third entry `id="page-2"`
        // becomes `id="entry-3-page-2"`. Matches at or past the body's end are ignored.
        for (std::size_t at = page.find(kPageId, from); at != std::string::npos && at < end;
             at = page.find(kPageId, from)) {
            entry.append(page, from, at - from);
            entry += id;
            from = at + kPageId.size();
        }
        entry.append(page, from, end - from);
        entry += "</section>\n";
        out_.write(entry);
    }

    void failure(const std::string& label, const std::string& reason) override {
        writeHead();
        std::string entry = opening(label);
        entry += "<p class=\"reason\">";
        appendText(entry, reason);
        entry += "</p>\n</section>\n";
        out_.write(entry);
    }

    void finish() override {
        // With no entries at all the head is still owed, and the result is a complete, empty page.
        writeHead();
        out_.write("</body>\n</html>\n");
    }

private:
    std::string htmlPage(ByteSource& display) const {
        StringSink page;
        HtmlOptions options;
        options.title = title_;
        exportHtml(display, options, page);
        return page.take();
    }

    // The head of the export's own page, with the gallery's few rules beside its own.
    void writeHead(std::string head = {}) {
        if (headWritten_) {
            return;
        }
        // With no picture to take a head from, when a failure or finish() comes first, an export
        // of an empty display supplies the same one.
        if (head.empty()) {
            MemorySource nothing("");
            const std::string page = htmlPage(nothing);
            head = page.substr(0, page.find(kBodyStart) + kBodyStart.size());
        }
        const std::size_t css = head.find(kStyleEnd);
        if (css != std::string::npos) {
            // Put in at the end of the style sheet, so that the gallery's rules win over equally
            // specific ones before them.
            head.insert(css, kGalleryCss);
        }
        out_.write(head);
        headWritten_ = true;
    }

    // Failures are counted as well as pictures, so entry numbers follow the order of the calls and
    // stay unique. The caller closes the section.
    std::string opening(const std::string& label) {
        ++entries_;
        std::string s = "<section class=\"entry\" id=\"entry-" + std::to_string(entries_) + "\">\n";
        s += "<h2 class=\"label\">";
        appendText(s, label);
        s += "</h2>\n";
        return s;
    }

    std::string title_;
    ByteSink& out_;
    bool headWritten_ = false;
    long entries_ = 0;
};

} // namespace

std::unique_ptr<GalleryPage> htmlGallery(const std::string& title, ByteSink& out) {
    return std::make_unique<HtmlGallery>(title, out);
}

} // namespace placard::callers
