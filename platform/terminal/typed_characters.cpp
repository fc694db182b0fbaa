/*
 * Carries a partial value, its length's minimum and the count of bytes due from one call to the
 * next.
 */
#include "platform/terminal/typed_characters.h"

namespace platform::terminal {

bool Utf8Decoder::continues(std::uint8_t byte) const {
    return need_ > 0 && (byte & 0xC0) == 0x80;
}

std::optional<char32_t> Utf8Decoder::feed(std::uint8_t byte) {
    if (continues(byte)) {
        // Each continuation byte adds six low bits: E2 82 AC grows 0x2, 0x82, 0x20AC.
        value_ = (value_ << 6) | (byte & 0x3F);
        if (--need_ > 0) {
            return std::nullopt;
        }
        const bool surrogate = value_ >= 0xD800 && value_ <= 0xDFFF;
        // need_ is already 0, so a refused form such as E0 80 80 (0, below 0x800) leaves nothing
        // pending.
        if (value_ < least_ || value_ > 0x10FFFF || surrogate) {
            return std::nullopt;
        }
        return value_;
    }
    need_ = 0; // whatever was under way is cut short
    if (byte < 0x80) {
        return static_cast<char32_t>(byte);
    }
    // C0 and C1 could only start overlong forms.
    if (byte >= 0xC2 && byte <= 0xDF) {
        value_ = byte & 0x1F;
        least_ = 0x80;
        need_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        value_ = byte & 0x0F;
        least_ = 0x800;
        need_ = 2;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        value_ = byte & 0x07;
        least_ = 0x10000;
        need_ = 3;
    }
    // 0x80..0xC1 and 0xF5..0xFF begin nothing.
    return std::nullopt;
}

} // namespace platform::terminal
