#include "placard/callers/row_writer.h"

#include "placard/callers/display_codes.h"
#include "placard/callers/row_runs.h"
#include "platform/colour_code.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace placard::callers {

namespace {

#if !defined(__SSE2__)
// A bit for each of the sixteen bytes at `at` that is `c`.
unsigned bytesIn(const char* at, char c) {
    unsigned mask = 0;
    for (unsigned k = 0; k < 16; ++k) {
        mask |= at[k] == c ? 1U << k : 0U;
    }
    return mask;
}
#endif

// The cells a written row is filled with after its line's.
const std::array<char, kCallerCols> kBlanks = [] {
    std::array<char, kCallerCols> b{};
    b.fill(' ');
    return b;
}();

} // namespace

std::size_t RowFormat::rowRoom() const {
    return Snippet::kMax + glyphs.room(kCallerCols) +
           kCallerCols * (RunOpenings::kMax + Snippet::kMax) + markedRow.size() +
           2 * Snippet::kMax + StopsMemo::kOut + kCallerCols;
}

char* putRow(const RowFormat& format, const PlanarRow& row, bool marked, char* p) {
    std::size_t end = kCallerCols;
    if (format.cutBlanks) {
        while (end > 0 &&
               isPlainBlank(static_cast<unsigned char>(row.bytes[end - 1]), row.attrs[end - 1])) {
            --end;
        }
    }
    p = format.rowOpening.put(p);
    forEachRun(row, end, [&](std::uint8_t attr, const char* bytes, std::size_t n) {
        p = format.runOpenings.put(p, attr);
        p = format.glyphs.putRun(p, bytes, n);
        p = format.runClosing.put(p);
    });
    if (marked) {
        p = std::copy(format.markedRow.begin(), format.markedRow.end(), p);
    }
    return (end > 0 ? format.rowClosing : format.emptyRowClosing).put(p);
}

std::array<LineByte, 256> lineBytesOf(const GlyphTable& glyphs) {
    const auto others = glyphs.othersFinder();
    std::array<LineByte, 256> kinds{};
    for (std::size_t c = 0; c < kinds.size(); ++c) {
        std::array<char, 16> sixteen{};
        sixteen.fill(static_cast<char>(c));
        kinds[c] = others.in(sixteen.data()) == 0 ? LineByte::Plain : LineByte::Glyph;
    }
    kinds['@'] = LineByte::Mark;
    kinds['\r'] = LineByte::LineEnd;
    kinds['\n'] = LineByte::LineEnd;
    kinds['\t'] = LineByte::Other;
    kinds['\x1A'] = LineByte::Other;
    return kinds;
}

