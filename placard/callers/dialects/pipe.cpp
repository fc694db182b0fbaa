#include "placard/callers/dialects/pipe.h"

#include "platform/byte_scan.h"

#include "placard/callers/code_translator.h"
#include "placard/callers/colour_mapping.h"
#include "platform/pc_colours.h"

#include <array>
#include <cctype>

namespace placard::callers::dialects {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A character that with another makes a two-character code of the packages.
bool isCodeChar(char c) {
    return isDigit(c) || (c >= 'A' && c <= 'Z') || c == '#' || c == '[';
}

} // namespace

std::optional<PipeFlavour> pipeFlavourNamed(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, PipeFlavour>, 5> kNames = {{
        {"mystic", PipeFlavour::Mystic},
        {"renegade", PipeFlavour::Renegade},
        {"enigma", PipeFlavour::Enigma},
        {"xrm", PipeFlavour::Xrm},
        {"wwiv", PipeFlavour::Wwiv},
    }};
    for (const auto& [n, f] : kNames) {
        if (n == name) {
            return f;
        }
    }
    return std::nullopt;
}

PipeCodes pipeCodes(PipeFlavour flavour) {
    switch (flavour) {
    case PipeFlavour::Mystic:
        return {"|CL", "|PA", "|PI", false, false};
    case PipeFlavour::Renegade:
        return {"|CL", "|PA", "", true, false};
    case PipeFlavour::Enigma:
        // |CL is the system's load there, and art pauses by no code of its own.
        return {"", "", "||", true, true};
    case PipeFlavour::Xrm:
        // |24 is a reset there, and there is no pause code.
        return {"|CS", "", "", false, true};
    case PipeFlavour::Wwiv:
        // A form feed clears; the pause is one of the "|@" macros.
        return {"\x0C", "|@!", "", false, false};
    }
    return {"|CL", "|PA", "|PI", false, false};
}

PipeReader::PipeReader(CallerScreen& screen, CallerEvents& events, ReaderNotes& notes,
                       PipeFlavour flavour)
    : BbsReader(screen, events, notes), flavour_(flavour), codes_(pipeCodes(flavour)) {
    setLead('|');
    // What |00 to |23 keep of the colour and put in, as the flavour's package reads them.
    for (int n = 0; n < 24; ++n) {
        ColourOp& op = colours_[static_cast<std::size_t>(n)];
        if (n < 16) {
            op.add = static_cast<std::uint8_t>(n);
            if (codes_.darkResets && n < 8) {
                op.keep = 0x00; // a reset, then the colour
            } else if (flavour_ == PipeFlavour::Mystic && n < 8) {
                op.keep = 0x70;
            } else {
                op.keep = 0xF0;
            }
        } else {
            op.keep = flavour_ == PipeFlavour::Renegade ? 0x0F : 0x8F;
            op.add = static_cast<std::uint8_t>((n - 16) << 4);
        }
    }
    if (codes_.clear == "\x0C") {
        setLead('\x0C');
    }
}

void PipeReader::codeStart(unsigned char lead) {
    if (lead == '\x0C') {
        codeDone();
        newPage();
        return;
    }
    held_[0] = '|';
    heldSize_ = 1;
}

const char* PipeReader::codeBytes(const char* p, const char* end) {
    if (heldSize_ == 1 && end - p >= 2 && isDigit(p[0]) && isDigit(p[1]) &&
        (p[0] - '0') * 10 + (p[1] - '0') < 24) {
        // A colour code whole in the piece, the bulk of such a file's codes.
        codeDone();
        colour((p[0] - '0') * 10 + (p[1] - '0'));
        return p + 2;
    }
    return heldBytes(p, end);
}

