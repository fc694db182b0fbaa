// The gallery as one PNG. Every piece of it (a label, a reason, a page of a style) is measured
// and kept as its .ANS data until the last entry; then each is drawn by the renderer of
// `export --to png`, decoded, and its rows deflated into a scratch file, and the PNG is written
// once the last row gives its height. So the gallery holds one picture at a time and at most a
// picture's limit of text however many styles it shows.
#include "placard/callers/dialects/ansi_bbs.h"
#include "placard/callers/png_export.h"
#include "placard/callers/style_gallery.h"
#include "platform/colour_code.h"
#include "platform/dos_error.h"

#include <array>
#include <cstdio>
#include <dlfcn.h>
#include <png.h>
#include <stdexcept>
#include <vector>
#include <zlib.h>

namespace placard::callers {

namespace {

constexpr std::uint32_t kWidth = 640; // 80 columns of the 8 x 16 font
constexpr std::uint32_t kRowBytes = kWidth * 3;
constexpr std::uint32_t kTextRow = 16;
constexpr std::size_t kChunk = 1 << 16;
constexpr std::uint8_t kLabelColour = 0x0F;  // bright white on black
constexpr std::uint8_t kReasonColour = 0x0C; // light red on black

// The picture codecs, loaded when a gallery picture is made, as the renderer is (which needs
// them itself): every other command starts without them.
struct Codecs {
    decltype(&::crc32) checksum = nullptr;
    decltype(&::deflateInit_) startDeflate = nullptr;
    decltype(&::deflate) deflateSome = nullptr;
    decltype(&::deflateEnd) endDeflate = nullptr;
    decltype(&::png_image_begin_read_from_memory) beginRead = nullptr;
    decltype(&::png_image_finish_read) finishRead = nullptr;
    decltype(&::png_image_free) free = nullptr;
};

template <typename F> void loadInto(F& f, void* lib, const char* name) {
    f = lib != nullptr ? reinterpret_cast<F>(::dlsym(lib, name)) : nullptr;
}

// Null when either library is missing.
const Codecs* codecs() {
    static const Codecs loaded = [] {
        Codecs c;
        void* z = ::dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
        void* png = ::dlopen("libpng16.so.16", RTLD_NOW | RTLD_LOCAL);
        loadInto(c.checksum, z, "crc32");
        loadInto(c.startDeflate, z, "deflateInit_");
        loadInto(c.deflateSome, z, "deflate");
        loadInto(c.endDeflate, z, "deflateEnd");
        loadInto(c.beginRead, png, "png_image_begin_read_from_memory");
        loadInto(c.finishRead, png, "png_image_finish_read");
        loadInto(c.free, png, "png_image_free");
        return c;
    }();
    const Codecs& c = loaded;
    const bool complete = c.checksum && c.startDeflate && c.deflateSome && c.endDeflate &&
                          c.beginRead && c.finishRead && c.free;
    return complete ? &loaded : nullptr;
}

void putBe32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
}

// A PNG chunk: length, type, data, and the CRC of type and data.
std::string chunk(const Codecs& lib, std::string_view type, std::string_view data) {
    std::string c;
    putBe32(c, static_cast<std::uint32_t>(data.size()));
    c.append(type);
    c.append(data);
    uLong crc = lib.checksum(0L, nullptr, 0);
    crc = lib.checksum(crc, reinterpret_cast<const Bytef*>(c.data() + 4),
                       static_cast<uInt>(type.size() + data.size()));
    putBe32(c, static_cast<std::uint32_t>(crc));
    return c;
}

// The text as a one-line display file: no line ends, Ctrl-Z or tabs to act on.
std::string textDisplay(std::string_view text, std::uint8_t attr) {
    std::string d = platform::colourCodeOf(attr);
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        d += (b == '\r' || b == '\n' || b == '\t' || b == 0x1A) ? ' ' : c;
    }
    return d;
}

class PngGallery final : public GalleryPage {
public:
    PngGallery(ByteSink& out, const std::filesystem::path& scratch)
        : out_(out), rowsPath_(scratch / "gallery-rows.z") {
        if (!pngAvailable()) {
            throw std::runtime_error("the picture renderer libansilove is not installed "
                                     "(Debian package libansilove1)");
        }
        if (lib_ == nullptr) {
            throw std::runtime_error("the picture libraries libpng and zlib could not be loaded "
                                     "(Debian packages libpng16-16 and zlib1g)");
        }
        rows_ = std::fopen(rowsPath_.c_str(), "w+b");
        if (rows_ == nullptr) {
            throw std::runtime_error("the gallery's scratch file could not be made in " +
                                     scratch.string());
        }
        if (lib_->startDeflate(&z_, Z_BEST_SPEED, ZLIB_VERSION,
                               static_cast<int>(sizeof(z_stream))) != Z_OK) {
            (void)std::fclose(rows_);
            throw std::bad_alloc();
        }
    }
    ~PngGallery() override {
        lib_->endDeflate(&z_);
        (void)std::fclose(rows_); // a scratch file read back already, or given up
        std::error_code ignored;
        std::filesystem::remove(rowsPath_, ignored);
    }
    PngGallery(const PngGallery&) = delete;
    PngGallery& operator=(const PngGallery&) = delete;

    void picture(const std::string& label, ByteSource& display) override {
        beginEntry(label);
        draw(label, display);
    }

    void failure(const std::string& label, const std::string& reason) override {
        beginEntry(label);
        text(label, reason, kReasonColour);
    }

