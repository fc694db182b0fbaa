#include "placard/callers/dialects/ansi_bbs.h"

#include "placard/callers/block_reader.h"
#include "placard/callers/caller_screen.h"
#include "placard/callers/code_translator.h"
#include "placard/callers/colour_mapping.h"
#include "placard/callers/display_codes.h"
#include "placard/callers/display_scanner.h"
#include "placard/callers/glyph_table.h"
#include "placard/callers/output_buffer.h"
#include "platform/byte_scan.h"
#include "platform/cp437.h"

#include <algorithm>
#include <cassert>
#include <optional>
#include <string>

namespace placard::callers::dialects {

namespace {

void putField(std::string& out, std::string_view value, std::size_t size, char fill) {
    std::string f(value.substr(0, size));
    f.resize(size, fill);
    out += f;
}

void putLe16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void putLe32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

// Splits .ANS data into pages, one for each screen the display file clears to (what the png
// export draws). Colour codes are collected and sent as one SGR before the next visible byte or
// line end, so a run of codes costs one sequence and a line ends in the colour the display file
// gave it, as writeAnsData writes them.
class AnsPages final : public DisplaySink {
public:
    explicit AnsPages(const std::function<void(std::string&)>& page)
        : page_(page), buf_(pageBytes_) {}

    void text(std::string_view bytes) override {
        syncColour();
        buf_.append(bytes);
        content_ = true;
    }
    void colour(std::uint8_t attr, std::string_view) override { wanted_ = attr; }
    void clearScreen(std::string_view) override {
        buf_.send();
        if (content_) {
            page_(pageBytes_.bytes());
            ++pages_;
        }
        pageBytes_.bytes().clear();
        content_ = false;
        sent_ = kNone;
    }
    void pause(std::string_view) override {} // no pause in the format
    void lineEnd(std::string_view, bool codeOnly) override {
        if (codeOnly) {
            return;
        }
        syncColour();
        char* p = buf_.room(2);
        p[0] = '\r';
        p[1] = '\n';
        buf_.commit(p + 2);
        content_ = true;
    }

    void finish() {
        buf_.send();
        if (content_ || pages_ == 0) {
            page_(pageBytes_.bytes());
        }
    }

private:
    // A page gathered whole.
    class PageBytes final : public ByteSink {
    public:
        void write(std::string_view bytes) override { bytes_.append(bytes); }
        std::string& bytes() { return bytes_; }

    private:
        std::string bytes_;
    };
    static constexpr int kNone = -1;

    void syncColour() {
        if (sent_ != wanted_) {
            char* p = buf_.room(SequenceTable::kMax);
            buf_.commit(sgr_.put(p, wanted_));
            sent_ = wanted_;
        }
    }