const char* PipeReader::heldBytes(const char* p, const char* end) {
    while (p < end && heldSize_ < 3) {
        const char c = *p;
        if (heldSize_ == 1 && c == '|' && codes_.bar == "||") {
            codeDone();
            text("|");
            return p + 1;
        }
        if (heldSize_ == 1 && c == '@' && flavour_ == PipeFlavour::Wwiv) {
            // "|@" and one character: a macro, the pause among them.
            held_[heldSize_++] = c;
            ++p;
            if (p == end) {
                return p;
            }
            held_[heldSize_++] = *p;
            codeDone();
            code();
            return p + 1;
        }
        if (heldSize_ == 2 && held_[1] == '@') {
            held_[heldSize_++] = c;
            codeDone();
            code();
            return p + 1;
        }
        if (!isCodeChar(c)) {
            codeDone();
            text(held());
            return p;
        }
        held_[heldSize_++] = c;
        ++p;
    }
    if (heldSize_ == 3) {
        codeDone();
        code();
    }
    return p;
}

void PipeReader::codeCut() {
    text(held());
}

void PipeReader::colour(int n) {
    const ColourOp op = colours_[static_cast<std::size_t>(n)];
    setAttr(static_cast<std::uint8_t>((attr() & op.keep) | op.add));
}

void PipeReader::code() {
    const std::string_view h = held();
    const std::uint8_t a = attr();
    if (isDigit(h[1]) && isDigit(h[2])) {
        const int n = (h[1] - '0') * 10 + (h[2] - '0');
        if (n < 24) {
            colour(n);
        } else if (n < 32 && codes_.blinkBackgrounds) {
            setAttr(static_cast<std::uint8_t>((a & 0x0F) | ((n - 16) << 4)));
        } else if (n == 24 && flavour_ == PipeFlavour::Xrm) {
            setAttr(kDefaultAttr);
        } else if (flavour_ == PipeFlavour::Xrm) {
            text("   "); // a code it does not know becomes three blanks there
        } else if (n < 32) {
            notes().once("pipe 24",
                         "pipe codes |24 to |31 are not read by this package: shown as nothing");
        } else {
            text(h);
        }
        return;
    }
    // XRM clears at |DS as at |CS.
    if (h == codes_.clear || (flavour_ == PipeFlavour::Xrm && h == "|DS")) {
        newPage();
    } else if (h == codes_.pause) {
        pause();
    } else if (h == codes_.bar) {
        text("|");
    } else if (flavour_ == PipeFlavour::Xrm && h == "|CR") {
        carriageReturn();
        lineFeed();
    } else if (flavour_ == PipeFlavour::Xrm) {
        text("   ");
    } else {
        notes().once(std::string("pipe ") + std::string(h),
                     std::string(h) +
                         " (a value the BBS fills in, or a code of its own) is shown as nothing");
    }
}

namespace {

class PipeWriter final : public DisplaySink {
public:
    PipeWriter(const PipeOptions& options, ByteSink& out)
        : options_(options), codes_(pipeCodes(options.flavour)), out_(out) {
        for (std::size_t a = 0; a < colours_.size(); ++a) {
            const auto attr = static_cast<std::uint8_t>(a);
            colours_[a] = codes_.blinkBackgrounds && platform::attrBlink(attr)
                              ? pipeNumber(platform::attrForeground(attr)) +
                                    pipeNumber(24 + platform::attrBackground(attr))
                              : pipeColourCode(attr);
        }
    }

