// A caller's row taken apart for the converters that write it a colour at a time: its bytes
// and its attributes in two arrays, read sixteen cells at a time, and its runs of one
// attribute found sixteen attributes at a time (or taken as the row says them), so that each
// run's bytes go on in one piece.
#pragma once

#include "placard/callers/caller_screen.h"

#include <array>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace placard::callers {

// The row's cells as its bytes and attributes.
inline void splitRow(const CallerRow& row, PlanarRow& out) {
    static_assert(sizeof(platform::Cell) == 2 && kCallerCols % 16 == 0);
#if defined(__SSE2__)
    const auto* cells = reinterpret_cast<const std::uint8_t*>(row.data());
    const __m128i low = _mm_set1_epi16(0x00FF);
    for (std::size_t c = 0; c < kCallerCols; c += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + 2 * c));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + 2 * c + 16));
        _mm_store_si128(reinterpret_cast<__m128i*>(out.bytes.data() + c),
                        _mm_packus_epi16(_mm_and_si128(a, low), _mm_and_si128(b, low)));
        _mm_store_si128(reinterpret_cast<__m128i*>(out.attrs.data() + c),
                        _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8)));
    }
#else
    for (std::size_t c = 0; c < kCallerCols; ++c) {
        out.bytes[c] = static_cast<char>(row[c].ch);
        out.attrs[c] = row[c].attr;
    }
#endif
}

// Calls `each(attr, bytes, n)` for the runs of one attribute among the row's first `end`
// cells, left to right; `bytes` holds the run's n bytes.
template <typename Each> void forEachRun(const PlanarRow& row, std::size_t end, Each each) {
    std::size_t c = 0;
    if (row.runCount > 0) {
        for (std::size_t r = 0; r < row.runCount && c < end; ++r) {
            const std::size_t runEnd = row.runs[r].end < end ? row.runs[r].end : end;
            each(row.runs[r].attr, row.bytes.data() + c, runEnd - c);
            c = runEnd;
        }
        return;
    }
    const std::uint8_t* const attrs = row.attrs.data();
    while (c < end) {
        const std::uint8_t attr = attrs[c];
        std::size_t runEnd = c + 1;
#if defined(__SSE2__)
        const __m128i same = _mm_set1_epi8(static_cast<char>(attr));
        for (;;) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(attrs + runEnd));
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
        each(attr, row.bytes.data() + c, runEnd - c);
        c = runEnd;
    }
}

} // namespace placard::callers
