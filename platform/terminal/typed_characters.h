// Typed bytes into characters, one byte at a time as the terminal sends them: UTF-8 decoded
// as far as it is well formed. A byte that cannot begin or continue a character (a Latin-1
// letter, an 8-bit Meta key, line noise) makes no character and holds up none after it.
#pragma once

#include <cstdint>
#include <optional>

namespace platform::terminal {

class Utf8Decoder {
public:
    // The character this byte completes; none while one is under way, or when the bytes so
    // far make none (they are dropped). A byte that cannot continue the character under way
    // drops that one and is taken afresh.
    std::optional<char32_t> feed(std::uint8_t byte);
    // A character has begun and waits for its continuation bytes.
    bool pending() const { return need_ > 0; }
    // Whether `byte` would continue the character under way.
    bool continues(std::uint8_t byte) const;
    void reset() { need_ = 0; }

private:
    char32_t value_ = 0;
    char32_t least_ = 0; // the smallest value its length may carry: shorter forms are refused
    int need_ = 0;       // continuation bytes still to come
};

} // namespace platform::terminal