    void text(std::string_view bytes) override {
        if (held_.empty() && bytes.find('|') == std::string_view::npos) {
            // Most of a file's text: no "|" in it to look at.
            put(bytes);
            column_ += bytes.size();
            return;
        }
        std::string joined;
        if (!held_.empty()) {
            joined = held_ + std::string(bytes);
            held_.clear();
            bytes = joined;
        }
        std::size_t from = 0;
        for (std::size_t i = bytes.find('|'); i != std::string_view::npos;
             i = bytes.find('|', from)) {
            if (codes_.bar != "||" && i + 2 >= bytes.size()) {
                // What follows it decides: the next text, or a code or line end (both safe).
                put(bytes.substr(from, i - from));
                column_ += i - from;
                held_ = std::string(bytes.substr(i));
                return;
            }
            put(bytes.substr(from, i - from));
            column_ += i - from;
            bar(bytes.substr(i + 1, 2), codes_.bar == "||");
            from = i + 1;
        }
        put(bytes.substr(from));
        column_ += bytes.size() - from;
    }
    void colour(std::uint8_t attr, std::string_view code) override {
        flushHeld();
        const bool blink = platform::attrBlink(attr);
        if (options_.flavour == PipeFlavour::Enigma && platform::attrForeground(attr) >= 8 &&
            !blink && blinking_) {
            put("|00"); // the bright codes leave a blink on there; a dark one resets it
        }
        put(colours_[attr]);
        blinking_ = blink && codes_.blinkBackgrounds;
        column_ += code.size();
    }
    void clearScreen(std::string_view code) override {
        flushHeld();
        put(codes_.clear.empty() ? std::string_view("\x1b[2J\x1b[H") : codes_.clear);
        column_ += code.size();
    }
    void pause(std::string_view code) override {
        flushHeld();
        if (codes_.pause.empty()) {
            if (!pauseWarned_ && options_.warn) {
                options_.warn({line_, column_ + 1, "@PAUSE@", true});
            }
            pauseWarned_ = true;
        } else {
            put(codes_.pause);
        }
        column_ += code.size();
    }
    void lineEnd(std::string_view ending, bool codeOnly) override {
        flushHeld();
        // A line that held only a clear or a pause is no row on the BBS: its code stays,
        // its line end would be a row there.
        if (!codeOnly) {
            put(ending);
        }
        ++line_;
        column_ = 0;
    }
    void finish() {
        flushHeld();
        out_.write(buf_);
        buf_.clear();
    }

private:
    static std::string pipeNumber(int n) {
        return std::string{'|', static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
    }

    // A "|" of the text, before `next`: written so that the package shows it as a "|".
    void bar(std::string_view next, bool always) {
        const bool code =
            always || (next.size() == 2 && isCodeChar(next[0]) && isCodeChar(next[1]));
        if (code && !codes_.bar.empty()) {
            put(codes_.bar);
        } else {
            if (code && options_.warn) {
                options_.warn({line_, column_ + 1, "|" + std::string(next)});
            }
            put("|");
        }
        ++column_;
    }
    void flushHeld() {
        if (held_.empty()) {
            return;
        }
        // Before a code or a line end: the "|" and its byte begin no code there.
        const std::string h = held_;
        held_.clear();
        put(h);
        column_ += h.size();
    }
    void put(std::string_view b) {
        buf_.append(b);
        if (buf_.size() >= (1U << 16)) {
            out_.write(buf_);
            buf_.clear();
        }
    }

    const PipeOptions& options_;
    PipeCodes codes_;
    std::array<std::string, 256> colours_; // each attribute's codes in the flavour
    ByteSink& out_;
    std::string buf_;
    std::string held_;
    unsigned long line_ = 1;
    unsigned long column_ = 0;
    bool blinking_ = false;
    bool pauseWarned_ = false;
};

} // namespace

namespace {

// Mystic's codes for the display file's block loop: its pipe codes, "|CL" and "|PA", and every
// "|" of the text as "|PI", which Mystic shows as a "|" wherever it stands.
struct MysticCodes {
    MysticCodes() {
        for (std::size_t a = 0; a < colours.size(); ++a) {
            const std::string c = pipeColourCode(static_cast<std::uint8_t>(a));
            std::copy_n(c.begin(), colours[a].size(), colours[a].begin());
        }
    }
    std::array<std::array<char, 6>, 256> colours{};
    // "|15|23" from a colour code's four bytes, "|PI" from one.
    const std::size_t grow = 3;
    const std::size_t most = 6;
    const std::string_view clear = "|CL";
    const std::string_view pause = "|PA";
    const std::string_view escaped = "|PI";
    char* colour(char* p, std::uint8_t attr) const {
        return std::copy_n(colours[attr].begin(), colours[attr].size(), p);
    }
};

} // namespace

void exportPipe(ByteSource& display, const PipeOptions& options, ByteSink& out) {
    if (options.flavour == PipeFlavour::Mystic) {
        // Nothing to warn of: a bar has its literal form, clear and pause their codes.
        MysticCodes codes;
        translateCodes<'|'>(display, out, codes);
        return;
    }
    PipeWriter w(options, out);
    readDisplay(display, w);
    w.finish();
}

} // namespace placard::callers::dialects
