#include "placard/callers/row_writer.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace placard::callers {

namespace {

// Eight cells' glyphs or attributes as one word, the first cell in the lowest byte.
std::uint64_t eightAt(const void* at) {
    std::uint64_t w = 0;
    std::memcpy(&w, at, sizeof w);
    return w;
}

constexpr std::uint64_t kEachByte = 0x0101010101010101;
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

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

// The first of the cells from `c` on, before `end`, whose attribute is not `attr`: eight at
// a time.
std::size_t runEnd(const CallerRow& row, std::size_t c, std::size_t end, std::uint8_t attr) {
    if constexpr (kLittleEndian) {
        for (; c + 8 <= end; c += 8) {
            if (const std::uint64_t other = eightAt(row.attrs.data() + c) ^ (kEachByte * attr)) {
                return c + static_cast<std::size_t>(std::countr_zero(other)) / 8;
            }
        }
    }
    while (c < end && row.attrs[c] == attr) {
        ++c;
    }
    return c;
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
    p = std::copy(format.rowOpening.begin(), format.rowOpening.end(), p);
    for (std::size_t c = 0; c < end;) {
        const std::uint8_t attr = row.attrs[c];
        const std::size_t next = runEnd(row, c + 1, end, attr);
        p = format.runOpenings.put(p, attr);
        p = format.glyphs.putRunReadingOn(p, glyphs + c, next - c);
        p = std::copy(format.runClosing.begin(), format.runClosing.end(), p);
        c = next;
    }
    if (marked) {
        p = std::copy(format.markedRow.begin(), format.markedRow.end(), p);
    }
    const std::string& closing = end > 0 ? format.rowClosing : format.emptyRowClosing;
    return std::copy(closing.begin(), closing.end(), p);
}

} // namespace placard::callers