namespace {

// True when the sixteen bytes at `a` and at `b` are the same where `mask` has a bit.
bool sameBytes(const char* a, const char* b, unsigned mask) {
#if defined(__SSE2__)
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    const auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
    return (~same & mask) == 0;
#else
    for (unsigned k = 0; k < 16; ++k) {
        if ((mask >> k & 1U) != 0 && a[k] != b[k]) {
            return false;
        }
    }
    return true;
#endif
}

// The shape of line that the first two runs of stops remembered make: the first begins the
// line and is followed by `plain` bytes that stand for their own glyphs, and the second ends
// it. Framed bulletin lines are most often of it, each as wide as the one before.
struct LineShape {
    const StopsMemo* head = nullptr; // nullptr: the memos make none
    const StopsMemo* tail = nullptr;
    std::size_t plain = 0;
    std::uint8_t attr = 0; // the colour the line begins in
};

LineShape shapeOf(const StopsMemos& memos) {
    const StopsMemo& head = memos[0];
    const StopsMemo& tail = memos[1];
    if (head.key == StopsMemo::kNoKey || head.endsLine || tail.key == StopsMemo::kNoKey ||
        !tail.endsLine) {
        return {};
    }
    // The head met with no run written, the tail in the state the head left.
    const std::uint32_t start = StopsMemo::keyOf(-1, 0, 0);
    if ((head.key & ~StopsMemo::keyOf(-1, 0xFF, 0)) != start ||
        StopsMemo::stateOf(tail.key) != StopsMemo::keyOf(head.openAfter, head.wantedAfter, 0) ||
        StopsMemo::cellsOf(tail.key) <= head.cellsAfter) {
        return {};
    }
    return {&head, &tail, StopsMemo::cellsOf(tail.key) - head.cellsAfter,
            static_cast<std::uint8_t>(head.key >> 9)};
}

// Rows written straight from their lines' bytes, with the plain blanks at their ends cut or
// not; the format's tables are looked up in the writer's own fields, which the row's bytes,
// written through a char pointer, do not make the compiler read again.
template <bool Cut, bool AnyOthers> class LineRowWriter {
public:
    explicit LineRowWriter(const RowFormat& format)
        : format_(format), others_(format.glyphs.othersFinder()), kinds_(format.lineBytes.data()) {}

    // putLineRow() for the line from `s`, `ready` and `have` as pointers; `memos` holds what
    // the runs of stops of the lines before were written as, and takes this line's.
    [[gnu::always_inline]] LineRow line(const char* const line, const char* const ready,
                                        const char* const have, std::uint8_t attr, char* p,
                                        StopsMemos& memos, bool marked = false) const {
        constexpr int kNone = -1;
        const char* s = line;
        char* const start = p;
        p = format_.rowOpening.put(p);
        // With blanks cut, the row ends after the last cell kept so far: a colour opened for
        // blanks after it goes with them.
        char* kept = p;
        int open = kNone; // the colour of the run being written
        // With blanks cut: a bit for each of sixteen spaces that count as blanks in the run.
        unsigned blanks = 0;
        std::uint8_t wanted = attr;
        std::size_t cells = 0;
        std::size_t stopRuns = 0;
        // `blanks` for sixty-four cells.
        const auto wideBlanksOf = [&] {
            return blanks != 0 ? ~std::uint64_t{0} : std::uint64_t{0};
        };
        const auto openRun = [&] {
            if (open != wanted) {
                if (open != kNone) {
                    p = format_.runClosing.put(p);
                }
                p = format_.runOpenings.put(p, wanted);
                open = wanted;
                blanks = (wanted & 0xF0) == 0 ? 0xFFFFU : 0U;
            }
        };
        for (;;) {
            StopsMemo* memo = stopRuns < memos.size() ? &memos[stopRuns] : nullptr;
            ++stopRuns;
            const std::uint32_t key = StopsMemo::keyOf(open, wanted, cells);
            // The stops that were followed by a byte that stands for its own glyph are the same
            // run only when one follows them again.
            if (memo != nullptr && memo->key == key &&
                ready - s >= static_cast<std::ptrdiff_t>(memo->inSize + (memo->endsLine ? 0 : 1)) &&
                !(marked && memo->endsLine) && sameBytes(s, memo->in.data(), memo->inMask) &&
                (memo->endsLine ||
                 kinds_[static_cast<unsigned char>(s[memo->inSize])] == LineByte::Plain)) {
                // The same stops from the same state: written as they were.
                constexpr std::size_t kHalf = StopsMemo::kOut / 2;
                std::memcpy(p, memo->out.data(), kHalf);
                if (memo->outSize > kHalf) {
                    std::memcpy(p + kHalf, memo->out.data() + kHalf, kHalf);
                }
                if constexpr (Cut) {
                    if (memo->keptAt >= 0) {
                        kept = p + memo->keptAt;
                    }
                }
                p += memo->outSize;
                s += memo->inSize;
                cells = memo->cellsAfter;
                open = memo->openAfter;
                blanks = memo->blanksAfter;
                wanted = memo->wantedAfter;
                if (memo->endsLine) {
                    // The row's end was written with them.
                    return {static_cast<std::size_t>(s - line), cells, p, wanted};
                }
                // The run of the bytes after them was opened with them.
            } else {
                // What the run is written as is remembered, unless one of them depends on the bytes
                // after it (an "@" that begins no code, a lone CR).
                const char* const from = s;
                char* const out = p;
                char* const keptBefore = kept;
                const auto remember = [&](bool endsLine) {
                    if (memo == nullptr || marked || s == from ||
                        s - from > static_cast<std::ptrdiff_t>(StopsMemo::kIn) ||
                        p - out > static_cast<std::ptrdiff_t>(StopsMemo::kOut)) {
                        return;
                    }
                    std::memcpy(memo->in.data(), from, StopsMemo::kIn);
                    std::memcpy(memo->out.data(), out, StopsMemo::kOut);
                    memo->key = key;
                    memo->inSize = static_cast<std::size_t>(s - from);
                    memo->inMask = (1U << memo->inSize) - 1;
                    memo->outSize = static_cast<std::size_t>(p - out);
                    memo->cellsAfter = cells;
                    memo->keptAt = kept != keptBefore ? kept - out : -1;
                    memo->openAfter = open;
                    memo->blanksAfter = blanks;
                    memo->wantedAfter = wanted;
                    memo->endsLine = endsLine;
                };
                // Stops, a byte at a time, up to one that stands for its own glyph.
                for (;;) {
                    if (s >= ready) {
                        return {}; // the line's end is not yet decided
                    }
                    const auto c = static_cast<unsigned char>(*s);
                    const LineByte kind = kinds_[c];
                    if (kind == LineByte::Plain) {
                        openRun();
                        remember(false);
                        break;
                    }
                    if (kind == LineByte::Mark) {
                        if (have - s >= 4 && s[3] == '@') {
                            const int background = platform::colourDigitValue(s[1]);
                            const int foreground = platform::colourDigitValue(s[2]);
                            if ((background | foreground) >= 0) {
                                wanted = static_cast<std::uint8_t>(background * 16 + foreground);
                                s += 4;
                                continue;
                            }
                        }
                        if (codeAt(std::string_view(s, static_cast<std::size_t>(have - s)))) {
                            return {}; // a clear or a pause
                        }
                        // An "@" that begins no code is a glyph.
                        memo = nullptr;
                    } else if (kind == LineByte::LineEnd) {
                        const bool crLf = c == '\r' && have - s >= 2 && s[1] == '\n';
                        s += crLf ? 2 : 1;
                        if (c == '\r' && !crLf) {
                            memo = nullptr;
                        }
                        const LineRow row =
                            finish(start, p, kept, open, cells, static_cast<std::size_t>(s - line),
                                   wanted, marked);
                        // With blanks cut, the row's end depends on the cells before these
                        // unless one of these is kept.
                        if (!Cut || kept != keptBefore) {
                            p = row.end;
                            remember(true);
                        }
                        return row;
                    } else if (kind == LineByte::Other) {
                        return {};
                    }
                    if (++cells == kCallerCols) {
                        return {}; // the line wraps
                    }
                    openRun();
                    p = format_.glyphs.put(p, c);
                    if constexpr (Cut) {
                        if (!isPlainBlank(c, wanted)) {
                            kept = p;
                        }
                    }
                    ++s;
                }
            }
            // The bytes that stand for their own glyphs, sixty-four or sixteen at a time up to
            // the next stop: fewer than `left` of them, or the line's end is not yet decided or
            // the line wraps.
            auto left = static_cast<std::size_t>(std::min<std::ptrdiff_t>(
                ready - s, static_cast<std::ptrdiff_t>(kCallerCols - cells)));
            for (;;) {
                if (left > 64) {
                    const SixtyFour a = look64(s);
                    const std::uint64_t stops = a.stops;
                    std::memcpy(p, s, 64);
                    const auto n =
                        stops != 0 ? static_cast<std::size_t>(__builtin_ctzll(stops)) : 64U;
                    if constexpr (Cut) {
                        const std::uint64_t before = stops != 0
                                                         ? (stops & (std::uint64_t{0} - stops)) - 1
                                                         : ~std::uint64_t{0};
                        const std::uint64_t solid = ~(a.spaces & wideBlanksOf()) & before;
                        if (solid != 0) {
                            kept = p + (64 - __builtin_clzll(solid));
                        }
                    }
                    p += n;
                    s += n;
                    cells += n;
                    left -= n;
                    if (n < 64) {
                        break;
                    }
                    continue;
                }
                const Sixteen a = look(s);
                const auto n = static_cast<std::size_t>(__builtin_ctz(a.stops | 0x10000U));
                if (n >= left) {
                    return {};
                }
                std::memcpy(p, s, 16);
                if constexpr (Cut) {
                    // The cells before the stop that are not blanks.
                    const unsigned before = (1U << n) - 1;
                    const unsigned solid = ~(a.spaces & blanks) & before;
                    if (solid != 0) {
                        kept = p + (32 - __builtin_clz(solid));
                    }
                }
                p += n;
                s += n;
                cells += n;
                left -= n;
                if (n < 16) {
                    break;
                }
            }
        }
    }

    // The row of the line at `s`, ending before `ready`, when the line is of `shape`: written
    // at `p` as line() writes it, and the line's end returned; or nullptr, with nothing
    // written that counts.
    [[gnu::always_inline]] const char* shapedLine(const LineShape& shape, const char* const s,
                                                  const char* const ready, char*& p,
                                                  bool marked = false) const {
        const StopsMemo& head = *shape.head;
        const StopsMemo& tail = *shape.tail;
        const char* const plain = s + head.inSize;
        const char* const tailAt = plain + shape.plain;
        const char* const end = tailAt + tail.inSize;
        if (end > ready || !sameBytes(s, head.in.data(), head.inMask) ||
            !sameBytes(tailAt, tail.in.data(), tail.inMask) || anyStops(plain, shape.plain)) {
            return nullptr;
        }
        char* q = format_.rowOpening.put(p);
        q = putMemo(q, head);
        // Fewer than 80 of them: sixty-four and sixteen, or sixteen at a time.
        std::size_t k = 0;
        if (shape.plain > 64) {
            std::memcpy(q, plain, 64);
            k = 64;
        }
        for (; k < shape.plain; k += 16) {
            std::memcpy(q + k, plain + k, 16);
        }
        p = putMemo(q + shape.plain, tail);
        if (marked) {
            // The row's closing that ends the tail's bytes goes after the mark.
            p -= format_.rowClosing.size();
            p = std::copy(format_.markedRow.begin(), format_.markedRow.end(), p);
            p = format_.rowClosing.put(p);
        }
        return end;
    }

private:
    // Of sixteen bytes: a bit for each that may not stand for its own glyph, and for each
    // space.
    struct Sixteen {
        unsigned stops;
        unsigned spaces;
    };
    [[gnu::always_inline]] Sixteen look(const char* at) const {
#if defined(__SSE2__)
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        return {static_cast<unsigned>(_mm_movemask_epi8(stopsIn(v))), spacesIn(v)};
#else
        return {others_.in(at) | bytesIn(at, '@'), Cut ? bytesIn(at, ' ') : 0U};
#endif
    }
#if defined(__SSE2__)
    // All ones in each of the sixteen bytes that may not stand for its own glyph.
    __m128i stopsIn(__m128i v) const {
        return _mm_or_si128(others_.template hitsIn<AnyOthers>(v),
                            _mm_cmpeq_epi8(v, _mm_set1_epi8('@')));
    }
    static unsigned spacesIn(__m128i v) {
        return Cut ? static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))))
                   : 0U;
    }
