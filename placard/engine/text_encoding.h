// How a bulletin text's bytes are read: as code page 437 as they stand, as UTF-8 converted to
// it, or as whichever of the two the text turns out to be.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class InputFile;
}

namespace placard {

enum class TextEncoding { Cp437, Utf8, Auto };

// A character of a line that code page 437 cannot hold (or a byte that is not UTF-8).
struct Unmapped {
    std::size_t column = 0; // 1-based, in characters of the decoded line
    char32_t character = 0; // the character; for a byte that is not UTF-8, the byte
    bool invalidByte = false;
};

// The CP437 form of a UTF-8 line: every character with a CP437 form becomes its byte, every
// other one "?"; a byte-order mark at the very start is dropped.
std::string utf8ToCp437(std::string_view utf8, std::vector<Unmapped>& unmapped, bool firstLine);

// True when the bytes hold at least one multi-byte UTF-8 character (or a byte-order mark) and
// every byte from 128 up belongs to a well-formed UTF-8 character.
bool looksLikeUtf8(std::string_view bytes);

// Whether bytes handed over piece by piece are well-formed UTF-8; a character may be split
// between two pieces.
class Utf8Validator {
public:
    // False once a byte belongs to no well-formed character (and from then on).
    bool feed(std::string_view bytes);
    bool multiByte() const { return multiByte_; }
    // A character begun and not yet ended.
    bool pending() const { return need_ > 0; }
    void dropPending() { need_ = 0; }

private:
    bool bad_ = false;
    bool multiByte_ = false;
    int need_ = 0; // continuation bytes still wanted
    unsigned char lo_ = 0x80;
    unsigned char hi_ = 0xBF;
};

// The choice of TextEncoding::Auto, made at the text's first byte past ASCII (the bytes before
// it read alike either way): UTF-8 when that byte and every one after it, to the end of the
// text, belong to well-formed UTF-8 characters. `current` is a line already read that holds
// the byte (`cut`: read only in part); then the text is looked at from its read position on,
// a plain file to its end, a pipe as far as its read buffer reaches (InputFile::lookAhead).
bool restIsUtf8(platform::InputFile& text, std::string_view current = {}, bool cut = false);

// Turns a text line as read into the bytes to fit (for texts not saved in code page 437).
class TextDecoder {
public:
    virtual ~TextDecoder() = default;
    // The most bytes that `columns` decoded characters can take: no more of a line is read.
    virtual std::size_t bytesFor(std::size_t columns) const = 0;
    // Decodes `line` in place, keeping at most its first `columns` characters.
    virtual void decode(std::string& line, long lineNumber, std::size_t columns) = 0;
    // True for TextEncoding::Auto: the decoder is used only once the text has turned out to be
    // UTF-8 (restIsUtf8), and foundUtf8 is told so first, with the number of the line of its
    // first byte past ASCII (0 when that lies beyond what was looked at line by line).
    virtual bool onlyWhenUtf8() const { return false; }
    virtual void foundUtf8(long /*line*/) {}
};

// A UTF-8 text read as CP437: what has no CP437 form becomes "?" and goes to report(), which
// says nothing here (the screens have no place for it).
class Utf8Decoder : public TextDecoder {
public:
    explicit Utf8Decoder(TextEncoding encoding = TextEncoding::Utf8)
        : automatic_(encoding == TextEncoding::Auto) {}
    // A character takes up to 4 bytes, and the first line may begin with a byte-order mark.
    std::size_t bytesFor(std::size_t columns) const override { return 4 * columns + 3; }
    void decode(std::string& line, long lineNumber, std::size_t columns) override;
    bool onlyWhenUtf8() const override { return automatic_; }

protected:
    // The characters of line `lineNumber` that became "?", within the columns kept.
    virtual void report(long /*lineNumber*/, const std::vector<Unmapped>& /*unmapped*/) {}

private:
    bool automatic_;
    std::vector<Unmapped> unmapped_;
};

} // namespace placard
