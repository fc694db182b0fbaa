// The display file reader's loop, as a template over its sink: a converter of a known, final
// type gets the text runs, codes and line ends as direct calls the compiler can inline, while
// readDisplay() gives the same events to any DisplaySink.
#pragma once

#include "placard/callers/display_codes.h"
#include "placard/callers/display_reader.h"
#include "platform/byte_scan.h"

#include <cstring>
#include <memory>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace placard::callers {

namespace scan_detail {

// The longest code, "@PAUSE@": a byte is decided once this many bytes from it are at hand (a
// CR LF needs two).
inline constexpr std::size_t kLookahead = 7;
inline constexpr std::size_t kReadSize = 1 << 18;
// Bytes past the end of what a scan is given that it may read, never use.
inline constexpr std::size_t kSlack = 16;

// What the current line has held so far, for the lines that leave no line behind.
enum class LineShape { Empty, OneCode, More };

template <typename Sink> class Scanner {
public:
    explicit Scanner(Sink& sink) : sink_(sink) {}

    // Scans `bytes[0, ready)`, looking ahead to the end of `bytes` (and reading kSlack bytes
    // past it). Returns how many bytes were used; `ended` tells that a Ctrl-Z ended the file.
    std::size_t scan(std::string_view bytes, std::size_t ready) {
        std::size_t textStart = 0;
        std::size_t i = 0;
        const auto flushText = [&](std::size_t end) {
            if (end > textStart) {
                sink_.text(bytes.substr(textStart, end - textStart));
                shape_ = LineShape::More;
            }
        };
        while (i < ready) {
            // Text runs to the next byte that may end it, and goes on as one run.
            i = textEnd(bytes.data(), i, ready);
            if (i == ready) {
                break;
            }
            const char c = bytes[i];
            if (c == '\x1A') {
                flushText(i);
                ended = true;
                return i;
            }
            if (c == '\r' || c == '\n') {
                flushText(i);
                const std::size_t len =
                    c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
                sink_.lineEnd(bytes.substr(i, len), shape_ == LineShape::OneCode);
                shape_ = LineShape::Empty;
                i = textStart = i + len;
                continue;
            }
            if (const std::optional<Token> code = codeAt(bytes.substr(i))) {
                flushText(i);
                act(*code);
                i += code->text.size();
                textStart = i;
                continue;
            }
            ++i;
        }
        flushText(i);
        return i;
    }

    bool ended = false;

private:
    // The first byte of [i, ready) that may end a text run, or `ready`. The sixteen bytes from
    // any place before `ready` may be read (the buffer holds kSlack more): such a byte found
    // past `ready` counts as none.
    static std::size_t textEnd(const char* data, std::size_t i, std::size_t ready) {
#if defined(__SSE2__)
        for (;;) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\x1A')),
                                                           _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))),
                                              _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')),
                                                           _mm_cmpeq_epi8(v, _mm_set1_epi8('@'))));
            if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0) {
                i += static_cast<std::size_t>(__builtin_ctz(mask));
                return i < ready ? i : ready;
            }
            i += 16;
            if (i >= ready) {
                return ready;
            }
        }
#else
        return static_cast<std::size_t>(
            platform::findFirstOf<'\x1A', '\r', '\n', '@'>(data + i, data + ready) - data);
#endif
    }

    void act(const Token& t) {
        const bool lone = shape_ == LineShape::Empty;
        shape_ = LineShape::More;
        switch (t.kind) {
        case TokenKind::Colour:
            sink_.colour(t.attr, t.text);
            break;
        case TokenKind::ClearScreen:
            sink_.clearScreen(t.text);
            shape_ = lone ? LineShape::OneCode : LineShape::More;
            break;
        case TokenKind::Pause:
            sink_.pause(t.text);
            shape_ = lone ? LineShape::OneCode : LineShape::More;
            break;
        case TokenKind::Text:
            break;
        }
    }

    Sink& sink_;
    LineShape shape_ = LineShape::Empty;
};

} // namespace scan_detail

// readDisplay() for a sink of type `Sink`: the same events in the same order.
template <typename Sink> void readDisplayWith(ByteSource& source, Sink& sink) {
    using scan_detail::kLookahead;
    constexpr std::size_t kSize = scan_detail::kReadSize + kLookahead + scan_detail::kSlack;
    // Not zeroed first, which would cost more than a small file's reading: every byte used is
    // read in, and the slack after them is zeroed.
    const std::unique_ptr<char[]> buf = std::make_unique_for_overwrite<char[]>(kSize);
    std::size_t have = 0;
    bool atEnd = false;
    scan_detail::Scanner<Sink> scanner(sink);
    for (;;) {
        if (!atEnd) {
            const std::size_t n = source.read(buf.get() + have, kSize - scan_detail::kSlack - have);
            atEnd = n == 0;
            have += n;
        }
        // Short of the end, the last bytes wait for what follows them.
        const std::size_t ready = atEnd ? have : (have > kLookahead ? have - kLookahead : 0);
        std::memset(buf.get() + have, 0, scan_detail::kSlack);
        const std::size_t used = scanner.scan(std::string_view(buf.get(), have), ready);
        if (scanner.ended) {
            return;
        }
        std::memmove(buf.get(), buf.get() + used, have - used);
        have -= used;
        if (atEnd && have == 0) {
            return;
        }
    }
}

} // namespace placard::callers
