/*
 * Turns pages of .ANS data into PNG pictures through libansilove, working out each picture's
 * height before anything is drawn. renderPngPages numbers the pages that ansPages hands it and
 * gives each to drawPngPage, which measures it with pngTextRows, refuses one that is too tall, and
 * only then asks for the renderer and draws. The measuring replays the cursor's movements without
 * drawing, so its rules have to follow the renderer's for the limit to hold. In a build without
 * libansilove the measuring still works, but drawing ends in an exception.
 */
#include "placard/callers/png_export.h"

#include "placard/callers/dialects/ansi_bbs.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <stdexcept>
#include <vector>

#ifdef PLACARD_HAVE_ANSILOVE
#include <ansilove.h>
#include <dlfcn.h>
#include <sys/mman.h>
#endif

namespace placard::callers {

#ifdef PLACARD_HAVE_ANSILOVE
namespace {

// The renderer and its dozens of picture libraries are loaded only when a picture is asked for,
// so every other command starts as fast as the engine alone.
struct Renderer {
    // The pointer types come from the header's declarations through decltype, which does not
    // evaluate its operand, so no link to the library is needed.
    decltype(&ansilove_init) init = nullptr;
    decltype(&ansilove_ansi) ansi = nullptr;
    decltype(&ansilove_error) error = nullptr;
    decltype(&ansilove_clean) clean = nullptr;
};

// The lookup runs once per process and its result is kept, a failure included. The library is not
// closed again, as the pointers lead into it.
const Renderer* renderer() {
    static const Renderer loaded = [] {
        Renderer r;
        void* lib = ::dlopen("libansilove.so.1", RTLD_NOW | RTLD_LOCAL);
        if (lib == nullptr) {
            lib = ::dlopen("libansilove.so", RTLD_NOW | RTLD_LOCAL);
        }
        if (lib != nullptr) {
            r.init = reinterpret_cast<decltype(r.init)>(::dlsym(lib, "ansilove_init"));
            r.ansi = reinterpret_cast<decltype(r.ansi)>(::dlsym(lib, "ansilove_ansi"));
            r.error = reinterpret_cast<decltype(r.error)>(::dlsym(lib, "ansilove_error"));
            r.clean = reinterpret_cast<decltype(r.clean)>(::dlsym(lib, "ansilove_clean"));
        }
        return r;
    }();
    // One missing function counts as no library at all, so whoever gets a pointer may call all
    // four without checking them.
    const bool complete = loaded.init && loaded.ansi && loaded.error && loaded.clean;
    return complete ? &loaded : nullptr;
}

} // namespace
#endif

bool pngAvailable() {
#ifdef PLACARD_HAVE_ANSILOVE
    return renderer() != nullptr;
#else
    return false;
#endif
}

PictureTooTall::PictureTooTall(std::size_t page, long rows)
    : std::runtime_error("page " + std::to_string(page) + " would be a picture of " +
                         std::to_string(rows) + " rows of text; libpng takes at most " +
                         std::to_string(kPngMaxTextRows)),
      page_(page), rows_(rows) {}

namespace {

// A number of a cursor sequence as the renderer reads it: the whole parameter in decimal, or 0
// when it is empty, out of range or anything else.
std::int64_t sequenceNumber(std::string_view s) {
    // Leading white space and one sign are accepted: " +12" gives 12, while "12x" gives 0.
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])) != 0) {
        ++i;
    }
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    if (i == s.size()) {
        return 0;
    }
    std::int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') {
            return 0;
        }
        v = v * 10 + (s[i] - '0');
        // Checked after each digit, so v cannot overflow however long the parameter is: 4294967295
        // is kept, 4294967296 gives 0.
        if (v > 0xFFFFFFFFLL) {
            return 0;
        }
    }
    return negative && v != 0 ? 0 : v;
}

// The parameter's fields between ';', empty ones skipped.
std::vector<std::string_view> sequenceFields(std::string_view s) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at <= s.size()) {
        const std::size_t end = std::min(s.find(';', at), s.size());
        // Skipping empty fields shifts later ones forward: "5;;7" gives "5" and "7". The views
        // point into s and live no longer than its bytes.
        if (end > at) {
            fields.push_back(s.substr(at, end - at));
        }
        at = end + 1;
    }
    return fields;
}

} // namespace

