#include "placard/callers/row_writer.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace placard::callers {

namespace {

// Eight cells' glyphs or attributes as one word, the first cell in the lowest byte.
std::uint64_t eightAt(const void* at) {
    std::uint64_t w = 0;
    std::memcpy(&w, at, sizeof w);
    return w;
}

constexpr std::uint64_t kEachByte = 0x0101010101010101;
// The end of the row's cells once the plain blanks at its end are left out: eight at a time
// while all eight are spaces without background.
std::size_t keptEnd(const CallerRow& row) {
    std::size_t end = kCallerCols;
    while (end >= 8 && eightAt(row.glyphs.data() + end - 8) == kEachByte * ' ' &&
           (eightAt(row.attrs.data() + end - 8) & kEachByte * 0xF0) == 0) {
        end -= 8;
    }
    while (end > 0 &&
           isPlainBlank(static_cast<unsigned char>(row.glyphs[end - 1]), row.attrs[end - 1])) {
        --end;
    }
    return end;
}

// Where the row's runs start after its first cell, taken in order: a bit for each cell whose
// attribute is not its left neighbour's, cells 1-63 in the first word and 64-79 in the second,
// found sixteen at a time.
class RunStarts {
public:
    explicit RunStarts(const CallerRow& row) {
#if defined(__SSE2__)
        // Each sixteen attributes against the sixteen one cell to the left (for cell 0, the last
        // glyph, whose bit is dropped).
        const char* const bytes = reinterpret_cast<const char*>(&row) + kCallerCols;
        const auto starts = [bytes](std::size_t c) {
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + c));
            const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + c - 1));
            const auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(here, left)));
            return std::uint64_t{~same & 0xFFFFU};
        };
        low_ = (starts(0) | starts(16) << 16 | starts(32) << 32 | starts(48) << 48) & ~1ULL;
        high_ = starts(64);
#else
        for (std::size_t c = 1; c < kCallerCols; ++c) {
            if (row.attrs[c] != row.attrs[c - 1]) {
                (c < 64 ? low_ : high_) |= std::uint64_t{1} << (c % 64);
            }
        }
#endif
    }

    // The next run's first cell, or kCallerCols after the last run.
    std::size_t next() {
        if (low_ != 0) {
            const auto c = static_cast<std::size_t>(std::countr_zero(low_));
            low_ &= low_ - 1;
            return c;
        }
        if (high_ != 0) {
            const auto c = static_cast<std::size_t>(std::countr_zero(high_));
            high_ &= high_ - 1;
            return 64 + c;
        }
        return kCallerCols;
    }

private:
    std::uint64_t low_ = 0;
    std::uint64_t high_ = 0;
};

static_assert(kCallerCols == 80); // five sixteens: four in the first word, one in the second
static_assert(offsetof(CallerRow, attrs) == kCallerCols);

// Writes one of the format's few fixed texts (a row's opening, a run's closing) without a call:
// the largest words that fit, the last overlapping the one before it.
[[gnu::always_inline]] inline char* putText(char* p, const std::string& text) {
    const char* const t = text.data();
    const std::size_t n = text.size();
    if (n == 0) {
        return p; // most formats' run closings
    }
    if (n >= 16) {
        for (std::size_t i = 0; i + 16 < n; i += 16) {
            std::memcpy(p + i, t + i, 16);
        }
        std::memcpy(p + n - 16, t + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(p, t, 8);
        std::memcpy(p + n - 8, t + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(p, t, 4);
        std::memcpy(p + n - 4, t + n - 4, 4);
    } else {
        p[0] = t[0];
        p[n / 2] = t[n / 2];
        p[n - 1] = t[n - 1];
    }
    return p + n;
}

// The glyphs' runs are read sixteen bytes at a time, on into the row's attributes.
static_assert(offsetof(CallerRow, glyphs) == 0 && sizeof(CallerRow) >= kCallerCols + 15);

} // namespace

std::size_t RowFormat::rowRoom() const {
    // 16: the last sixteen glyphs' bytes of a run written past its end.
    return 16 + rowOpening.size() + glyphs.room(kCallerCols) +
           kCallerCols * (RunOpenings::kMax + runClosing.size()) + markedRow.size() +
           std::max(rowClosing.size(), emptyRowClosing.size());
}

char* putRow(const RowFormat& format, const CallerRow& row, bool marked, char* p) {
    const std::size_t end = format.cutBlanks ? keptEnd(row) : kCallerCols;
    const char* const glyphs = reinterpret_cast<const char*>(&row);
    p = putText(p, format.rowOpening);
    RunStarts starts(row);
    for (std::size_t c = 0; c < end;) {
        const std::uint8_t attr = row.attrs[c];
        const std::size_t next = std::min(starts.next(), end);
        p = format.runOpenings.put(p, attr);
        p = format.glyphs.putRunReadingOn(p, glyphs + c, next - c);
        p = putText(p, format.runClosing);
        c = next;
    }
    if (marked) {
        p = putText(p, format.markedRow);
    }
    const std::string& closing = end > 0 ? format.rowClosing : format.emptyRowClosing;
    return putText(p, closing);
}

} // namespace placard::callers
