// The first of a few byte values in a buffer, found in one pass: the line and code readers stop
// only where a line end, a Ctrl-Z or a code can begin, and copy the bytes between as a whole.
#pragma once

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

// The first byte of [from, to) that is one of `Stops`, or (with `High`) any byte past ASCII;
// `to` when there is none.
template <bool High, unsigned char... Stops>
inline const char* findFirst(const char* from, const char* to) noexcept {
#if defined(__SSE2__)
    // Sixteen bytes at a time; the rest one by one below.
    while (to - from >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        __m128i hits = High ? v : _mm_setzero_si128();
        ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(Stops))))),
         ...);
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        if (mask != 0) {
            return from + __builtin_ctz(mask);
        }
        from += 16;
    }
#endif
    for (; from != to; ++from) {
        const auto c = static_cast<unsigned char>(*from);
        if ((High && c >= 0x80) || ((c == Stops) || ...)) {
            return from;
        }
    }
    return to;
}

// The first byte of [from, to) that is one of `Stops`, or `to`.
template <unsigned char... Stops>
inline const char* findFirstOf(const char* from, const char* to) noexcept {
    return findFirst<false, Stops...>(from, to);
}

} // namespace platform
