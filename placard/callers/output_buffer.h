// Output made in a buffer of its own and sent on to a ByteSink in writes of 256 KiB or more: a
// converter asks for room once per run or replacement and writes into it directly, so a byte
// costs no call and no size check of its own.
#pragma once

#include "placard/callers/byte_sink.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace placard::callers {

class OutputBuffer {
public:
    static constexpr std::size_t kSendAt = 1 << 18; // what is gathered goes on from this size
    // The most room() may be asked for at once: a block read in and a little more.
    static constexpr std::size_t kMostRoom = kSendAt + 64;

    explicit OutputBuffer(ByteSink& out)
        : out_(out), buf_(std::make_unique_for_overwrite<char[]>(kSendAt + kMostRoom)) {}

    // Room for `n` (at most kMostRoom) bytes; give the end of what was written to commit().
    char* room([[maybe_unused]] std::size_t n) {
        assert(n <= kMostRoom);
        return buf_.get() + used_;
    }
    void commit(const char* end) {
        used_ = static_cast<std::size_t>(end - buf_.get());
        if (used_ >= kSendAt) {
            send();
        }
    }
    void append(std::string_view bytes) {
        if (bytes.size() > kMostRoom) {
            send();
            out_.write(bytes);
            sent_ += bytes.size();
            return;
        }
        char* p = room(bytes.size());
        std::memcpy(p, bytes.data(), bytes.size());
        commit(p + bytes.size());
    }
    // Sends what is gathered.
    void send() {
        if (used_ > 0) {
            out_.write(std::string_view(buf_.get(), used_));
            sent_ += used_;
            used_ = 0;
        }
    }
    // Every byte given so far, sent or not.
    std::uint64_t total() const { return sent_ + used_; }

private:
    ByteSink& out_;
    std::unique_ptr<char[]> buf_; // not zeroed first: every byte sent is written before
    std::size_t used_ = 0;        // below kSendAt between calls
    std::uint64_t sent_ = 0;
};

} // namespace placard::callers
