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
// line costs one copy of it and one of the text. A style alternates two frames at most.
class FramedLines {
public:
    FramedLines(platform::OutputFile& file, std::size_t width) : file_(file), width_(width) {}

    void write(const TextFrame& frame, std::string_view text) {
        const Blank& b = blankFor(frame);
        char* p = file_.extend(b.line.size());
        std::copy(b.line.begin(), b.line.end(), p);
        std::memcpy(p + frame.prefix.size(), text.data(), std::min(text.size(), width_));
    }

private:
    struct Blank {
        const char* prefix = nullptr; // the frame it was made for, by its pieces' addresses
        const char* suffix = nullptr;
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
        b.line.assign(frame.prefix).append(width_, ' ').append(frame.suffix).append("\r\n");
        return b;
    }

    platform::OutputFile& file_;
    std::size_t width_;
    std::array<Blank, 2> blanks_;
    std::size_t next_ = 0;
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
    const std::optional<long long> n = pauseInterval(settings.linePause);
    const std::size_t width = style.textWidth();
    long long pauseCounter = 1;
    long lineNumber = 0;
    std::string_view raw;
    std::string spare;
    FramedLines framed(display, width);
    // Only what the width shows is read of a line: a line of gigabytes costs no memory.
    const std::size_t keep = request.decoder != nullptr ? request.decoder->bytesFor(width) : width;
    while (text.nextLineView(raw, spare, keep)) {
        ++lineNumber;
        if (request.decoder != nullptr) {
            if (raw.data() != spare.data()) {
                spare.assign(raw);
            }
            request.decoder->decode(spare, lineNumber, width);
            raw = spare;
        }
        if (n && pauseCounter == *n) {
            sink.line("@PAUSE@");
            pauseCounter = 0;
        }
        // The line is fitted and framed straight into the file's buffer from where it was read:
        // this loop runs once per text line and copies each byte once.
        framed.write(style.nextTextFrame(request.mode), raw);
        ++pauseCounter;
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