    const std::function<void(std::string&)>& page_;
    PageBytes pageBytes_;
    OutputBuffer buf_;
    // Each attribute's whole sequence, made once.
    const SequenceTable sgr_{[](unsigned char a) { return "\x1b[" + ansSgrParameters(a) + "m"; }};
    std::uint8_t wanted_ = kDefaultAttr;
    int sent_ = kNone;
    bool content_ = false;
    unsigned long pages_ = 0;
};

// .ANS data as AnsPages makes it, read and written in one loop: text runs copied straight
// from the read buffer, a colour code only noted, and the wanted colour's sequence written
// before the next visible byte or line end. Returns the lines written.
unsigned long writeAnsData(ByteSource& display, OutputBuffer& buf) {
    constexpr int kNone = -1;
    constexpr std::string_view kClear = "\x1b[0m\x1b[2J\x1b[H";
    const SequenceTable sgr([](unsigned char a) { return "\x1b[" + ansSgrParameters(a) + "m"; });
    int wanted = kDefaultAttr;
    int sent = kNone;
    unsigned long lines = 0;
    // The line so far is empty, or a single clear or pause code (whose line end is dropped):
    // kept as the places these end at, so that a colour code or text, the bulk of a file,
    // costs nothing for them.
    bool atLineStart = true;
    bool atOneCode = false;
    // The most bytes one byte read can become: a clear, five bytes, gives its own eleven and
    // the sixteen of the next colour's sequence; a block read in gets its room at once. The
    // slack holds a sequence owed from the last block and what a put() or a run's copy writes
    // past the end.
    constexpr std::size_t kGrow = 6;
    constexpr std::size_t kSlack = 3 * SequenceTable::kMax + platform::kWideCopyOverrun;
    constexpr std::size_t kMost =
        (OutputBuffer::kMostRoom - kSlack) / kGrow - BlockReader::kLookahead;
    constexpr std::size_t kRoom = kGrow * (kMost + BlockReader::kLookahead) + kSlack;
    // The wanted colour's sequence when another was sent: always sixteen bytes stored, of
    // which only the owed ones count.
    const auto putColour = [&](char* p) {
        p = sgr.putIf(p, static_cast<unsigned char>(wanted), sent != wanted);
        sent = wanted;
        return p;
    };
    BlockReader in(display, kMost);
    std::size_t used = 0;
    while (in.next(used)) {
        const char* const data = in.data();
        const char* s = data;
        const char* const ready = data + in.ready();
        const char* lineStart = atLineStart ? s : nullptr;
        const char* oneCodeEnd = atOneCode ? s : nullptr;
        char* p = buf.room(kRoom);
        [[maybe_unused]] const char* const start = p;
        while (s < ready) {
            auto c = static_cast<unsigned char>(*s);
            if (c >= 0x20 && c != '@') {
                // Text, to the next byte that may end it: a code's "@" or a control byte.
                p = putColour(p);
                if (s[1] == '@') {
                    // A glyph on its own before a code (a frame's side) costs no run's copy.
                    *p++ = *s++;
                } else {
                    const char* const end = platform::copyUntilWide<true, '@'>(s, ready, p);
                    p += end - s;
                    s = end;
                }
                if (s == ready) {
                    break;
                }
                c = static_cast<unsigned char>(*s);
            }
            if (c == '@') {
                if (const int attr = colourAt(s); attr >= 0) {
                    wanted = attr;
                    s += 4;
                    continue;
                }
                const std::optional<Token> t = codeAt(std::string_view(s, data + in.size() - s));
                if (!t) {
                    // An "@" that begins no code is text.
                    p = putColour(p);
                    *p++ = '@';
                    ++s;
                    continue;
                }
                if (t->kind == TokenKind::ClearScreen) {
                    p = std::copy(kClear.begin(), kClear.end(), p);
                    sent = kNone;
                }
                if (s == lineStart) {
                    oneCodeEnd = s + t->text.size();
                }
                s += t->text.size();
                continue;
            }
            if (c == '\r' || c == '\n') {
                if (s != oneCodeEnd) {
                    p = putColour(p);
                    *p++ = '\r';
                    *p++ = '\n';
                    ++lines;
                }
                // The byte after the block's is there to read (zero at the end of the file).
                s += c == '\r' && s[1] == '\n' ? 2 : 1;
                lineStart = s;
                continue;
            }
            if (c == '\x1A') {
                buf.commit(p);
                if (sent != kNone) {
                    buf.append("\x1b[0m");
                }
                return lines;
            }
            // A control byte that is text (a tab) goes on its own.
            p = putColour(p);
            *p++ = static_cast<char>(c);
            ++s;
        }
        assert(static_cast<std::size_t>(p - start) + SequenceTable::kMax <= kRoom);
        buf.commit(p);
        used = static_cast<std::size_t>(s - data);
        atLineStart = s == lineStart;
        atOneCode = s == oneCodeEnd;
    }
    if (sent != kNone) {
        buf.append("\x1b[0m");
    }
    return lines;
}

} // namespace

std::string sauceRecord(const SauceInfo& info) {
    std::string r;
    r.reserve(128);
    r += "SAUCE00";
    putField(r, info.title, 35, ' ');
    putField(r, info.author, 20, ' ');
    putField(r, info.group, 20, ' ');
    putField(r, info.date, 8, ' ');
    putLe32(r, info.fileSize);
    r.push_back(1); // data type: character
    r.push_back(1); // file type: ANSi
    putLe16(r, info.width);
    putLe16(r, info.lines);
    putLe16(r, 0);
    putLe16(r, 0);
    r.push_back(0);                   // no comment block
    r.push_back(info.ice ? 1 : 0);    // flags: iCE colours; spacing, aspect: none given
    putField(r, "IBM VGA", 22, '\0'); // font name
    return r;
}

void exportAns(ByteSource& display, const AnsOptions& options, ByteSink& out) {
    OutputBuffer buf(out);
    if (options.ice) {
        // Blink bit as bright background, for the terminals that take the request.
        buf.append("\x1b[?33h");
    }
    const unsigned long lines = writeAnsData(display, buf);
    buf.send();
    SauceInfo sauce;
    sauce.title = options.title;
    sauce.author = options.author;
    sauce.date = options.date;
    // The field holds 32 bits; a larger file gives the most it can say.
    sauce.fileSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(buf.total(), 0xFFFFFFFF));
    sauce.lines = lines > 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(lines);
    sauce.ice = options.ice;
    out.write("\x1A");
    out.write(sauceRecord(sauce));
}

