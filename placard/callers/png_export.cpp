/*
 * Draws each page of a display file as a PNG through libansilove, which is loaded at run time.
 * ansPages hands over one page at a time; each is drawn in a fresh context, and its PNG goes to
 * the callback before the next page is made. Built without PLACARD_HAVE_ANSILOVE, the same
 * functions remain, but pngAvailable() is false and renderPngPages() throws.
 */
#include "placard/callers/png_export.h"

#include "placard/callers/exporters.h"

#include <stdexcept>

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
    // Types are taken from the library's header by decltype, which needs no link to the functions
    // themselves.
    decltype(&ansilove_init) init = nullptr;
    decltype(&ansilove_ansi) ansi = nullptr;
    decltype(&ansilove_error) error = nullptr;
    decltype(&ansilove_clean) clean = nullptr;
};

// The load is tried once per process and its outcome kept, failure included. The handle is never
// closed, so the pointers stay valid.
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
    // One missing symbol makes the whole renderer count as absent, so callers need not test single
    // pointers.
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

void renderPngPages(ByteSource& display, bool ice,
                    const std::function<void(const std::string& png)>& each) {
#ifdef PLACARD_HAVE_ANSILOVE
    const Renderer* lib = renderer();
    if (lib == nullptr) {
        throw std::runtime_error("the picture renderer libansilove is not installed "
                                 "(Debian package libansilove1)");
    }
    ansPages(display, [&](std::string& page) {
        if (page.empty()) {
            page = " "; // a blank page is still a screen
        }
        ansilove_ctx ctx;
        ansilove_options options;
        if (lib->init(&ctx, &options) != 0) {
            throw std::runtime_error("the picture renderer could not start");
        }
        // The renderer reads the bytes where they are; they are ours, not a mapping to undo.
        ctx.buffer = reinterpret_cast<std::uint8_t*>(page.data());
        ctx.length = page.size();
        options.font = ANSILOVE_FONT_CP437;
        options.bits = 8;
        options.columns = 80;
        options.icecolors = ice;
        const int rc = lib->ansi(&ctx, &options);
        std::string png;
        if (rc == 0 && ctx.png.buffer != nullptr) {
            // Copied out before clean() below, which releases the context's own buffer.
            png.assign(reinterpret_cast<const char*>(ctx.png.buffer),
                       static_cast<std::size_t>(ctx.png.length));
        }
        // The message is asked of the context, so this too must come before clean().
        const std::string error = rc == 0 ? std::string() : std::string(lib->error(&ctx));
        // Takes the page's memory out of the context before clean(), because the string still owns
        // it.
        ctx.buffer = static_cast<std::uint8_t*>(MAP_FAILED);
        lib->clean(&ctx);
        // A call that reports success but leaves no image also ends here, with nothing after the
        // colon.
        if (png.empty()) {
            throw std::runtime_error("the picture renderer failed: " + error);
        }
        each(png);
    });
#else
    (void)display;
    (void)ice;
    (void)each;
    throw std::runtime_error("this build has no picture renderer (libansilove)");
#endif
}

// Page 2 of "ART.PNG" becomes "ART-2.png": the ending is matched in either case and written in
// lower case. A name of four characters or fewer is kept whole, so ".png" gives ".png-2.png".
std::string pngPageName(std::string_view output, std::size_t page) {
    std::string base(output);
    if (base.size() > 4) {
        std::string ext = base.substr(base.size() - 4);
        for (char& c : ext) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (ext == ".png") {
            base.resize(base.size() - 4);
        }
    }
    return base + "-" + std::to_string(page) + ".png";
}

} // namespace placard::callers
