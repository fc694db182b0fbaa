#include "placard/callers/dialects/pcboard.h"

#include "platform/byte_scan.h"

#include "platform/colour_code.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace placard::callers::dialects {

namespace {

constexpr std::string_view kCls = "@CLS@";
constexpr std::string_view kPause = "@PAUSE@";

bool hexDigit(char c) {
    return platform::colourDigitValue(static_cast<char>(c >= 'a' && c <= 'f' ? c - 32 : c)) >= 0;
}

int hexValue(char c) {
    return platform::colourDigitValue(static_cast<char>(c >= 'a' && c <= 'f' ? c - 32 : c));
}

} // namespace

PcboardReader::PcboardReader(CallerScreen& screen, CallerEvents& events, ReaderNotes& notes)
    : BbsReader(screen, events, notes) {
    setLead('@');
}

const char* PcboardReader::nextStop(const char* p, const char* end) const {
    return platform::findFirstOf<'\x1b', '\r', '\n', '\x1a', '@'>(p, end);
}

void PcboardReader::codeStart(unsigned char) {
    held_.assign(1, '@');
}

const char* PcboardReader::codeBytes(const char* p, const char* end) {
    if (held_.size() == 1 && end - p >= 3 && p[0] == 'X' && hexDigit(p[1]) && hexDigit(p[2])) {
        // A colour code whole in the piece, the bulk of such a file's codes.
        colour(static_cast<std::uint8_t>(hexValue(p[1]) * 16 + hexValue(p[2])));
        codeDone();
        return p + 3;
    }
    while (p < end) {
        const char c = *p;
        held_ += c;
        const std::string_view h = held_;
        if (h.size() >= 2 && h[1] == 'X') {
            if (h.size() == 2 || (h.size() == 3 && hexDigit(c))) {
                ++p;
                continue;
            }
            if (h.size() == 4 && hexDigit(c)) {
                colour(static_cast<std::uint8_t>(hexValue(h[2]) * 16 + hexValue(h[3])));
                codeDone();
                return p + 1;
            }
        } else if (kCls.starts_with(h) || kPause.starts_with(h)) {
            ++p;
            if (h == kCls) {
                codeDone();
                newPage();
                return p;
            }
            if (h == kPause) {
                codeDone();
                pause();
                return p;
            }
            continue;
        }
        // Not a code: the "@" is text, and the bytes after it are read again.
        held_.pop_back();
        notACode();
        return p;
    }
    return p;
}

void PcboardReader::colour(std::uint8_t a) {
    if (a == 0x00) {
        saved_ = attr();
    } else if (a == 0xFF) {
        setAttr(saved_);
    } else {
        setAttr(a);
    }
}

void PcboardReader::notACode() {
    codeDone();
    text("@");
    std::array<char, 8> rest{};
    const std::size_t n = std::min(rest.size(), held_.size()) - 1;
    std::copy_n(held_.begin() + 1, n, rest.begin());
    held_.clear();
    feed(std::string_view(rest.data(), n));
}

void PcboardReader::codeCut() {
    // Bytes cut off by the end of the file are shown as they stand.
    const std::string h = held_;
    held_.clear();
    text(h);
}

} // namespace placard::callers::dialects
