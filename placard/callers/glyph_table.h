// What each CP437 byte becomes in an output (a UTF-8 glyph, an escaped one), made once: a
// converter then copies a whole run byte by byte into room it sized once, without a call or a
// size check per byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace placard::callers {

class GlyphTable {
public:
    // The longest replacement a table can hold.
    static constexpr std::size_t kMax = 8;

    // `replacement(byte)` gives what the byte becomes, at most kMax bytes.
    template <typename Replacement> explicit GlyphTable(Replacement replacement) {
        for (std::size_t i = 0; i < 256; ++i) {
            const std::string r = replacement(static_cast<unsigned char>(i));
            const std::size_t n = r.size() < kMax ? r.size() : kMax;
            std::memcpy(entries_[i].data(), r.data(), n);
            sizes_[i] = static_cast<std::uint8_t>(n);
            longest_ = n > longest_ ? n : longest_;
        }
    }

    // The most bytes that `count` replacements take, with the slack that put() writes past the
    // last one.
    std::size_t room(std::size_t count) const { return count * longest_ + kMax; }

    // Writes the replacement of `c` at `p` (always kMax bytes, of which the replacement is the
    // start) and returns the end of the replacement.
    char* put(char* p, unsigned char c) const {
        std::memcpy(p, entries_[c].data(), kMax);
        return p + sizes_[c];
    }

    // Appends the replacements of `bytes` to `out`.
    void append(std::string& out, std::string_view bytes) const {
        const std::size_t start = out.size();
        out.resize(start + room(bytes.size()));
        char* p = out.data() + start;
        for (const char c : bytes) {
            p = put(p, static_cast<unsigned char>(c));
        }
        out.resize(static_cast<std::size_t>(p - out.data()));
    }

private:
    std::array<std::array<char, kMax>, 256> entries_{};
    std::array<std::uint8_t, 256> sizes_{};
    std::size_t longest_ = 0;
};

} // namespace placard::callers
