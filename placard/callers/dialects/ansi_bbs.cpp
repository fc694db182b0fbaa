#include "placard/callers/dialects/ansi_bbs.h"

#include "platform/byte_scan.h"
#include "platform/cp437.h"

#include <string>

namespace placard::callers::dialects {

namespace {

std::uint32_t le32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    }
    return v;
}

std::uint16_t le16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}

std::string field(std::string_view b, std::size_t at, std::size_t size) {
    std::string s(b.substr(at, size));
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) {
        s.pop_back();
    }
    return s;
}

// The .ANS bytes as UTF-8: escape sequences and line ends pass as they are, every other byte is
// its CP437 glyph; the Ctrl-Z and the SAUCE record after it are left out.
class Utf8Glyphs final : public ByteSink {
public:
    explicit Utf8Glyphs(ByteSink& out) : out_(out) {}
    void write(std::string_view bytes) override {
        for (const char ch : bytes) {
            const auto c = static_cast<unsigned char>(ch);
            if (done_) {
                return;
            }
            if (inSequence_) {
                buf_ += ch;
                // The final byte of ESC [ ... ends it; ESC and another byte is two bytes long.
                if (++sequenceLength_ == 2) {
                    inSequence_ = c == '[';
                } else if (c >= 0x40 && c <= 0x7E) {
                    inSequence_ = false;
                }
            } else if (c == 0x1B) {
                buf_ += ch;
                inSequence_ = true;
                sequenceLength_ = 1;
            } else if (c == 0x1A) {
                done_ = true;
            } else if (c == '\r' || c == '\n' || c == '\t') {
                buf_ += ch;
            } else {
                platform::appendUtf8(buf_, platform::kCp437ToUnicode[c]);
            }
        }
        if (buf_.size() >= (1U << 16)) {
            flush();
        }
    }
    void flush() {
        out_.write(buf_);
        buf_.clear();
    }

private:
    ByteSink& out_;
    std::string buf_;
    bool inSequence_ = false;
    std::size_t sequenceLength_ = 0;
    bool done_ = false;
};

} // namespace

const char* AnsReader::nextStop(const char* p, const char* end) const {
    return platform::findFirstOf<'\x1b', '\r', '\n', '\x1a'>(p, end);
}

std::optional<SauceFound> findSauce(std::string_view tail, std::uint64_t fileSize) {
    if (tail.size() != 128 || fileSize < 128 || !tail.starts_with("SAUCE00")) {
        return std::nullopt;
    }
    SauceFound f;
    f.info.title = field(tail, 7, 35);
    f.info.author = field(tail, 42, 20);
    f.info.group = field(tail, 62, 20);
    f.info.date = field(tail, 82, 8);
    f.info.fileSize = le32(tail, 90);
    f.info.width = le16(tail, 96);
    f.info.lines = le16(tail, 98);
    const auto comments = static_cast<unsigned char>(tail[104]);
    f.info.ice = (static_cast<unsigned char>(tail[105]) & 1) != 0;
    const std::uint64_t commentBytes = comments == 0 ? 0 : 5 + 64ULL * comments;
    std::uint64_t art = fileSize - 128;
    if (commentBytes <= art) {
        art -= commentBytes;
    } else {
        f.trusted = false;
    }
    // A record that says the art is larger than the file has lies in it.
    if (f.info.fileSize > art) {
        f.trusted = false;
    }
    f.artBytes = art;
    return f;
}

void exportUtf8Ans(ByteSource& display, const AnsOptions& options, ByteSink& out) {
    Utf8Glyphs glyphs(out);
    exportAns(display, options, glyphs);
    glyphs.flush();
}

} // namespace placard::callers::dialects