long pngTextRows(std::string_view page) {
    constexpr std::int64_t kColumns = 80;
    constexpr std::size_t kLongestSequence = 14;
    // Rows and columns count from 0. Only a drawn character raises rowMax, so line ends at the end
    // of a page add no height: "A\n\n" measures 1 row.
    std::int64_t row = 0;
    std::int64_t column = 0;
    std::int64_t rowMax = 0;
    std::int64_t savedRow = 0;
    std::int64_t savedColumn = 0;
    bool inSequence = false;
    for (std::size_t i = 0; i < page.size(); ++i) {
        // The wrap waits for the next byte, whatever it is: 80 characters leave the cursor on
        // their row, and a line feed after them first wraps and then moves down, two rows in all.
        if (column == kColumns) {
            ++row;
            column = 0;
        }
        if (!inSequence) {
            switch (page[i]) {
            case '\n':
                ++row;
                column = 0;
                break;
            case '\r':
                break;
            case '\t':
                column += 8;
                break;
            case '\x1A':
                return static_cast<long>(rowMax + 1);
            case '\x1B':
                // The "[" is skipped here and the loop's own step then reaches the first byte of
                // the parameter. An escape without "[" moves nothing, and the byte after it is
                // read as usual.
                if (i + 1 < page.size() && page[i + 1] == '[') {
                    inSequence = true;
                    ++i;
                }
                break;
            default:
                rowMax = std::max(rowMax, row);
                ++column;
            }
            continue;
        }
        // Within a sequence: its parameter up to the first letter the renderer knows, looked
        // for among the next few bytes; without one the byte after "[" is dropped.
        inSequence = false;
        // The letter must be among these bytes, so a parameter has at most 13. If none is found,
        // the bytes after the dropped one are read as ordinary text.
        const std::size_t look = std::min(page.size() - i, kLongestSequence);
        for (std::size_t k = 0; k < look; ++k) {
            const char letter = page[i + k];
            if (std::string_view("HfABCDsuJmphlKt").find(letter) == std::string_view::npos) {
                continue;
            }
            const std::string_view param = page.substr(i, k);
            const std::int64_t n = sequenceNumber(param);
            switch (letter) {
            case 'H':
            case 'f': {
                const std::vector<std::string_view> fields = sequenceFields(param);
                std::int64_t line = 1;
                std::int64_t col = 1;
                if (!param.empty() && param.front() == ';') {
                    col = fields.empty() ? 1 : sequenceNumber(fields[0]);
                } else {
                    line = fields.empty() ? 1 : sequenceNumber(fields[0]);
                    col = fields.size() < 2 ? 1 : sequenceNumber(fields[1]);
                }
                row = line - 1;
                column = col - 1;
                break;
            }
            case 'A':
                // A count that is absent or 0 means 1, here and in the three moves below.
                row = std::max<std::int64_t>(0, row - (n != 0 ? n : 1));
                break;
            case 'B':
                row += n != 0 ? n : 1;
                break;
            case 'C':
                // Stopping at 80 rather than 79 lets the next byte wrap: from column 75, "10C"
                // ends at 80 and what follows starts a new row.
                column = std::min(kColumns, column + (n != 0 ? n : 1));
                break;
            case 'D':
                column = std::max<std::int64_t>(0, column - (n != 0 ? n : 1));
                break;
            case 's':
                savedRow = row;
                savedColumn = column;
                break;
            case 'u':
                row = savedRow;
                column = savedColumn;
                break;
            case 'J':
                // Clearing the screen forgets the height so far: thirty rows, then "2J" and one
                // character, measure 1 row.
                if (n == 2) {
                    row = 0;
                    column = 0;
                    rowMax = 0;
                }
                break;
            default: // colours and modes: nothing moves
                break;
            }
            // Leaves i on the letter, and the loop's step then passes it.
            i += k;
            break;
        }
    }
    // A cursor sequence can name a row past what a 32-bit long holds.
    return static_cast<long>(std::min<std::int64_t>(rowMax + 1, LONG_MAX));
}

std::string drawPngPage(std::string& ansPage, bool ice, std::size_t page) {
    if (ansPage.empty()) {
        ansPage = " "; // a blank page is still a screen
    }
    // Measured first: past the limit the renderer takes gigabytes before libpng refuses.
    if (const long rows = pngTextRows(ansPage); rows > kPngMaxTextRows) {
        throw PictureTooTall(page, rows);
    }
#ifdef PLACARD_HAVE_ANSILOVE
    // Asked for after the measuring, so a page that is too tall is reported as such even where the
    // library is missing.
    const Renderer* lib = renderer();
    if (lib == nullptr) {
        throw std::runtime_error("the picture renderer libansilove is not installed "
                                 "(Debian package libansilove1)");
    }
    ansilove_ctx ctx;
    ansilove_options options;
    if (lib->init(&ctx, &options) != 0) {
        throw std::runtime_error("the picture renderer could not start");
    }
    // The renderer reads the bytes where they are; they are ours, not a mapping to undo.
    ctx.buffer = reinterpret_cast<std::uint8_t*>(ansPage.data());
    ctx.length = ansPage.size();
    options.font = ANSILOVE_FONT_CP437;
    options.bits = 8;
    // Must equal kColumns in pngTextRows, or lines would wrap elsewhere than measured.
    options.columns = 80;
    options.icecolors = ice;
    const int rc = lib->ansi(&ctx, &options);
    std::string png;
    if (rc == 0 && ctx.png.buffer != nullptr) {
        // Copied out before clean releases the renderer's own buffer.
        png.assign(reinterpret_cast<const char*>(ctx.png.buffer),
                   static_cast<std::size_t>(ctx.png.length));
    }
    const char* error = rc == 0 ? nullptr : lib->error(&ctx);
    // Our pointer is taken out of the context before clean, as the string still owns those bytes.
    ctx.buffer = static_cast<std::uint8_t*>(MAP_FAILED);
    lib->clean(&ctx);
    if (png.empty()) {
        // The renderer names only its own failures; the PNG writer's leave no reason.
        throw std::runtime_error(std::string("the picture renderer failed: ") +
                                 (error != nullptr ? error : "it made no picture"));
    }
    return png;
#else
    (void)ice;
    throw std::runtime_error("this build has no picture renderer (libansilove)");
#endif
}

void renderPngPages(ByteSource& display, bool ice,
                    const std::function<void(const std::string& png)>& each) {
    std::size_t page = 0;
    // Counting up before the call makes the first page 1, the numbering pngPageName expects too.
    dialects::ansPages(display, [&](std::string& ans) { each(drawPngPage(ans, ice, ++page)); });
}

std::string pngPageName(std::string_view output, std::size_t page) {
    std::string base(output);
    if (base.size() > 4) {
        std::string ext = base.substr(base.size() - 4);
        for (char& c : ext) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        // The ending is compared in lower case, so "ART.PNG" and page 2 give "ART-2.png". A bare
        // ".png" is too short to be cut and becomes ".png-2.png".
        if (ext == ".png") {
            base.resize(base.size() - 4);
        }
    }
    return base + "-" + std::to_string(page) + ".png";
}

} // namespace placard::callers
