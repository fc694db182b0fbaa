// A caller's row taken apart for the converters that write it a colour at a time: its bytes
// and its attributes in two arrays, read sixteen cells at a time, and its runs of one
// attribute found sixteen attributes at a time, so that each run's bytes go on in one piece.
#pragma once

#include "placard/callers/caller_screen.h"

#include <array>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace placard::callers {

// Calls `each(attr, bytes, n)` for the runs of one attribute among the row's first `end`
// cells, left to right; `bytes` holds the run's n bytes.
template <typename Each> void forEachRun(const CallerRow& row, std::size_t end, Each each) {
    // Sixteen places past the row, so that a look at the sixteen from any cell stays inside.
    alignas(16) std::array<char, kCallerCols + 16> bytes{};
    alignas(16) std::array<std::uint8_t, kCallerCols + 16> attrs{};
    static_assert(sizeof(platform::Cell) == 2 && kCallerCols % 16 == 0);
#if defined(__SSE2__)
    const auto* cells = reinterpret_cast<const std::uint8_t*>(row.data());
    const __m128i low = _mm_set1_epi16(0x00FF);
    for (std::size_t c = 0; c < kCallerCols; c += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + 2 * c));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + 2 * c + 16));
        _mm_store_si128(reinterpret_cast<__m128i*>(bytes.data() + c),
                        _mm_packus_epi16(_mm_and_si128(a, low), _mm_and_si128(b, low)));
        _mm_store_si128(reinterpret_cast<__m128i*>(attrs.data() + c),
                        _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8)));
    }
#else
    for (std::size_t c = 0; c < kCallerCols; ++c) {
        bytes[c] = static_cast<char>(row[c].ch);
        attrs[c] = row[c].attr;
    }
#endif
    std::size_t c = 0;
    while (c < end) {
        const std::uint8_t attr = attrs[c];
        std::size_t runEnd = c + 1;
#if defined(__SSE2__)
        const __m128i same = _mm_set1_epi8(static_cast<char>(attr));
        for (;;) {
            const __m128i v =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(attrs.data() + runEnd));
            const auto other =
                static_cast<unsigned>(~_mm_movemask_epi8(_mm_cmpeq_epi8(v, same)) & 0xFFFF);
            if (other != 0) {
                runEnd += static_cast<std::size_t>(__builtin_ctz(other));
                break;
            }
            runEnd += 16;
            if (runEnd >= end) {
                break;
            }
        }
        runEnd = runEnd < end ? runEnd : end;
#else
        while (runEnd < end && attrs[runEnd] == attr) {
            ++runEnd;
        }
#endif
        each(attr, bytes.data() + c, runEnd - c);
        c = runEnd;
    }
}

} // namespace placard::callers