#endif
    // Of sixty-four bytes: the same, and whether any of them is a stop.
    struct SixtyFour {
        std::uint64_t stops;
        std::uint64_t spaces;
    };
    [[gnu::always_inline]] SixtyFour look64(const char* at) const {
#if defined(__SSE2__)
        const auto load = [at](int k) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * k));
        };
        const __m128i a = load(0);
        const __m128i b = load(1);
        const __m128i c = load(2);
        const __m128i d = load(3);
        const __m128i sa = stopsIn(a);
        const __m128i sb = stopsIn(b);
        const __m128i sc = stopsIn(c);
        const __m128i sd = stopsIn(d);
        std::uint64_t stops = 0;
        // Most often none: one look says so.
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(sa, sb), _mm_or_si128(sc, sd))) != 0) {
            const auto mask = [](__m128i x) { return static_cast<unsigned>(_mm_movemask_epi8(x)); };
            stops = wide(mask(sa), mask(sb), mask(sc), mask(sd));
        }
        return {stops, Cut ? wide(spacesIn(a), spacesIn(b), spacesIn(c), spacesIn(d)) : 0U};
#else
        const Sixteen a = look(at);
        const Sixteen b = look(at + 16);
        const Sixteen c = look(at + 32);
        const Sixteen d = look(at + 48);
        return {wide(a.stops, b.stops, c.stops, d.stops),
                wide(a.spaces, b.spaces, c.spaces, d.spaces)};
