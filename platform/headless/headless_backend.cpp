/*
 * Turns a key script into a queue of key codes and plays them back to a program that polls or
 * waits for input, while keeping the last picture presented so that it can be read back. Scripts
 * are parsed whole and then queued; each read takes from the front of the queue, and wait marks
 * are used up there without ever being returned as keys. Screen readers work on the copy made by
 * the latest present, with rows and columns counted from 1. Pauses do not sleep: they are noted
 * and move the clock on.
 */
#include "platform/headless/headless_backend.h"

#include "platform/cp437.h"
#include "platform/scan_codes.h"

#include <array>
#include <charconv>
#include <stdexcept>
#include <utility>

namespace platform {

namespace {

struct NamedKey {
    std::string_view name;
    int key;
};

constexpr std::array kNamedKeys{
    NamedKey{"Enter", kKeyEnter},
    NamedKey{"Esc", kKeyEsc},
    NamedKey{"Tab", kKeyTab},
    NamedKey{"Bksp", kKeyBackspace},
    NamedKey{"ShiftTab", extendedKey(scan::ShiftTab)},
    NamedKey{"Up", extendedKey(scan::Up)},
    NamedKey{"Down", extendedKey(scan::Down)},
    NamedKey{"Left", extendedKey(scan::Left)},
    NamedKey{"Right", extendedKey(scan::Right)},
    NamedKey{"Home", extendedKey(scan::Home)},
    NamedKey{"End", extendedKey(scan::End)},
    NamedKey{"PgUp", extendedKey(scan::PgUp)},
    NamedKey{"PgDn", extendedKey(scan::PgDn)},
    NamedKey{"Ins", extendedKey(scan::Ins)},
    NamedKey{"Del", extendedKey(scan::Del)},
    NamedKey{"CtrlLeft", extendedKey(scan::CtrlLeft)},
    NamedKey{"CtrlRight", extendedKey(scan::CtrlRight)},
    NamedKey{"CtrlHome", extendedKey(scan::CtrlHome)},
    NamedKey{"CtrlEnd", extendedKey(scan::CtrlEnd)},
    NamedKey{"CtrlPgUp", extendedKey(scan::CtrlPgUp)},
    NamedKey{"CtrlPgDn", extendedKey(scan::CtrlPgDn)},
    NamedKey{"F11", extendedKey(scan::F11)},
    NamedKey{"F12", extendedKey(scan::F12)},
    NamedKey{"wait", kWaitMark},
    NamedKey{"Paste", kPasteBegin},
    NamedKey{"PasteEnd", kPasteEnd},
    NamedKey{"NotCp437", kNotInCodePage},
};

// A read that can never be answered ends the run; so do this many fruitless polls in a row
// once the script is used up (a program polling in a loop would spin for ever).
constexpr int kIdlePollLimit = 10000;

// True only when the whole text is one decimal number that fits an int: "12x" fails although its
// digits parse. A minus sign is accepted, so callers check the range themselves.
bool parseNumber(std::string_view text, int& out) {
    if (text.empty()) {
        return false;
    }
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && ptr == text.data() + text.size();
}

// Names match exactly, including case, and the table is tried first. That is how F11 and F12 are
// found, since the F rule below stops at 10. A bare number is a key code, so {13} gives 13 and not
// the characters 1 and 3.
int keyByName(std::string_view name) {
    for (const NamedKey& k : kNamedKeys) {
        if (k.name == name) {
            return k.key;
        }
    }
    int n = 0;
    if (name.size() >= 2 && name[0] == 'F' && parseNumber(name.substr(1), n) && n >= 1 && n <= 10) {
        return extendedKey(scan::function(n));
    }
    // Alt+letter as the PC delivers it.
    if (name.size() == 5 && name.substr(0, 4) == "Alt+" && name[4] >= 'A' && name[4] <= 'Z') {
        return extendedKey(scan::kAltLetters[static_cast<std::size_t>(name[4] - 'A')]);
    }
    if (name.substr(0, 4) == "ext:" && parseNumber(name.substr(4), n) && n >= 0 && n <= 255) {
        return kExtendedKey + n;
    }
    if (parseNumber(name, n) && n >= 0 && n <= 255) {
        return n;
    }
    if (name == "{") {
        return '{';
    }
    throw std::invalid_argument("unknown key in script: {" + std::string(name) + "}");
}

} // namespace

std::vector<int> parseKeyScript(std::string_view script) {
    std::vector<int> keys;
    std::size_t i = 0;
    while (i < script.size()) {
        const char c = script[i];
        if (c != '{') {
            // Without the unsigned cast, byte 0xFE would become -2 where char is signed and be
            // taken for kWaitMark.
            keys.push_back(static_cast<unsigned char>(c));
            ++i;
            continue;
        }
        // "{{}" names the brace itself, so the closing brace is searched after it.
        const std::size_t close = script.find('}', i + 2);
        if (close == std::string_view::npos) {
            throw std::invalid_argument("unclosed key name in script: " +
                                        std::string(script.substr(i)));
        }
        std::string_view name = script.substr(i + 1, close - i - 1);
        int times = 1;
        // For {Right*3} the star is at 5, so times becomes 3 and the name is cut to Right. A count
        // of 0 adds no key, though the name must still be known; a negative one must be refused
        // before the cast to size_t below.
        if (const std::size_t star = name.find('*'); star != std::string_view::npos) {
            if (!parseNumber(name.substr(star + 1), times) || times < 0) {
                throw std::invalid_argument("bad repeat count in script: {" + std::string(name) +
                                            "}");
            }
            name = name.substr(0, star);
        }
        const int key = keyByName(name);
        keys.insert(keys.end(), static_cast<std::size_t>(times), key);
        i = close + 1;
    }
    return keys;
}

void HeadlessBackend::type(std::string_view script) {
    // The script is parsed before the first push, so a bad name throws with the queue unchanged.
    for (const int k : parseKeyScript(script)) {
        keys_.push_back(k);
    }
}

std::string HeadlessBackend::bytes(int row, int col, int width) const {
    std::string out;
    // The caller keeps col + width - 1 within kScreenCols; cells lie row after row, so a column
    // past the edge would land in the next row.
    for (int c = col; c < col + width; ++c) {
        out.push_back(static_cast<char>(at(row, c).ch));
    }
    return out;
}

std::string HeadlessBackend::text(int row, int col, int width) const {
    return cp437ToUtf8(bytes(row, col, width));
}

std::vector<std::uint8_t> HeadlessBackend::attrs(int row, int col, int width) const {
    std::vector<std::uint8_t> out;
    for (int c = col; c < col + width; ++c) {
        out.push_back(at(row, c).attr);
    }
    return out;
}

std::string HeadlessBackend::screenText() const {
    std::string out;
    for (int r = 1; r <= kScreenRows; ++r) {
        out += text(r);
        if (r < kScreenRows) {
            out += '\n';
        }
    }
    return out;
}

std::vector<std::string> HeadlessBackend::region(int row, int col, int rows, int width) const {
    std::vector<std::string> lines;
    for (int r = row; r < row + rows; ++r) {
        lines.push_back(text(r, col, width));
    }
    return lines;
}

HeadlessBackend::Place HeadlessBackend::find(std::string_view wanted) const {
    for (int r = 1; r <= kScreenRows; ++r) {
        // Searched as CP437 bytes, one per cell, so offset 0 is column 1; in UTF-8 a glyph can
        // take several bytes and the offset would not be a column.
        const std::size_t at = bytes(r).find(wanted);
        // An empty string is found at offset 0 of any row, so it is ruled out here and gives {0,
        // 0}.
        if (at != std::string::npos && !wanted.empty()) {
            return {r, static_cast<int>(at) + 1};
        }
    }
    return {};
}

void HeadlessBackend::present(const CellGrid& cells, const CursorState& cursor) {
    cells_ = cells;
    cursor_ = cursor;
    ++presents_;
    if (keepFrames) {
        frames_.push_back(cells);
    }
}

int HeadlessBackend::readKey(int timeoutMs) {
    // With {wait}{wait}a, two polls get kNoKey and the third gets a, while a waiting read
    // (negative timeout) drops both marks and returns a at once.
    while (!keys_.empty() && keys_.front() == kWaitMark) {
        keys_.pop_front();
        if (timeoutMs >= 0) {
            return kNoKey; // the typist has not got this far yet
        }
    }
    if (keys_.empty()) {
        // A waiting read throws without being counted. Polls return kNoKey 10000 times, and the
        // next one throws.
        if (timeoutMs < 0 || ++idlePolls_ > kIdlePollLimit) {
            throw InputClosed();
        }
        return kNoKey;
    }
    // Only a delivered key resets the count, so the limit applies to polls in a row.
    idlePolls_ = 0;
    const int key = keys_.front();
    keys_.pop_front();
    return key;
}

void HeadlessBackend::pause(int ms) {
    pauses_.push_back(ms);
    // Milliseconds to seconds: pause(250) adds 0.25, which integer division would lose.
    clock_ += ms / 1000.0;
}

} // namespace platform
