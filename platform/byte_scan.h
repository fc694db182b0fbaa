// The first of a few byte values in a buffer, found in one pass: the line and code readers stop
// only where a line end, a Ctrl-Z or a code can begin, and copy the bytes between as a whole
// (or as they look for the next stop).
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace scan_blocks {

// The first byte of [from, to) that `isStop` takes, or `to`: sixteen bytes at a time through
// `stopsIn` (a mask of the stops among the sixteen at a pointer), a short range one by one.
template <typename Block, typename Byte>
inline const char* firstStop(const char* from, const char* to, Block stopsIn,
                             Byte isStop) noexcept {
#if defined(__SSE2__)
    if (to - from >= 16) {
        for (; to - from >= 16; from += 16) {
            if (const unsigned mask = stopsIn(from); mask != 0) {
                return from + __builtin_ctz(mask);
            }
        }
        // The last sixteen, of which those before `from` hold no stop.
        const unsigned mask = stopsIn(to - 16);
        return mask != 0 ? to - 16 + __builtin_ctz(mask) : to;
    }
#else
    (void)stopsIn;
#endif
    for (; from != to; ++from) {
        if (isStop(static_cast<unsigned char>(*from))) {
            return from;
        }
    }
    return to;
}

// As firstStop, copying the bytes before the stop to `out` in the same pass: `copyIn` stores
// the sixteen bytes at a pointer to another and gives the mask of the stops among them.
template <typename Block, typename Byte>
inline const char* copyToStop(const char* from, const char* to, char* out, Block copyIn,
                              Byte isStop) noexcept {
#if defined(__SSE2__)
    if (to - from >= 16) {
        for (; to - from >= 16; from += 16, out += 16) {
            if (const unsigned mask = copyIn(from, out); mask != 0) {
                return from + __builtin_ctz(mask);
            }
        }
        // The last sixteen, of which those before `from` hold no stop and are copied already.
        const std::ptrdiff_t back = 16 - (to - from);
        const unsigned mask = copyIn(to - 16, out - back);
        return mask != 0 ? to - 16 + __builtin_ctz(mask) : to;
    }
#else
    (void)copyIn;
#endif
    for (; from != to; ++from, ++out) {
        if (isStop(static_cast<unsigned char>(*from))) {
            return from;
        }
        *out = *from;
    }
    return to;
}

// Calls `onStop(p)` at each byte of [from, to) that `isStop` takes, in order, until it returns
// false (then false is returned): the stops of thirty-two bytes are found at once, through
// `stopsIn` as above, and taken one by one from their mask, with no turn of a loop or
// branch for each byte or each stop's search.
template <typename Block, typename Byte, typename OnStop>
inline bool eachStop(const char* from, const char* to, Block stopsIn, Byte isStop,
                     OnStop&& onStop) {
#if defined(__SSE2__)
    if (to - from >= 16) {
        const auto each = [&](const char* at, unsigned mask) {
            for (; mask != 0; mask &= mask - 1) {
                if (!onStop(at + __builtin_ctz(mask))) {
                    return false;
                }
            }
            return true;
        };
        // Thirty-two at a time: about a line of text, so that most turns find one line end.
        for (; to - from >= 32; from += 32) {
            if (!each(from, stopsIn(from) | stopsIn(from + 16) << 16)) {
                return false;
            }
        }
        if (to - from >= 16) {
            if (!each(from, stopsIn(from))) {
                return false;
            }
            from += 16;
        }
        // The last sixteen, without those seen already.
        const auto seen = static_cast<unsigned>(16 - (to - from));
        return from == to || each(to - 16, stopsIn(to - 16) >> seen << seen);
    }
#else
    (void)stopsIn;
#endif
    for (; from != to; ++from) {
        if (isStop(static_cast<unsigned char>(*from)) && !onStop(from)) {
            return false;
        }
    }
    return true;
}

#if defined(__SSE2__)
inline unsigned maskOf(__m128i hits) noexcept {
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
}

inline __m128i copied(const char* at, char* into) noexcept {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(into), v);
    return v;
}
#endif

} // namespace scan_blocks

namespace scan_blocks {

// A stop of findFirst, byte by byte and sixteen at a time.
template <bool High, unsigned char... Stops> struct AnyOf {
    static bool byte(unsigned char c) noexcept {
        return (High && c >= 0x80) || ((c == Stops) || ...);
    }
#if defined(__SSE2__)
    static unsigned block(const char* at) noexcept {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        __m128i hits = High ? v : _mm_setzero_si128();
        ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(Stops))))),
         ...);
        return maskOf(hits);
    }
#else
    static constexpr std::nullptr_t block = nullptr;
#endif
};

// A stop of findUnprintable: one range test stands for the control bytes and those past ASCII.
template <unsigned char... Marks> struct Unprintable {
    static bool byte(unsigned char c) noexcept {
        return c < 0x20 || c >= 0x80 || ((c == Marks) || ...);
    }
#if defined(__SSE2__)
    static unsigned block(const char* at) noexcept {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        // Signed: the bytes past ASCII are below zero.
        __m128i hits = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));
        ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(Marks))))),
         ...);
        return maskOf(hits);
    }
#else
    static constexpr std::nullptr_t block = nullptr;
#endif
};

} // namespace scan_blocks