    void finish() override {
        const std::array<unsigned char, kRowBytes> black{};
        for (std::string& page : pages_) {
            if (page.empty()) {
                for (std::uint32_t y = 0; y < kTextRow; ++y) {
                    row(black.data());
                }
            } else {
                append(drawPngPage(page, false));
            }
            std::string().swap(page);
        }
        deflateInto(Z_FINISH);
        std::string head = "\x89PNG\r\n\x1A\n";
        std::string ihdr;
        putBe32(ihdr, kWidth);
        putBe32(ihdr, height_);
        ihdr += std::string{8, 2, 0, 0, 0}; // 8 bits, RGB, deflate, no filter, no interlace
        head += chunk(*lib_, "IHDR", ihdr);
        out_.write(head);
        std::rewind(rows_);
        std::vector<char> piece(kChunk);
        for (;;) {
            const std::size_t n = std::fread(piece.data(), 1, piece.size(), rows_);
            if (n == 0) {
                break;
            }
            out_.write(chunk(*lib_, "IDAT", std::string_view(piece.data(), n)));
        }
        if (std::ferror(rows_) != 0) {
            throw std::runtime_error("the gallery's scratch file could not be read back");
        }
        out_.write(chunk(*lib_, "IEND", ""));
    }

private:
    void beginEntry(const std::string& label) {
        if (entries_++ > 0) {
            makeRoom(label, kTextRow);
            pages_.emplace_back(); // a blank row of text between entries
        }
        text(label, label, kLabelColour);
    }

    void text(const std::string& label, const std::string& cp437, std::uint8_t attr) {
        const std::string display = textDisplay(cp437, attr);
        MemorySource source(display);
        draw(label, source);
    }

    // Every page is measured as it comes and kept as its .ANS data; the drawing waits for the
    // last entry. So a gallery taller than libpng writes and reads is refused before anything
    // is drawn, and what waits is at most that many rows of text.
    void draw(const std::string& label, ByteSource& display) {
        dialects::ansPages(display, [&](std::string& page) {
            if (page.empty()) {
                page = " "; // a blank page is still a screen
            }
            makeRoom(label, pngTextRows(page) * kPngRowPixels);
            pages_.push_back(std::move(page));
        });
    }

    void makeRoom(const std::string& label, long pixelRows) {
        if (pixelRows <= kPngMaxPixelRows - measured_) {
            measured_ += pixelRows;
            return;
        }
        throw std::runtime_error(
            "the gallery's picture would be more than " + std::to_string(kPngMaxTextRows) +
            " rows of text high at '" + label + "' (libpng's limit of " +
            std::to_string(kPngMaxPixelRows) +
            " pixel rows); an HTML gallery (--output NAME.html) has no such limit, or give fewer "
            "--lines, or export --to png each style's bulletin for a picture per page");
    }

    // A picture of the renderer's, decoded to RGB and added below the rows so far.
    void append(const std::string& png) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (lib_->beginRead(&image, png.data(), png.size()) == 0) {
            throw std::runtime_error(std::string("a picture could not be read: ") + image.message);
        }
        image.format = PNG_FORMAT_RGB;
        if (image.width != kWidth) {
            lib_->free(&image);
            throw std::runtime_error("the renderer drew a picture " + std::to_string(image.width) +
                                     " pixels wide instead of 640");
        }
        if (image.height > static_cast<std::uint32_t>(kPngMaxPixelRows) - height_) {
            lib_->free(&image); // drawn taller than measured: the gallery would be unreadable
            throw std::runtime_error("the gallery's picture would pass libpng's limit of " +
                                     std::to_string(kPngMaxPixelRows) + " pixel rows");
        }
        pixels_.resize(PNG_IMAGE_SIZE(image));
        if (lib_->finishRead(&image, nullptr, pixels_.data(), 0, nullptr) == 0) {
            throw std::runtime_error(std::string("a picture could not be read: ") + image.message);
        }
        for (std::uint32_t y = 0; y < image.height; ++y) {
            row(pixels_.data() + static_cast<std::size_t>(y) * kRowBytes);
        }
    }

    void row(const unsigned char* rgb) {
        static constexpr unsigned char kNoFilter = 0;
        feed(&kNoFilter, 1);
        feed(rgb, kRowBytes);
        ++height_;
    }

    void feed(const unsigned char* bytes, std::size_t size) {
        z_.next_in = const_cast<Bytef*>(bytes); // zlib does not write through it
        z_.avail_in = static_cast<uInt>(size);
        deflateInto(Z_NO_FLUSH);
    }

    void deflateInto(int flush) {
        std::vector<unsigned char>& buf = compressed_;
        int rc = Z_OK;
        do {
            z_.next_out = buf.data();
            z_.avail_out = static_cast<uInt>(buf.size());
            rc = lib_->deflateSome(&z_, flush);
            if (rc == Z_STREAM_ERROR) {
                throw std::runtime_error("the gallery's picture could not be compressed");
            }
            const std::size_t n = buf.size() - z_.avail_out;
            if (n > 0 && std::fwrite(buf.data(), 1, n, rows_) != n) {
                throw platform::DosError(platform::code::DiskFull, rowsPath_.string());
            }
        } while (z_.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    }

    const Codecs* lib_ = codecs();
    ByteSink& out_;
    std::filesystem::path rowsPath_;
    std::FILE* rows_ = nullptr;
    z_stream z_{};
    std::vector<unsigned char> pixels_;
    std::vector<unsigned char> compressed_ = std::vector<unsigned char>(kChunk);
    std::uint32_t height_ = 0;
    long entries_ = 0;
    // The pages to draw in order, an empty one for a blank row, and their height in pixels.
    std::vector<std::string> pages_;
    long measured_ = 0;
};

} // namespace

std::unique_ptr<GalleryPage> pngGallery(ByteSink& out, const std::filesystem::path& scratch) {
    return std::make_unique<PngGallery>(out, scratch);
}

} // namespace placard::callers
