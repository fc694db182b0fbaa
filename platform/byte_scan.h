// The first of a few byte values in a buffer, found in one pass: the line and code readers look
// only where a line end, a Ctrl-Z or a code can begin, and copy the bytes between as a whole
// (or as they look for the next such byte).
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace scan_blocks {

// The first byte of [from, to) that `isWanted` takes, or `to`: sixteen bytes at a time through
// `wantedIn` (a mask of the wanted bytes among the sixteen at a pointer), a short range one by one.
template <typename Block, typename Byte>
inline const char* firstWanted(const char* from, const char* to, Block wantedIn,
                               Byte isWanted) noexcept {
#if defined(__SSE2__)
    if (to - from >= 16) {
        for (; to - from >= 16; from += 16) {
            if (const unsigned mask = wantedIn(from); mask != 0) {
                return from + __builtin_ctz(mask);
            }
        }
        // The last sixteen, of which those before `from` hold no wanted byte.
        const unsigned mask = wantedIn(to - 16);
        return mask != 0 ? to - 16 + __builtin_ctz(mask) : to;
    }
#else
    (void)wantedIn;
#endif
    for (; from != to; ++from) {
        if (isWanted(static_cast<unsigned char>(*from))) {
            return from;
        }
    }
    return to;
}

// As firstWanted, copying the bytes before the one found to `out` in the same pass: `copyIn` stores
// the sixteen bytes at a pointer to another and gives the mask of the wanted bytes among them.
template <typename Block, typename Byte>
inline const char* copyToWanted(const char* from, const char* to, char* out, Block copyIn,
                                Byte isWanted) noexcept {
#if defined(__SSE2__)
    if (to - from >= 16) {
        for (; to - from >= 16; from += 16, out += 16) {
            if (const unsigned mask = copyIn(from, out); mask != 0) {
                return from + __builtin_ctz(mask);
            }
        }
        // The last sixteen, of which those before `from` hold no wanted byte and are copied
        // already.
        const std::ptrdiff_t back = 16 - (to - from);
        const unsigned mask = copyIn(to - 16, out - back);
        return mask != 0 ? to - 16 + __builtin_ctz(mask) : to;
    }
#else
    (void)copyIn;
#endif
    for (; from != to; ++from, ++out) {
        if (isWanted(static_cast<unsigned char>(*from))) {
            return from;
        }
        *out = *from;
    }
    return to;
}

// Calls `onFound(p)` at each byte of [from, to) that `isWanted` takes, in order, until it returns
// false (then false is returned): the wanted bytes of thirty-two are found at once, through
// `wantedIn` as above, and taken one by one from their mask, with no turn of a loop or
// branch for each byte or each search.
template <typename Block, typename Byte, typename OnFound>
inline bool eachWanted(const char* from, const char* to, Block wantedIn, Byte isWanted,
                       OnFound&& onFound) {
#if defined(__SSE2__)
    if (to - from >= 16) {
        const auto each = [&](const char* at, unsigned mask) {
            for (; mask != 0; mask &= mask - 1) {
                if (!onFound(at + __builtin_ctz(mask))) {
                    return false;
                }
            }
            return true;
        };
        // Thirty-two at a time: about a line of text, so that most turns find one line end.
        for (; to - from >= 32; from += 32) {
            if (!each(from, wantedIn(from) | wantedIn(from + 16) << 16)) {
                return false;
            }
        }
        if (to - from >= 16) {
            if (!each(from, wantedIn(from))) {
                return false;
            }
            from += 16;
        }
        // The last sixteen, without those seen already.
        const auto seen = static_cast<unsigned>(16 - (to - from));
        return from == to || each(to - 16, wantedIn(to - 16) >> seen << seen);
    }
#else
    (void)wantedIn;
#endif
    for (; from != to; ++from) {
        if (isWanted(static_cast<unsigned char>(*from)) && !onFound(from)) {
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

// The bytes findFirst wants, byte by byte and sixteen at a time.
template <bool High, unsigned char... Wanted> struct AnyOf {
    static bool byte(unsigned char c) noexcept {
        return (High && c >= 0x80) || ((c == Wanted) || ...);
    }
#if defined(__SSE2__)
    static unsigned block(const char* at) noexcept {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        __m128i hits = High ? v : _mm_setzero_si128();
        ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(Wanted))))),
         ...);
        return maskOf(hits);
    }
#else
    static constexpr std::nullptr_t block = nullptr;
#endif
};

// The bytes findUnprintable wants: one range test stands for the control bytes and those past
// ASCII.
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

// The bytes forEachControl wants: below 0x20, but for the tab.
struct ControlNotTab {
    static bool byte(unsigned char c) noexcept { return c < 0x20 && c != '\t'; }
#if defined(__SSE2__)
    static unsigned block(const char* at) noexcept {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        // Unsigned: a byte below 0x20 is its own minimum with 0x1F.
        const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v);
        return maskOf(_mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')), low));
    }
#else
    static constexpr std::nullptr_t block = nullptr;
#endif
};

} // namespace scan_blocks

// Calls `onFound(p)` at each control byte of [from, to) other than a tab, in order, while it
// returns true; false when it returned false.
template <typename OnFound>
inline bool forEachControl(const char* from, const char* to, OnFound&& onFound) {
    return scan_blocks::eachWanted(from, to, scan_blocks::ControlNotTab::block,
                                   scan_blocks::ControlNotTab::byte, onFound);
}

// The first byte of [from, to) that is one of `Wanted`, or (with `High`) any byte past ASCII;
// `to` when there is none.
template <bool High, unsigned char... Wanted>
inline const char* findFirst(const char* from, const char* to) noexcept {
    using Finder = scan_blocks::AnyOf<High, Wanted...>;
    return scan_blocks::firstWanted(from, to, Finder::block, Finder::byte);
}