void ansPages(ByteSource& display, const std::function<void(std::string& page)>& each) {
    AnsPages pages(each);
    readDisplayWith(display, pages);
    pages.finish();
}

namespace {

std::uint32_t le32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    }
    return v;
}

std::uint16_t le16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}

std::string field(std::string_view b, std::size_t at, std::size_t size) {
    std::string s(b.substr(at, size));
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) {
        s.pop_back();
    }
    return s;
}

// The .ANS bytes as UTF-8: escape sequences and line ends pass as they are, every other byte is
// its CP437 glyph; the Ctrl-Z and the SAUCE record after it are left out.
class Utf8Glyphs final : public ByteSink {
public:
    explicit Utf8Glyphs(ByteSink& out) : out_(out) {}
    void write(std::string_view bytes) override {
        for (const char ch : bytes) {
            const auto c = static_cast<unsigned char>(ch);
            if (done_) {
                return;
            }
            if (inSequence_) {
                buf_ += ch;
                // The final byte of ESC [ ... ends it; ESC and another byte is two bytes long.
                if (++sequenceLength_ == 2) {
                    inSequence_ = c == '[';
                } else if (c >= 0x40 && c <= 0x7E) {
                    inSequence_ = false;
                }
            } else if (c == 0x1B) {
                buf_ += ch;
                inSequence_ = true;
                sequenceLength_ = 1;
            } else if (c == 0x1A) {
                done_ = true;
            } else if (c == '\r' || c == '\n' || c == '\t') {
                buf_ += ch;
            } else {
                platform::appendUtf8(buf_, platform::kCp437ToUnicode[c]);
            }
        }
        if (buf_.size() >= (1U << 16)) {
            flush();
        }
    }
    void flush() {
        out_.write(buf_);
        buf_.clear();
    }

private:
    ByteSink& out_;
    std::string buf_;
    bool inSequence_ = false;
    std::size_t sequenceLength_ = 0;
    bool done_ = false;
};

} // namespace

std::optional<SauceFound> findSauce(std::string_view tail, std::uint64_t fileSize) {
    if (tail.size() != 128 || fileSize < 128 || !tail.starts_with("SAUCE00")) {
        return std::nullopt;
    }
    SauceFound f;
    f.info.title = field(tail, 7, 35);
    f.info.author = field(tail, 42, 20);
    f.info.group = field(tail, 62, 20);
    f.info.date = field(tail, 82, 8);
    f.info.fileSize = le32(tail, 90);
    f.info.width = le16(tail, 96);
    f.info.lines = le16(tail, 98);
    const auto comments = static_cast<unsigned char>(tail[104]);
    f.info.ice = (static_cast<unsigned char>(tail[105]) & 1) != 0;
    const std::uint64_t commentBytes = comments == 0 ? 0 : 5 + 64ULL * comments;
    std::uint64_t art = fileSize - 128;
    if (commentBytes <= art) {
        art -= commentBytes;
    } else {
        f.trusted = false;
    }
    // A record that says the art is larger than the file has lies in it.
    if (f.info.fileSize > art) {
        f.trusted = false;
    }
    f.artBytes = art;
    return f;
}

void exportUtf8Ans(ByteSource& display, const AnsOptions& options, ByteSink& out) {
    Utf8Glyphs glyphs(out);
    exportAns(display, options, glyphs);
    glyphs.flush();
}

} // namespace placard::callers::dialects
