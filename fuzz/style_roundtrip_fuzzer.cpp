// The designer's writer against placard's reader: every style the writer accepts must come back
// record for record, and the writer refuses exactly the styles holding a character it cannot
// store. The input gives the frame count, then per element a typed number and a colour choice.
#include "common/style_file/style_file_reader.h"
#include "common/style_file/style_file_writer.h"
#include "fuzz/fuzz_support.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/input_file.h"

namespace {

// `dir` must stay above `fs`: members are initialised in order, and `fs` is built from its path.
struct Context {
    fuzzing::ScratchDir dir;
    platform::DosFs fs{dir.path()};
};

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    // Gives zeros past the end, so an input of any length makes a full style. An empty one gives
    // one frame of "0" characters without colours.
    std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// A typed character number: mostly a plain number, sometimes free text of up to three bytes.
std::string typed(Bytes& in) {
    const std::uint8_t kind = in.next();
    if (kind < 200) {
        // kind % 4 adds 0 to 300 to the byte, so numbers above 255 come up too: kind 3 and then
        // byte 10 give "310", and the highest is 555.
        return std::to_string(in.next() + (kind % 4 == 0 ? 0 : (kind % 4) * 100));
    }
    std::string t;
    // Kind 200 gives an empty string and kind 203 three raw bytes.
    for (int i = kind % 4; i > 0; --i) {
        t.push_back(static_cast<char>(in.next()));
    }
    return t;
}

std::string colour(Bytes& in) {
    const std::uint8_t c = in.next();
    if (c < 64) {
        return {};
    }
    const char* hex = "0123456789ABCDEF";
    // Byte 0x9E becomes "@9E@".
    return std::string("@") + hex[c >> 4 & 0xF] + hex[c & 0xF] + "@";
}

// What the reader should return for one element: its colour code once, then the character n times.
std::string piece(const stylefile::FrameDef& f, stylefile::FrameElement e, std::size_t n = 1) {
    return f[e].colour + std::string(n, stylefile::characterByte(f[e].character));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using E = stylefile::FrameElement;
    static Context ctx;
    Bytes in(data, size);
    stylefile::FrameStyle style;
    style.frameCount = 1 + in.next() % 5;
    bool storable = true;
    for (int k = 1; k <= style.frameCount; ++k) {
        for (auto& e : style.frame(k).elements) {
            e.character = typed(in);
            e.colour = colour(in);
            // One character with a problem makes the whole style unstorable, whatever follows it.
            storable = storable && !stylefile::characterNumberProblem(e.character);
        }
    }
    style.textColour = colour(in);

    // Removes the file of the previous input, so that one found after a refusal can only come from
    // this save.
    ctx.dir.remove("TRIP.STY");
    try {
        stylefile::SaveStyleFile(ctx.fs, style, "TRIP");
    } catch (const stylefile::StyleRefused&) {
        // A refusal must have a cause and must leave no file behind.
        if (storable || std::filesystem::exists(ctx.dir / "TRIP.STY")) {
            std::abort();
        }
        return 0;
    }
    if (!storable) {
        std::abort();
    }

    platform::InputFile file(ctx.fs, "TRIP.STY");
    if (stylefile::readFrameCountField(file) != style.frameCount) {
        std::abort();
    }
    // Opened a second time so that the records are read from the start of the file, not from after
    // the count.
    platform::InputFile again(ctx.fs, "TRIP.STY");
    const stylefile::StyleRecords r = stylefile::readStyleRecords(again, style.frameCount);
    // Bytes left after the last record count as a mismatch too.
    if (r.textColour != style.textColour || !again.atEnd()) {
        std::abort();
    }
    for (int k = 1; k <= style.frameCount; ++k) {
        const stylefile::FrameDef& f = style.frame(k);
        // Frames are numbered from 1 in the style but from 0 in the records.
        const stylefile::FrameRecords& got = r.frames[static_cast<std::size_t>(k - 1)];
        const std::size_t run = stylefile::runLength(k);
        if (got.top != piece(f, E::TopLeft) + piece(f, E::TopLine, run) + piece(f, E::TopRight) ||
            got.left != piece(f, E::LeftVertical) || got.right != piece(f, E::RightVertical) ||
            got.bottom !=
                piece(f, E::BottomLeft) + piece(f, E::BottomLine, run) + piece(f, E::BottomRight)) {
            std::abort();
        }
    }
    return 0;
}
