#include "placard/engine/generation_driver.h"

#include "placard/engine/banner_footer.h"
#include "platform/input_file.h"
#include "platform/number_text.h"
#include "platform/output_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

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
    // The line is fitted and framed straight into the file's buffer from where it was read:
    // this runs once per text line and copies each byte once.
    const auto frame = [&](std::string_view raw) {
        if (pauseCounter == every) {
            sink.line("@PAUSE@");
            pauseCounter = 0;
        }
        framed.write(raw);
        ++pauseCounter;
    };
    long lineNumber = 0;
    std::string_view raw;
    std::string spare;
    // Only what the width shows is read of a line: a line of gigabytes costs no memory.
    const std::size_t keep = request.decoder != nullptr ? request.decoder->bytesFor(width) : width;
    for (;;) {
        // The lines that stand whole in the read buffer go in one run, without a call each;
        // a decoded text takes them one by one, numbered for its warnings.
        if (request.decoder == nullptr) {
            text.takeBufferedLines(keep, frame);
        }
        if (!text.nextLineView(raw, spare, keep)) {
            break;
        }
        ++lineNumber;
        if (request.decoder != nullptr) {
            if (raw.data() != spare.data()) {
                spare.assign(raw);
            }
            request.decoder->decode(spare, lineNumber, width);
            raw = spare;
        }
        frame(raw);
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
}

} // namespace placard
