// What each CP437 byte becomes in an output (a UTF-8 glyph, an escaped one), or each attribute
// byte (a colour sequence, a colour code), made once: a converter then copies a whole run into
// room it sized once, without a call or a size check per byte, and the printable ASCII bytes
// that stand for themselves sixteen at a time.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace placard::callers {

template <std::size_t Max> class ReplacementTable {
private:
#if defined(__SSE2__)
    // others_, each spread over sixteen bytes.
    struct Others {
        __m128i a, b, c;
        bool any; // false: all three are control bytes, which the range test finds anyway
    };
    // All ones in each of the sixteen bytes that does not stand for itself; `Any`: others.any.
    template <bool Any> static __m128i otherHitsOf(__m128i v, const Others& others) {
        // 0x20..0x7E, one added, are the bytes above 0x20 as signed bytes: the others, below
        // 0x21.
        __m128i hits = _mm_cmplt_epi8(_mm_add_epi8(v, _mm_set1_epi8(1)), _mm_set1_epi8(0x21));
        if constexpr (Any) {
            hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, others.a));
            hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, others.b));
            hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, others.c));
        }
        return hits;
    }
    // The same as a bit for each byte.
    template <bool Any> static unsigned otherMaskOf(__m128i v, const Others& others) {
        return static_cast<unsigned>(_mm_movemask_epi8(otherHitsOf<Any>(v, others)));
    }
    static unsigned otherMask(__m128i v, const Others& others) {
        return others.any ? otherMaskOf<true>(v, others) : otherMaskOf<false>(v, others);
    }
#endif

public:
    // The longest replacement a table can hold.
    static constexpr std::size_t kMax = Max;

    // `replacement(byte)` gives what the byte becomes, at most kMax bytes.
    template <typename Replacement> explicit ReplacementTable(Replacement replacement) {
        for (std::size_t i = 0; i < 256; ++i) {
            const std::string r = replacement(static_cast<unsigned char>(i));
            assert(r.size() <= kMax);
            const std::size_t n = r.size() < kMax ? r.size() : kMax;
            std::memcpy(entries_[i].data(), r.data(), n);
            sizes_[i] = static_cast<std::uint8_t>(n);
            longest_ = n > longest_ ? n : longest_;
        }
        // The printable ASCII bytes that do not stand for themselves (at most three, or none
        // of them goes by the sixteen).
        std::size_t others = 0;
        for (unsigned c = 0x20; c < 0x7F; ++c) {
            if (sizes_[c] != 1 || static_cast<unsigned char>(entries_[c][0]) != c) {
                if (others < others_.size()) {
                    others_[others] = static_cast<char>(c);
                }
                ++others;
            }
        }
        bySixteen_ = others <= others_.size();
#if defined(__SSE2__)
        othersBy16_ = {_mm_set1_epi8(others_[0]), _mm_set1_epi8(others_[1]),
                       _mm_set1_epi8(others_[2]), others > 0};
#endif
    }

    // The most bytes that `count` replacements take, with the slack that put() writes past the
    // last one.
    std::size_t room(std::size_t count) const {
        return count * longest_ + kMax;
    }

    // The longest replacement in the table.
    std::size_t longest() const {
        return longest_;
    }

    // Writes the replacement of `c` at `p` (always kMax bytes, of which the replacement is the
    // start) and returns the end of the replacement.
    char* put(char* p, unsigned char c) const {
        std::memcpy(p, entries_[c].data(), kMax);
        return p + sizes_[c];
    }

    // As put(), counting the replacement only `when` (the kMax bytes are written either way):
    // no branch on whether a replacement is owed.
    char* putIf(char* p, unsigned char c, bool when) const {
        std::memcpy(p, entries_[c].data(), kMax);
        return p + (when ? sizes_[c] : 0);
    }

    // Writes the replacements of `bytes[0, n)` at `p` (room(n) there) and returns their end.
    char* putRun(char* p, const char* bytes, std::size_t n) const {
        std::size_t i = 0;
#if defined(__SSE2__)
        if (bySixteen_ && n >= 16) {
            const Others& others = othersBy16_;
            while (n - i >= 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
                const unsigned other = otherMask(v, others);
                if (other == 0) {
                    p += 16;
                    i += 16;
                    continue;
                }
                // The bytes before the first other one are in place already.
                const auto k = static_cast<std::size_t>(__builtin_ctz(other));
                p = put(p + k, static_cast<unsigned char>(bytes[i + k]));
                i += k + 1;
            }
            if (i < n && n >= 16) {
                // The last sixteen bytes, when they all stand for themselves, go as one: the
                // ones before `i` among them are in place already.
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + n - 16));
                if (otherMask(v, others) == 0) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(p - (16 - (n - i))), v);
                    return p + (n - i);
                }
            }
        }
#endif
        for (; i < n; ++i) {
            p = put(p, static_cast<unsigned char>(bytes[i]));
        }
        return p;
    }

    // As putRun(), for bytes followed by fifteen more that may be read (a row's glyphs, with
    // its attributes behind them): a run shorter than sixteen goes by the sixteen as well, and
    // the replacements of the bytes that do not stand for themselves follow one another
    // without a sixteen read between them. Writes up to sixteen bytes past the end.
    char* putRunReadingOn(char* p, const char* bytes, std::size_t n) const {
#if defined(__SSE2__)
        if (bySixteen_) {
            return othersBy16_.any ? runReadingOn<true>(p, bytes, n)
                                   : runReadingOn<false>(p, bytes, n);
        }
#endif
        return putRun(p, bytes, n);
    }

    // Appends the replacements of `bytes` to `out`.
    void append(std::string& out, std::string_view bytes) const {
        const std::size_t start = out.size();
        out.resize(start + room(bytes.size()));
        char* p = out.data() + start;
        p = putRun(p, bytes.data(), bytes.size());
        out.resize(static_cast<std::size_t>(p - out.data()));
    }

private:
#if defined(__SSE2__)
    template <bool Any> char* runReadingOn(char* p, const char* bytes, std::size_t n) const {
        std::size_t i = 0;
        while (i < n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
            unsigned other = otherMaskOf<Any>(v, othersBy16_);
            if (n - i < 16) {
                // The last of the run: the bytes read on past it are none of its own.
                const auto left = static_cast<unsigned>(n - i);
                other &= (1U << left) - 1;
                if (other == 0) {
                    return p + left;
                }
            } else if (other == 0) {
                p += 16;
                i += 16;
                continue;
            }
            // The bytes before the first other one are in place already; the others from
            // there go one after another.
            const auto k = static_cast<unsigned>(__builtin_ctz(other));
            p += k;
            i += k;
            other >>= k;
            do {
                p = put(p, static_cast<unsigned char>(bytes[i]));
                ++i;
                other >>= 1;
            } while ((other & 1) != 0);
        }
        return p;
    }
#endif

    std::array<std::array<char, kMax>, 256> entries_{};
    // Unused places hold a control byte, which never stands for itself here anyway.
    std::array<char, 3> others_{};
    std::array<std::uint8_t, 256> sizes_{};
    std::size_t longest_ = 0;
    bool bySixteen_ = false;
#if defined(__SSE2__)
    Others othersBy16_{};
#endif
};

// A CP437 byte's glyph: up to 5 bytes of an escape, 3 of UTF-8.
using GlyphTable = ReplacementTable<8>;
// An attribute's colour sequence: "\x1b[0;1;5;37;47m" at the longest.
using SequenceTable = ReplacementTable<16>;
// What opens a run of an attribute's cells in a row: a colour sequence, an HTML span.
using RunOpenings = ReplacementTable<32>;

} // namespace placard::callers