#endif
    }
    // True when any of the `n` bytes at `at` may not stand for its own glyph.
    [[gnu::always_inline]] bool anyStops(const char* at, std::size_t n) const {
        std::size_t k = 0;
        for (; n - k >= 64; k += 64) {
            if (look64(at + k).stops != 0) {
                return true;
            }
        }
        for (; n - k >= 16; k += 16) {
            if (look(at + k).stops != 0) {
                return true;
            }
        }
        return k < n && (look(at + k).stops & ((1U << (n - k)) - 1)) != 0;
    }
    // Writes what a run of stops was written as at `p` and returns its end.
    static char* putMemo(char* p, const StopsMemo& memo) {
        constexpr std::size_t kHalf = StopsMemo::kOut / 2;
        std::memcpy(p, memo.out.data(), kHalf);
        if (memo.outSize > kHalf) {
            std::memcpy(p + kHalf, memo.out.data() + kHalf, kHalf);
        }
        return p + memo.outSize;
    }
    static std::uint64_t wide(unsigned a, unsigned b, unsigned c, unsigned d) {
        return std::uint64_t{a} | std::uint64_t{b} << 16 | std::uint64_t{c} << 32 |
               std::uint64_t{d} << 48;
    }

    // The end of the row, once its line's cells are written up to `p`.
    LineRow finish(char* start, char* p, char* kept, int open, std::size_t cells, std::size_t used,
                   std::uint8_t attr, bool marked) const {
        bool any = true;
        if constexpr (Cut) {
            any = kept != start + format_.rowOpening.size();
            p = kept;
        } else {
            // The rest of the row is blank.
            if (open != kDefaultAttr) {
                if (open >= 0) {
                    p = format_.runClosing.put(p);
                }
                p = format_.runOpenings.put(p, kDefaultAttr);
            }
            if (blanksStand_) {
                std::memcpy(p, kBlanks.data(), kBlanks.size());
                p += kCallerCols - cells;
            } else {
                p = format_.glyphs.putRun(p, kBlanks.data(), kCallerCols - cells);
            }
        }
        if (any) {
            p = format_.runClosing.put(p);
        }
        if (marked) {
            p = std::copy(format_.markedRow.begin(), format_.markedRow.end(), p);
        }
        return {used, cells, (any ? format_.rowClosing : format_.emptyRowClosing).put(p), attr};
    }

    const RowFormat& format_;
    const typename GlyphTable::OthersFinder others_;
    const LineByte* const kinds_;
    // A blank's glyph is the blank itself.
    const bool blanksStand_ = kinds_[static_cast<unsigned char>(' ')] == LineByte::Plain;
};

