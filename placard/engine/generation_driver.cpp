#include "placard/engine/generation_driver.h"

#include "placard/engine/banner_footer.h"
#include "placard/engine/text_fields.h"
#include "placard/engine/text_wrap.h"
#include "platform/input_file.h"
#include "platform/number_text.h"
#include "platform/output_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace placard {

namespace {

class FileSink final : public LineSink {
public:
    explicit FileSink(platform::OutputFile& f) : f_(f) {}
    void line(std::string_view bytes) override { f_.writeLine(bytes); }

private:
    platform::OutputFile& f_;
};

// Text lines framed into the file: each frame's whole line (its text blank) is made once, so a
// line costs one copy of it and one of the text. A style alternates two frames at most; one
// whose lines all have the same frame is asked for it once.
class FramedLines {
public:
    FramedLines(platform::OutputFile& file, FrameStyleWriter& style, GenerationMode mode)
        : file_(file), style_(style), mode_(mode), width_(style.textWidth()) {
        if (style.framesAlike(mode)) {
            alike_ = &blankFor(style.nextTextFrame(mode));
        }
    }

    void write(std::string_view text) {
        const Blank& b = alike_ != nullptr ? *alike_ : blankFor(style_.nextTextFrame(mode_));
        char* p = file_.extend(b.line.size());
        std::copy(b.line.begin(), b.line.end(), p);
        std::memcpy(p + b.textAt, text.data(), std::min(text.size(), width_));
    }
    // A line of `columns` columns whose codes make its bytes more: the blanks after it fill
    // the columns, not the bytes.
    void writeWide(std::string_view text, std::size_t columns) {
        const Blank& b = alike_ != nullptr ? *alike_ : blankFor(style_.nextTextFrame(mode_));
        const std::size_t blanks = width_ - std::min(columns, width_);
        char* p = file_.extend(b.line.size() - width_ + text.size() + blanks);
        p = std::copy(b.line.begin(), b.line.begin() + static_cast<std::ptrdiff_t>(b.textAt), p);
        p = std::copy(text.begin(), text.end(), p);
        p = std::fill_n(p, blanks, ' ');
        std::copy(b.line.begin() + static_cast<std::ptrdiff_t>(b.textAt + width_), b.line.end(), p);
    }

private:
    struct Blank {
        const char* prefix = nullptr; // the frame it was made for, by its pieces' addresses
        const char* suffix = nullptr;
        std::size_t textAt = 0;
        std::string line;
    };

    const Blank& blankFor(const TextFrame& frame) {
        for (const Blank& b : blanks_) {
            if (b.prefix == frame.prefix.data() && b.suffix == frame.suffix.data()) {
                return b;
            }
        }
        Blank& b = blanks_[next_];
        next_ = (next_ + 1) % blanks_.size();
        b.prefix = frame.prefix.data();
        b.suffix = frame.suffix.data();
        b.textAt = frame.prefix.size();
        b.line.assign(frame.prefix).append(width_, ' ').append(frame.suffix).append("\r\n");
        return b;
    }

    platform::OutputFile& file_;
    FrameStyleWriter& style_;
    GenerationMode mode_;
    std::size_t width_;
    std::array<Blank, 2> blanks_;
    std::size_t next_ = 0;
    const Blank* alike_ = nullptr;
};

// True when a line (without its end) holds a byte that the watch looks at: a control byte,
// '@', '|', '%' or one past ASCII.
bool holdsNotice(std::string_view s) {
    const char* end = s.data() + s.size();
    return platform::findUnprintable<'@', '|', '%'>(s.data(), end) != end;
}

std::string_view::const_iterator firstHigh(std::string_view s) {
    return s.begin() + (platform::findFirst<true>(s.data(), s.data() + s.size()) - s.data());
}

// How many lines end in `s` before `at`: CR LF, a lone LF or a lone CR.
long lineEndsBefore(std::string_view s, std::string_view::const_iterator at) {
    long ends = 0;
    for (auto p = s.begin(); p != at; ++p) {
        ends += *p == '\n' || (*p == '\r' && (p + 1 == s.end() || p[1] != '\n')) ? 1 : 0;
    }
    return ends;
}

// The most of a line that --wrap and the fields take: a longer line loses the rest, so that
// memory stays bounded.
constexpr std::size_t kWholeLine = 64 * 1024;

} // namespace

