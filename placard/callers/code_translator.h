// The loop of the converters that rewrite a display file's codes and keep everything else
// (pipe codes, Ctrl-A codes): the file read a block at a time, the text between two codes
// copied as one run, each code written in its new form straight into the output's room.
#pragma once

#include "placard/callers/block_reader.h"
#include "placard/callers/display_codes.h"
#include "placard/callers/output_buffer.h"
#include "platform/byte_scan.h"
#include "platform/colour_code.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace placard::callers {

// A colour code's attribute from its two digits as one 16-bit load, or -1: one look-up at each
// "@" instead of one for each digit.
inline constexpr std::array<std::int16_t, 1 << 16> kColourPairs = [] {
    std::array<std::int16_t, 1 << 16> t{};
    for (std::int16_t& v : t) {
        v = -1;
    }
    for (int background = 0; background < 16; ++background) {
        for (int foreground = 0; foreground < 16; ++foreground) {
            const std::array<char, 2> digits = {platform::colourDigit(background),
                                                platform::colourDigit(foreground)};
            const auto key = std::bit_cast<std::uint16_t>(digits);
            t[key] = static_cast<std::int16_t>(background * 16 + foreground);
        }
    }
    return t;
}();

// The colour code "@XY@" at `p` (which may read three bytes on): its attribute, or -1. Asked
// first at every "@", as colour codes are most of a display file's codes; codeAt() gives the
// rest.
[[gnu::always_inline]] inline int colourAt(const char* p) {
    std::uint16_t digits = 0;
    std::memcpy(&digits, p + 1, sizeof digits);
    return p[3] == '@' ? kColourPairs[digits] : -1;
}

// What a code translation writes. `Codes` has:
//   std::size_t grow;                       the most bytes one byte read becomes (of a colour
//                                           code's four, the escaped byte's one, ...)
//   std::size_t most;                       the most bytes one write of a form takes
//   char* colour(char* p, std::uint8_t a);  writes a colour code's form (`most` bytes of room
//                                           at p) and returns its end
//   std::string_view clear, pause;          the forms of "@CLS@" and "@PAUSE@"
//   std::string_view escaped;               the form of a text byte `Escaped`
// A line that holds only "@CLS@" or "@PAUSE@" gives its code without its line end, which the
// target's BBS would show as a row of its own.
// `Escaped` is a byte of the text that the new form must write otherwise ('\x1A' for none:
// the file ends there anyway).
template <char Escaped, typename Codes>
void translateCodes(ByteSource& display, ByteSink& out, Codes& codes) {
    assert(codes.grow >= 1 && codes.clear.size() <= 5 * codes.grow &&
           codes.pause.size() <= 7 * codes.grow && codes.escaped.size() <= codes.grow);
    // A block's room, so that it is asked for once: its bytes grown, a code that runs past its
    // end, and what a write of a form or a run's copy puts past the end.
    const std::size_t grow = codes.grow;
    const std::size_t slack = codes.most + platform::kWideCopyOverrun;
    const std::size_t most = (OutputBuffer::kMostRoom - slack) / grow - BlockReader::kLookahead;
    OutputBuffer buf(out);
    BlockReader in(display, most);
    std::size_t used = 0;
    bool lineStart = true; // the block begins a line
    DroppedLineEnd dropped;
    while (in.next(used)) {
        const char* const data = in.data();
        const char* s = data;
        const char* const ready = data + in.ready();
        const char* const have = data + in.size();
        if (dropped.owed() && in.size() > 0) {
            s = dropped.skipOwed(s, have);
        }
        const std::size_t room = grow * (in.ready() + BlockReader::kLookahead) + slack;
        char* p = buf.room(room);
        [[maybe_unused]] const char* const start = p;
        while (s < ready) {
            if (s[1] == '@' && *s != '@' && *s != '\x1A' && *s != Escaped) {
                // A byte on its own before a code (a frame's side) costs no run's copy.
                *p++ = *s++;
            } else {
                const char* const end =
                    platform::copyUntilWide<false, '\x1A', '@', Escaped>(s, ready, p);
                p += end - s;
                s = end;
            }
            if (s == ready) {
                break;
            }
            if (*s == '\x1A') {
                buf.commit(p);
                buf.send();
                return;
            }
            if (*s == Escaped) {
                p = std::copy(codes.escaped.begin(), codes.escaped.end(), p);
                ++s;
                continue;
            }
            if (const int attr = colourAt(s); attr >= 0) {
                p = codes.colour(p, static_cast<std::uint8_t>(attr));
                s += 4;
                continue;
            }
            const std::optional<Token> t = codeAt(std::string_view(s, data + in.size() - s));
            if (!t) {
                *p++ = '@';
                ++s;
                continue;
            }
            const std::string_view r =
                t->kind == TokenKind::ClearScreen ? codes.clear : codes.pause;
            p = std::copy(r.begin(), r.end(), p);
            const bool atStart = s == data ? lineStart : (s[-1] == '\n' || s[-1] == '\r');
            s += t->text.size();
            if (atStart) {
                s = dropped.skip(s, DroppedLineEnd::at(s, have), have);
            }
        }
        assert(static_cast<std::size_t>(p - start) + slack <= room);
        buf.commit(p);
        used = static_cast<std::size_t>(s - data);
        if (used > 0) {
            lineStart = s[-1] == '\n' || s[-1] == '\r';
        }
    }
    buf.send();
}

} // namespace placard::callers
