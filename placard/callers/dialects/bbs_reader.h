// The reading that the BBS dialects share: text runs onto the caller's screen, CR and LF,
// ANSI-BBS escape sequences (which every package passes to the caller's terminal), the end of
// the file at a Ctrl-Z, and the dialect's own codes through a lead byte. A state machine, so a
// code or a sequence cut between two pieces of the file is read as if it were whole; cursor
// moves and repeat counts are clamped to the caller's 80 x 25 screen.
#pragma once

#include "placard/callers/dialects/dialect_reader.h"

#include <array>
#include <cstdint>
#include <string>

namespace placard::callers::dialects {

class BbsReader : public DialectReader {
public:
    // `width`: the columns the art was drawn for (SAUCE), at most the screen's 80.
    BbsReader(CallerScreen& screen, CallerEvents& events, ReaderNotes& notes, int width = 80);
    void feed(std::string_view bytes) final;
    void finish() final;

protected:
    // Makes `c` begin one of the dialect's codes: its bytes then go to codeBytes(). Of the
    // bytes from 0x20 up, one at most is a lead byte.
    void setLead(unsigned char c) {
        special_[c] = true;
        if (c >= 0x20) {
            lead_ = c;
        }
    }
    // The dialect's code that began with `lead`: takes bytes from [p, end) and returns where it
    // stopped; calls codeDone() once the code is over (the next byte is then read afresh).
    virtual void codeStart(unsigned char lead) = 0;
    virtual const char* codeBytes(const char* p, const char* end) = 0;
    // At the end of the file inside a code: what the dialect makes of the bytes it holds.
    virtual void codeCut() = 0;
    void codeDone() { inCode_ = false; }

    // Glyphs and the cursor, within the caller's screen.
    void text(std::string_view bytes);
    void home() { moveTo(0, 0); }
    void moveTo(long windowRow, long col);
    void moveBy(long rows, long cols);
    void eraseInLine(int how);
    void eraseInDisplay(int how);
    // The colour as the dialect's codes see it (before an SGR 7 swap).
    std::uint8_t attr() const { return plain_; }
    void setAttr(std::uint8_t a);
    ReaderNotes& notes() { return notes_; }
    using DialectReader::carriageReturn;
    using DialectReader::lineFeed;
    using DialectReader::newPage;
    using DialectReader::pause;

private:
    enum class Esc : std::uint8_t { None, Escape, Csi };
    static constexpr std::size_t kParams = 16;
    static constexpr long kParamMost = 99999; // larger counts mean the same on an 80 x 25 screen

    // The first special byte of [p, end), or `end`, found sixteen bytes at a time among the
    // control bytes and the lead byte; `plain` is made false when a control byte (a tab, a
    // control glyph) stands before it.
    const char* nextSpecial(const char* p, const char* end, bool& plain) const;
    // Text from the file, `plain` when it holds no control byte: each byte is then a glyph.
    void textRun(std::string_view bytes, bool plain);
    const char* escapeBytes(const char* p, const char* end);
    void beginParam();
    const char* knownColour(const char* p, const char* end);
    void sequence(char final);
    void sgr();
    void ignored(const std::string& what);
    void followTop();
    long param(std::size_t i, long otherwise) const {
        return i < count_ && given_[i] ? params_[i] : otherwise;
    }

    ReaderNotes& notes_;
    int width_;
    std::array<bool, 256> special_{};
    unsigned char lead_ = 0; // the lead byte from 0x20 up; 0 (a control byte) when none
    bool inCode_ = false;
    Esc esc_ = Esc::None;
    std::array<long, kParams> params_{};
    std::array<bool, kParams> given_{};
    std::size_t count_ = 0;
    char marker_ = 0;   // a private marker ("?", "=", ">", "<") or an intermediate byte
    long top_ = 0;      // the page row at the top of the caller's 25 rows
    long savedRow_ = 0; // ESC[s, as a row of the window
    int savedCol_ = 0;
    bool reverse_ = false;              // SGR 7: colours swapped when shown
    std::uint8_t plain_ = kDefaultAttr; // the colour before a swap
    // Colour sequences that begin with a reset, by their bytes (up to 15 and the "m").
    static constexpr std::size_t kKnownLength = 15;
    struct Known {
        std::uint64_t key[2];
        std::size_t length; // with the "m"; 0: no sequence known here
        std::uint8_t plain;
        bool reverse;
    };
    std::array<Known, 64> known_{};
};

} // namespace placard::callers::dialects