void fitTextInPlace(std::string& line, std::size_t width) {
    line.resize(width, ' ');
}

std::string fitText(std::string_view line, std::size_t width) {
    std::string s(line.substr(0, width));
    fitTextInPlace(s, width);
    return s;
}

std::optional<long long> pauseInterval(std::string_view linePause) {
    const double n = platform::leadingNumber(linePause);
    if (n < 1.0 || n != std::floor(n) || n > 1e15) {
        return std::nullopt;
    }
    return static_cast<long long>(n);
}

void generateBulletin(const GeneratorSettings& settings, EngineState& state,
                      const platform::DosFs& fs, FrameStyleWriter& style,
                      const GenerationRequest& request) {
    const bool adding = request.mode == GenerationMode::AddToBulletin;
    const std::string& cName = settings.colourCode(ColourItem::BbsName);
    const std::string& cBanner = settings.colourCode(ColourItem::Banner);
    const std::string& cFooter = settings.colourCode(ColourItem::Footer);

    state.displayUnchanged = false;
    platform::InputFile text(fs, request.textPath);
    platform::OutputFile display(fs, settings.outputPath,
                                 adding ? platform::OutputFile::Mode::Append
                                        : platform::OutputFile::Mode::Replace);
    FileSink sink(display);
    std::string line;
    line.reserve(512);

    if (adding) {
        sink.line("");
    } else {
        sink.line("@CLS@");
        if (request.titleFrame) {
            for (const std::string* t : {&request.titleFrame->top, &request.titleFrame->middle,
                                         &request.titleFrame->bottom}) {
                line.assign(cName).append(*t).append("@00@");
                sink.line(line);
            }
        }
    }
    line.assign(cBanner).append(state.bannerLine).append(style.bannerEnd(request.mode));
    sink.line(line);

    style.writeTop(sink, request.mode);
    style.beginText();
    // A pause comes before every n-th line; the counter is never 0 where it is compared, so 0
    // stands for no pauses.
    const long long every = pauseInterval(settings.linePause).value_or(0);
    const std::size_t width = style.textWidth();
    long long pauseCounter = 1;
    FramedLines framed(display, style, request.mode);
    const TextHandling& handling = request.handling;
    TextWatch* const watch = handling.watch;
    TextDecoder* const decoder = request.decoder;
    // Auto reads the text as it stands until its first byte past ASCII, where it decides.
    bool undecided = decoder != nullptr && decoder->onlyWhenUtf8();
    bool decoding = decoder != nullptr && !undecided;
    // Wrapped lines and fields take a line whole, one by one.
    const bool eachLine = handling.wrap || handling.fields != nullptr;
    long lineNumber = 0;
    // `atLine`: where the first byte past ASCII stands, for the word of it.
    const auto decide = [&](std::string_view current, bool cut, long atLine) {
        undecided = false;
        decoding = restIsUtf8(text, current, cut);
        if (decoding) {
            decoder->foundUtf8(atLine);
            if (watch != nullptr) {
                watch->readAsUtf8(atLine);
            }
        }
    };
    // Fields go in in the text's own encoding, so it is known before the first line.
    if (undecided && eachLine) {
        const std::string_view ahead = text.buffered();
        const auto high = firstHigh(ahead);
        decide({}, false, high != ahead.end() ? 1 + lineEndsBefore(ahead, high) : 0);
    }
    const auto pauseRule = [&] {
        if (pauseCounter == every) {
            sink.line("@PAUSE@");
            pauseCounter = 0;
        }
        ++pauseCounter;
    };
    // The lines that stand whole in the read buffer go in one run, without a call each, fitted
    // and framed straight into the file's buffer from where they were read: this runs once per
    // text line and copies each byte once. The scan for a line's end tells whether the watch
    // or auto's choice has to look at it: a line too long, or marked by a byte they look at.
    bool deciding = false; // a line past ASCII stops the run for auto's choice
    const auto frameWhole = [&](std::string_view raw, bool marked) {
        if (marked || raw.size() > width) [[unlikely]] {
            if (marked && undecided && firstHigh(raw) != raw.end()) {
                deciding = true;
                return false;
            }
            if (watch != nullptr) {
                watch->line(lineNumber + 1, raw, raw.size());
            }
        }
        ++lineNumber;
        if (pauseCounter == every) {
            sink.line("@PAUSE@");
            pauseCounter = 0;
        }
        framed.write(raw);
        ++pauseCounter;
        return true;
    };
    // The pause rule written out here as in frameWhole: through pauseRule it costs a load more
    // for each line.
    const auto framePlain = [&](std::string_view raw) {
        if (pauseCounter == every) {
            sink.line("@PAUSE@");
            pauseCounter = 0;
        }
        framed.write(raw);
        ++pauseCounter;
    };

    std::string filled;
    std::string decoded;
    std::vector<WrappedLine> pieces;
    // One line of any other kind: fields filled, watched, decoded, then wrapped or fitted.
    const auto frameLine = [&](std::string_view raw, std::uint64_t length) {
        std::string_view bytes = raw;
        if (handling.fields != nullptr && TextFields::mayHold(raw)) {
            handling.fields->fill(raw, filled, decoding, "line " + std::to_string(lineNumber));
            length = length - raw.size() + filled.size();
            bytes = filled;
        }
        if (watch != nullptr && (length > width || holdsNotice(bytes))) {
            watch->line(lineNumber, bytes, length);
        }
        if (decoding) {
            decoded.assign(bytes);
            decoder->decode(decoded, lineNumber, handling.wrap ? kWholeLine : width);
            bytes = decoded;
        }
        if (!handling.wrap) {
            pauseRule();
            framed.write(bytes);
            return;
        }
        wrapLine(bytes, width, pieces);
        for (const WrappedLine& piece : pieces) {
            pauseRule();
            framed.writeWide(piece.text, piece.columns);
        }
    };

    std::string_view raw;
    std::string spare;
    // Only what the width shows is read of a line: a line of gigabytes costs no memory. A line
    // that may turn out UTF-8 or is to be watched keeps what its decoding or warnings need.
    const std::size_t wide = decoder != nullptr ? decoder->bytesFor(width + 64) : width + 64;
    const std::size_t keep = eachLine                                 ? kWholeLine
                             : decoder != nullptr || watch != nullptr ? wide
                                                                      : width;
    for (;;) {
        if (!decoding && !eachLine) {
            if (undecided || watch != nullptr) {
                text.takeMarkedLines<'@', '|', '%'>(frameWhole);
                if (deciding) {
                    deciding = false;
                    decide({}, false, lineNumber + 1);
                    continue;
                }
            } else {
                text.takeBufferedLines(keep, framePlain);
            }
        }
        if (!text.nextLineView(raw, spare, keep)) {
            break;
        }
        ++lineNumber;
        const std::uint64_t length = text.lastLineLength();
        if (undecided && firstHigh(raw) != raw.end()) {
            // The look-ahead may move a pipe's buffer under the line.
            if (raw.data() != spare.data()) {
                spare.assign(raw);
                raw = spare;
            }
            decide(raw, length > raw.size(), lineNumber);
        }
        frameLine(raw, length);
    }
    style.writeBottom(sink, request.mode);

    // The closing: footer line, final pause, both files closed.
    if (hasFooter(state.footerLine)) {
        line.assign(cFooter).append(state.footerLine).append(style.footerEnd());
        sink.line(line);
    }
    if (settings.endPause != "N") {
        sink.line("@PAUSE@");
    }
    display.commit();
    state.displayUnchanged = display.unchanged();
}

} // namespace placard
