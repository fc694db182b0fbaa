// A display file handed to a converter's loop a block at a time, each block with the bytes that
// follow it at hand, so that a code beginning near its end is read whole. The file is read in
// large blocks whatever the block size, which a loop picks from the room its output may take.
#pragma once

#include "placard/callers/display_reader.h"
#include "placard/callers/display_scanner.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace placard::callers {

class BlockReader {
public:
    // A byte is decided once this many bytes from it are at hand.
    static constexpr std::size_t kLookahead = scan_detail::kLookahead;
    // Bytes past the end of what is at hand that a loop may read, never use; at the end of the
    // file they are zero, so they begin no code.
    static constexpr std::size_t kSlack = 16;
    // The most bytes asked of the source at once.
    static constexpr std::size_t kRead = 1 << 20;

    // Blocks of at most `most` bytes (1 to kRead).
    BlockReader(ByteSource& source, std::size_t most)
        : source_(source), most_(most),
          buf_(std::make_unique_for_overwrite<char[]>(kRead + kLookahead + kSlack)) {
        assert(most_ > 0 && most_ <= kRead);
    }

    // Moves on past the `used` bytes of the last block (at most size() of them) and makes the
    // next one; false once the whole file is used.
    bool next(std::size_t used) {
        assert(used <= size());
        begin_ += used;
        const std::size_t left = end_ - begin_;
        if (!atEnd_ && left < most_ + kLookahead) {
            std::memmove(buf_.get(), buf_.get() + begin_, left);
            begin_ = 0;
            end_ = left;
            const std::size_t n = source_.read(buf_.get() + end_, kRead + kLookahead - end_);
            atEnd_ = n == 0;
            end_ += n;
            std::memset(buf_.get() + end_, 0, kSlack);
        }
        const std::size_t at = end_ - begin_;
        // Short of the end, the last bytes wait for what follows them.
        ready_ = atEnd_ ? at : (at > kLookahead ? at - kLookahead : 0);
        ready_ = ready_ < most_ ? ready_ : most_;
        return !(atEnd_ && at == 0);
    }

    // The block: bytes [0, ready()) are to be decided now; those up to size() follow them, for
    // a code that begins before ready() to be read whole, and kSlack more may be read. A
    // converter may change the block's bytes in place.
    char* data() { return buf_.get() + begin_; }
    std::size_t ready() const { return ready_; }
    std::size_t size() const { return end_ - begin_; }

private:
    ByteSource& source_;
    std::size_t most_;
    std::unique_ptr<char[]> buf_; // not zeroed first: every byte read is written before
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::size_t ready_ = 0;
    bool atEnd_ = false;
};

// The line end of a line that held nothing but a clear or a pause, which a converted file leaves
// out (the BBS shows no row for such a line): skipped where it stands, and what of it the block
// did not hold skipped at the start of the next.
class DroppedLineEnd {
public:
    // The length of the line end at `s` within the block: CR LF, CR, LF, or none.
    static std::size_t at(const char* s, const char* have) {
        if (s < have && *s == '\r') {
            return s + 1 < have && s[1] == '\n' ? 2 : 1;
        }
        return s < have && *s == '\n' ? 1 : 0;
    }
    // Skips the `end` bytes of the line end at `s`, remembering what of it may begin the next
    // block: all of it when the block ends at `s`, the LF when it ends after a CR.
    template <typename Byte> Byte* skip(Byte* s, std::size_t end, const char* have) {
        owed_ = s == have ? Owed::LineEnd
                          : (end == 1 && *s == '\r' && s + 1 == have ? Owed::Lf : Owed::None);
        return s + end;
    }
    bool owed() const { return owed_ != Owed::None; }
    // At the start `s` of a block of some bytes: skips the part of the line end still owed.
    template <typename Byte> Byte* skipOwed(Byte* s, const char* have) {
        const bool lineEnd = owed_ == Owed::LineEnd;
        owed_ = Owed::None;
        if (lineEnd && *s == '\r') {
            ++s;
            owed_ = s == have ? Owed::Lf : Owed::None;
        }
        if (s < have && *s == '\n') {
            ++s;
        }
        return s;
    }

private:
    enum class Owed : std::uint8_t { None, LineEnd, Lf } owed_ = Owed::None;
};

} // namespace placard::callers
