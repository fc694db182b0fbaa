// One page of pictures, each under its label: what callers see of one text in every style,
// side by side for choosing among them. The pictures come one at a time and go out as they
// come (a PNG's rows wait in a scratch file for its height), so the page costs the same memory
// whatever the number of styles.
#pragma once

#include "placard/callers/byte_sink.h"
#include "placard/callers/display_reader.h"

#include <filesystem>
#include <memory>
#include <string>

namespace placard::callers {

class GalleryPage {
public:
    virtual ~GalleryPage() = default;
    // A display file as callers see it, under `label` (CP437).
    virtual void picture(const std::string& label, ByteSource& display) = 0;
    // An entry whose display file could not be made: its label and the reason (CP437).
    virtual void failure(const std::string& label, const std::string& reason) = 0;
    // Writes what is left of the page.
    virtual void finish() = 0;
};

// An HTML page: each picture drawn as `export --to html` draws it, under a heading.
std::unique_ptr<GalleryPage> htmlGallery(const std::string& title, ByteSink& out);

// One PNG, 640 pixels wide: for each entry its label drawn as a row of text, then its pictures
// as `export --to png` draws them (or the reason as text), a blank row between entries. The
// pages wait as text until the last entry and the drawn rows in a file made in `scratch` until
// the height is known. Throws std::runtime_error when the picture renderer is not there or
// fails, or when the picture would pass libpng's limit (before anything is drawn).
std::unique_ptr<GalleryPage> pngGallery(ByteSink& out, const std::filesystem::path& scratch);

} // namespace placard::callers