template <bool Cut, bool AnyOthers>
LineRows lineRows(const RowFormat& format, const char* const lines, std::size_t ready,
                  std::size_t have, std::uint8_t attr, char* p, const char* limit,
                  StopsMemos& memos) {
    const LineRowWriter<Cut, AnyOthers> writer(format);
    const std::size_t room = format.rowRoom();
    const char* const readyEnd = lines + ready;
    const char* const haveEnd = lines + have;
    LineRows done{0, 0, p, attr, false};
    const char* s = lines;
    long rows = 0;
    LineShape shape = shapeOf(memos);
    while (limit - p >= static_cast<std::ptrdiff_t>(room)) {
        if (shape.head != nullptr && attr == shape.attr) {
            // The lines of the shape, one after another while each ends in the colour the
            // next begins in.
            const long before = rows;
            const bool again = shape.tail->wantedAfter == shape.attr;
            do {
                const char* const end = writer.shapedLine(shape, s, readyEnd, p);
                if (end == nullptr) {
                    break;
                }
                s = end;
                ++rows;
            } while (again && limit - p >= static_cast<std::ptrdiff_t>(room));
            if (rows != before) {
                attr = shape.tail->wantedAfter;
                done = {static_cast<std::size_t>(s - lines), rows, p, attr, false};
                continue;
            }
        }
        const LineRow r = writer.line(s, readyEnd, haveEnd, attr, p, memos);
        shape = shapeOf(memos);
        if (r.used == 0) {
            done.stuck = done.rows == rows;
            break;
        }
        s += r.used;
        p = r.end;
        attr = r.attr;
        ++rows;
        if (r.cells > 0) {
            // The blank rows of the empty lines before it are rows of the page now.
            done = {static_cast<std::size_t>(s - lines), rows, p, attr, false};
        }
    }
    return done;
}

} // namespace

namespace {

// `Each` is called with the writer's two choices, as the format makes them.
template <typename Each> auto withWriterKind(const RowFormat& format, Each each) {
#if defined(__SSE2__)
    const bool anyOthers = format.glyphs.othersFinder().anyOthers();
#else
    const bool anyOthers = true;
#endif
    if (format.cutBlanks) {
        return anyOthers ? each.template operator()<true, true>()
                         : each.template operator()<true, false>();
    }
    return anyOthers ? each.template operator()<false, true>()
                     : each.template operator()<false, false>();
}

} // namespace

LineRow putLineRow(const RowFormat& format, const char* line, std::size_t ready, std::size_t have,
                   std::uint8_t attr, bool marked, char* p, StopsMemos& memos) {
    return withWriterKind(format, [&]<bool Cut, bool AnyOthers>() {
        const LineRowWriter<Cut, AnyOthers> writer(format);
        if (const LineShape shape = shapeOf(memos); shape.head != nullptr && attr == shape.attr) {
            if (const char* const end = writer.shapedLine(shape, line, line + ready, p, marked)) {
                return LineRow{static_cast<std::size_t>(end - line), shape.tail->cellsAfter, p,
                               shape.tail->wantedAfter};
            }
        }
        return writer.line(line, line + ready, line + have, attr, p, memos, marked);
    });
}

LineRows putLineRows(const RowFormat& format, const char* lines, std::size_t ready,
                     std::size_t have, std::uint8_t attr, char* p, const char* limit,
                     StopsMemos& memos) {
    return withWriterKind(format, [&]<bool Cut, bool AnyOthers>() {
        return lineRows<Cut, AnyOthers>(format, lines, ready, have, attr, p, limit, memos);
    });
}

} // namespace placard::callers