// The first byte of [from, to) that is one of `Stops`, or (with `High`) any byte past ASCII;
// `to` when there is none.
template <bool High, unsigned char... Stops>
inline const char* findFirst(const char* from, const char* to) noexcept {
    using Stop = scan_blocks::AnyOf<High, Stops...>;
    return scan_blocks::firstStop(from, to, Stop::block, Stop::byte);
}

// Calls `onStop(p)` at each byte of [from, to) that findFirst<High, Stops...> stops at, in
// order, while it returns true; false when it returned false.
template <bool High, unsigned char... Stops, typename OnStop>
inline bool forEachOf(const char* from, const char* to, OnStop&& onStop) {
    using Stop = scan_blocks::AnyOf<High, Stops...>;
    return scan_blocks::eachStop(from, to, Stop::block, Stop::byte, onStop);
}

// The first byte of [from, to) that is a control byte (below 0x20), one past ASCII or one of
// `Marks`; `to` when there is none. A single range test stands for the line ends, Ctrl-Z and
// tab a reader of plain lines stops at, so a scan costs a few operations per sixteen bytes.
template <unsigned char... Marks>
inline const char* findUnprintable(const char* from, const char* to) noexcept {
    using Stop = scan_blocks::Unprintable<Marks...>;
    return scan_blocks::firstStop(from, to, Stop::block, Stop::byte);
}

// As forEachOf, at each byte that findUnprintable<Marks...> stops at.
template <unsigned char... Marks, typename OnStop>
inline bool forEachUnprintable(const char* from, const char* to, OnStop&& onStop) {
    using Stop = scan_blocks::Unprintable<Marks...>;
    return scan_blocks::eachStop(from, to, Stop::block, Stop::byte, onStop);
}

// The first byte of [from, to) that is one of `Stops`, or `to`.
template <unsigned char... Stops>
inline const char* findFirstOf(const char* from, const char* to) noexcept {
    return findFirst<false, Stops...>(from, to);
}

// The same, sixty-four bytes a round while as many are left: a reader of short lines finds the
// end of each in its first round, without a turn on where among the sixteens it falls, which
// no branch predictor can foretell for lines of mixed lengths.
template <unsigned char... Stops>
inline const char* findFirstOfWide(const char* from, const char* to) noexcept {
#if defined(__SSE2__)
    for (; to - from >= 64; from += 64) {
        using Stop = scan_blocks::AnyOf<false, Stops...>;
        const std::uint64_t mask = Stop::block(from) | std::uint64_t{Stop::block(from + 16)} << 16 |
                                   std::uint64_t{Stop::block(from + 32)} << 32 |
                                   std::uint64_t{Stop::block(from + 48)} << 48;
        if (mask != 0) {
            return from + __builtin_ctzll(mask);
        }
    }
#endif
    return findFirstOf<Stops...>(from, to);
}

// Copies the bytes of [from, to) to `out` up to the first byte that findUnprintable<Marks...>
// stops at, which is returned (`to` when there is none); `out` then holds the bytes before it.
template <unsigned char... Marks>
inline const char* copyUntilUnprintable(const char* from, const char* to, char* out) noexcept {
    const auto isStop = [](unsigned char c) {
        return c < 0x20 || c >= 0x80 || ((c == Marks) || ...);
    };
#if defined(__SSE2__)
    const auto copyIn = [](const char* at, char* into) {
        const __m128i v = scan_blocks::copied(at, into);
        __m128i hits = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));
        ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(Marks))))),
         ...);
        return scan_blocks::maskOf(hits);
    };
    return scan_blocks::copyToStop(from, to, out, copyIn, isStop);
#else
    return scan_blocks::copyToStop(from, to, out, nullptr, isStop);
#endif
}

// A copy up to the first of `Stops` for a buffer that may be read sixteen bytes past `to` (and
// written sixteen bytes past the end of what is copied): sixteen bytes at a time up to
// the end, never one by one, as the short runs between a display file's codes want. With
// `Controls`, every byte below 0x20 stops as well, the line ends and Ctrl-Z among them, for the
// price of one test.
// The most bytes copyUntilWide writes past the end of what it copies.
inline constexpr std::size_t kWideCopyOverrun = 16;

namespace scan_blocks {

#if defined(__SSE2__)
template <bool Controls, unsigned char... Stops> inline unsigned stopMask(__m128i v) noexcept {
    __m128i hits = _mm_setzero_si128();
    if constexpr (Controls) {
        hits = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v);
    }
    ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(Stops))))), ...);
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

template <bool Controls, unsigned char... Stops> constexpr bool isStopByte(unsigned char c) {
    return (Controls && c < 0x20) || ((c == Stops) || ...);
}

} // namespace scan_blocks

template <bool Controls, unsigned char... Stops>
inline const char* copyUntilWide(const char* from, const char* to, char* out) noexcept {
#if defined(__SSE2__)
    const char* at = from;
    while (at < to) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (at - from)), v);
        if (const unsigned mask = scan_blocks::stopMask<Controls, Stops...>(v); mask != 0) {
            at += __builtin_ctz(mask);
            return at < to ? at : to;
        }
        at += 16;
    }
    return to;
#else
    for (; from != to &&
           !scan_blocks::isStopByte<Controls, Stops...>(static_cast<unsigned char>(*from));
         ++from, ++out) {
        *out = *from;
    }
    return from;
#endif
}

} // namespace platform