// Calls `onFound(p)` at each byte of [from, to) that findFirst<High, Wanted...> finds, in
// order, while it returns true; false when it returned false.
template <bool High, unsigned char... Wanted, typename OnFound>
inline bool forEachOf(const char* from, const char* to, OnFound&& onFound) {
    using Finder = scan_blocks::AnyOf<High, Wanted...>;
    return scan_blocks::eachWanted(from, to, Finder::block, Finder::byte, onFound);
}

// The first byte of [from, to) that is a control byte (below 0x20), one past ASCII or one of
// `Marks`; `to` when there is none. A single range test stands for the line ends, Ctrl-Z and
// tab a reader of plain lines looks for, so a scan costs a few operations per sixteen bytes.
template <unsigned char... Marks>
inline const char* findUnprintable(const char* from, const char* to) noexcept {
    using Finder = scan_blocks::Unprintable<Marks...>;
    return scan_blocks::firstWanted(from, to, Finder::block, Finder::byte);
}

// As forEachOf, at each byte that findUnprintable<Marks...> finds.
template <unsigned char... Marks, typename OnFound>
inline bool forEachUnprintable(const char* from, const char* to, OnFound&& onFound) {
    using Finder = scan_blocks::Unprintable<Marks...>;
    return scan_blocks::eachWanted(from, to, Finder::block, Finder::byte, onFound);
}

// The first byte of [from, to) that is one of `Wanted`, or `to`.
template <unsigned char... Wanted>
inline const char* findFirstOf(const char* from, const char* to) noexcept {
    return findFirst<false, Wanted...>(from, to);
}

// The same, sixty-four bytes a round while as many are left: a reader of short lines finds the
// end of each in its first round, without a turn on where among the sixteens it falls, which
// no branch predictor can foretell for lines of mixed lengths.
template <unsigned char... Wanted>
inline const char* findFirstOfWide(const char* from, const char* to) noexcept {
#if defined(__SSE2__)
    for (; to - from >= 64; from += 64) {
        using Finder = scan_blocks::AnyOf<false, Wanted...>;
        const std::uint64_t mask = Finder::block(from) |
                                   std::uint64_t{Finder::block(from + 16)} << 16 |
                                   std::uint64_t{Finder::block(from + 32)} << 32 |
                                   std::uint64_t{Finder::block(from + 48)} << 48;
        if (mask != 0) {
            return from + __builtin_ctzll(mask);
        }
    }
#endif
    return findFirstOf<Wanted...>(from, to);
}

// Copies the bytes of [from, to) to `out` up to the first byte that findUnprintable<Marks...>
// finds, which is returned (`to` when there is none); `out` then holds the bytes before it.
template <unsigned char... Marks>
inline const char* copyUntilUnprintable(const char* from, const char* to, char* out) noexcept {
    const auto isWanted = [](unsigned char c) {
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
    return scan_blocks::copyToWanted(from, to, out, copyIn, isWanted);
#else
    return scan_blocks::copyToWanted(from, to, out, nullptr, isWanted);
#endif
}

// A copy up to the first of `Wanted` for a buffer that may be read sixteen bytes past `to` (and
// written sixteen bytes past the end of what is copied): sixteen bytes at a time up to
// the end, never one by one, as the short runs between a display file's codes want. With
// `Controls`, every byte below 0x20 ends the copy as well, the line ends and Ctrl-Z among them, for
// the price of one test. The most bytes copyUntilWide writes past the end of what it copies.
inline constexpr std::size_t kWideCopyOverrun = 16;

namespace scan_blocks {

#if defined(__SSE2__)
template <bool Controls, unsigned char... Wanted> inline unsigned wantedMask(__m128i v) noexcept {
    __m128i hits = _mm_setzero_si128();
    if constexpr (Controls) {
        hits = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v);
    }
    ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(Wanted))))), ...);
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

template <bool Controls, unsigned char... Wanted> constexpr bool isWantedByte(unsigned char c) {
    return (Controls && c < 0x20) || ((c == Wanted) || ...);
}

} // namespace scan_blocks

template <bool Controls, unsigned char... Wanted>
inline const char* copyUntilWide(const char* from, const char* to, char* out) noexcept {
#if defined(__SSE2__)
    const char* at = from;
    while (at < to) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (at - from)), v);
        if (const unsigned mask = scan_blocks::wantedMask<Controls, Wanted...>(v); mask != 0) {
            at += __builtin_ctz(mask);
            return at < to ? at : to;
        }
        at += 16;
    }
    return to;
#else
    for (; from != to &&
           !scan_blocks::isWantedByte<Controls, Wanted...>(static_cast<unsigned char>(*from));
         ++from, ++out) {
        *out = *from;
    }
    return from;
#endif
}

// The same without the copy: the first byte of [from, to) that is one of `Wanted` (or, with
// `Controls`, below 0x20), or `to`; sixteen bytes may be read past `to`.
template <bool Controls, unsigned char... Wanted>
inline const char* findFirstWide(const char* from, const char* to) noexcept {
#if defined(__SSE2__)
    for (const char* at = from; at < to; at += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        if (const unsigned mask = scan_blocks::wantedMask<Controls, Wanted...>(v); mask != 0) {
            at += __builtin_ctz(mask);
            return at < to ? at : to;
        }
    }
    return to;
#else
    while (from != to &&
           !scan_blocks::isWantedByte<Controls, Wanted...>(static_cast<unsigned char>(*from))) {
        ++from;
    }
    return from;
#endif
}

} // namespace platform
