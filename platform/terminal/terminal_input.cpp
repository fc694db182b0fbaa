#include "platform/terminal/terminal_input.h"

#include "platform/backend.h"
#include "platform/terminal/terminal_mapping.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cwchar>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

#define NCURSES_NOMACROS
#include <curses.h>

namespace platform::terminal {

int Input::read(int waitMs) {
    using Clock = std::chrono::steady_clock;
    wtimeout(stdscr, waitMs);
    errno = 0;
    const auto started = Clock::now();
    // Bytes one at a time, decoded here: ncurses' own decoding would hold up the keys after a
    // byte that is no character, or report it as an error like the end of input.
    const int r = wgetch(stdscr);
    if (r == ERR) {
        if (errno == EINTR) {
            return kInterrupted;
        }
        const bool early =
            waitMs > 0 && Clock::now() - started < std::chrono::milliseconds(waitMs / 2);
        // A wait that cannot end in a key, or ends long before its time, means the input is
        // gone rather than quiet.
        if (waitMs < 0 || early || inputClosed()) {
            throw InputClosed();
        }
        return kQuiet;
    }
    if (r > 0xFF) {
        typed.reset();
        if (r == KEY_RESIZE) {
            return kResized;
        }
        int key = pcKeyFromCurses(r);
        if (key == kNoKey && r > KEY_MAX) {
            const char* name = keyname(r);
            if (name != nullptr) {
                key = pcKeyFromKeyName(name);
            }
        }
        return key;
    }
    if (r == 27) {
        typed.reset();
        return afterEscape();
    }
    return keyFromByte(static_cast<std::uint8_t>(r));
}

// Input is gone for good when the terminal hung up or the stream reached its end.
bool Input::inputClosed() const {
    pollfd p{fileno(in), POLLIN, 0};
    if (::poll(&p, 1, 0) < 0) {
        return errno != EINTR;
    }
    return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// ncurses has waited for a sequence after Esc already; what it holds now came with the
// Esc. Nothing: the Esc key. "[" or "O": a sequence the terminfo entry does not know,
// swallowed whole rather than read as Esc and litter. A byte of a character outside ASCII
// (Alt with it, or a byte that is no character): no key the PC had, swallowed with the
// rest of its character. Anything else: Alt with that key.
int Input::afterEscape() {
    wtimeout(stdscr, 0);
    int next = wgetch(stdscr);
    if (next == ERR) {
        return 27;
    }
    if (next > 0xFF) {
        return kNoKey; // Alt with a function key: none the programs know
    }
    if (next == '[') {
        // Parameters and intermediates up to the final byte, 0x40..0x7E.
        for (int i = 0; i < 32; ++i) {
            next = wgetch(stdscr);
            if (next == ERR || (next >= 0x40 && next <= 0x7E)) {
                break;
            }
        }
        return kNoKey;
    }
    if (next == 'O') {
        (void)wgetch(stdscr);
        return kNoKey;
    }
    if (next == 27) {
        ungetch(27); // two presses of Esc
        return 27;
    }
    if (next >= 0x80) {
        Utf8Decoder rest;
        (void)rest.feed(static_cast<std::uint8_t>(next));
        while (utf8 && rest.pending()) {
            next = wgetch(stdscr);
            if (next == ERR) {
                break;
            }
            if (next > 0xFF || !rest.continues(static_cast<std::uint8_t>(next))) {
                ungetch(next); // the start of the next key
                break;
            }
            (void)rest.feed(static_cast<std::uint8_t>(next));
        }
        return kNoKey;
    }
    return pcKeyFromAltChar(static_cast<char32_t>(next));
}

// A typed byte as a key: through the UTF-8 decoder, or in another locale's character set
// as its single byte. kNoKey while a character is under way or for a byte that is none.
int Input::keyFromByte(std::uint8_t byte) {
    if (!utf8) {
        const std::wint_t wc = ::btowc(byte);
        return wc == WEOF ? kNoKey : pcKeyFromChar(static_cast<char32_t>(wc));
    }
    const std::optional<char32_t> c = typed.feed(byte);
    return c ? pcKeyFromChar(*c) : kNoKey;
}

// The rest of a paste straight from the terminal, a buffer at a time, up to its end mark:
// ncurses reads a byte at a time and looks each up as the start of a key. The last bytes
// the terminal has sent are read one at a time, so that the keys after the mark stay for
// ncurses to decode; should more than those follow the mark in a buffer (a person cannot
// type so fast), they go back to ncurses as they are, escape sequences as single keys.
void Input::skipPaste(int quietMs) {
    static constexpr std::string_view kEnd = "\033[201~";
    static constexpr int kLeftForLast = 32;
    static constexpr std::size_t kGivenBack = 64; // about what ncurses' queue holds
    typed.reset();
    const int fd = fileno(in);
    std::vector<char> buffer(std::size_t{64} * 1024);
    std::string tail; // the last bytes read, for a mark split between two reads
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, quietMs);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0 || (p.revents & POLLIN) == 0) {
            return; // quiet, or the input gone, which the next read of a key finds
        }
        int waiting = 0;
        if (::ioctl(fd, FIONREAD, &waiting) != 0) {
            waiting = 0;
        }
        const std::size_t want =
            waiting > kLeftForLast
                ? std::min(buffer.size(), static_cast<std::size_t>(waiting - kLeftForLast))
                : 1;
        const ssize_t n = ::read(fd, buffer.data(), want);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        const std::string_view chunk(buffer.data(), static_cast<std::size_t>(n));
        const std::string seam = tail + std::string(chunk.substr(0, kEnd.size() - 1));
        std::size_t after = std::string_view::npos;
        if (const std::size_t at = seam.find(kEnd); at != std::string::npos) {
            after = at + kEnd.size() - tail.size();
        } else if (const std::size_t inside = chunk.find(kEnd); inside != std::string_view::npos) {
            after = inside + kEnd.size();
        }
        if (after != std::string_view::npos) {
            const std::string_view rest = chunk.substr(after, kGivenBack);
            for (auto c = rest.rbegin(); c != rest.rend(); ++c) {
                (void)ungetch(static_cast<unsigned char>(*c));
            }
            return;
        }
        const std::size_t keep = kEnd.size() - 1;
        tail.append(chunk.substr(chunk.size() - std::min(chunk.size(), keep)));
        tail.erase(0, tail.size() - std::min(tail.size(), keep));
    }
}

void Input::teachKeys() {
    for (const KeySequence& k : extraKeySequences()) {
        const std::string seq(k.sequence);
        if (k.always || key_defined(seq.c_str()) == 0) {
            define_key(seq.c_str(), k.code);
        }
    }
}

} // namespace platform::terminal
