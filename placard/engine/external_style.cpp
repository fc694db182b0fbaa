/*
 * Writes a bulletin inside nested frames whose pieces come from a style file. Frames are stored
 * outermost first, so every line is built by going inwards through the left pieces and back
 * outwards through the right ones. The text line's two halves are joined once in the constructor,
 * while top and bottom lines are assembled as they are written. Loading a style also changes the
 * caller's settings.
 */
#include "placard/engine/external_style.h"

#include "platform/dos_path.h"
#include "platform/input_file.h"

#include <stdexcept>
#include <utility>

namespace placard {

namespace {

constexpr std::string_view k00 = "@00@";

class ExternalStyleWriter final : public FrameStyleWriter {
public:
    explicit ExternalStyleWriter(LoadedStyle style) : style_(std::move(style)) {
        // writeTop and writeBottom use frames[0] without a test, so an empty list is refused here.
        if (style_.frames.empty()) {
            throw std::invalid_argument("an external style has at least one frame");
        }
        const std::size_t n = style_.frames.size();
        // Lefts are joined outermost first and rights innermost first. Two frames give L1 L2
        // colour before the text and R2 R1 @00@ after it.
        for (std::size_t i = 0; i < n; ++i) {
            textPrefix_ += style_.frames[i].left;
            textSuffix_ += style_.frames[n - 1 - i].right;
        }
        textPrefix_ += style_.textColour;
        textSuffix_ += k00;
    }

    std::size_t textWidth() const override { return externalTextWidth(style_.frameCount()); }
    std::string_view bannerEnd(GenerationMode /*mode*/) const override { return k00; }
    std::string_view footerEnd() const override { return k00; }

    void writeTop(LineSink& out, GenerationMode mode) override {
        std::string line = style_.frames[0].top + std::string(k00);
        out.line(line);
        for (std::size_t k = 2; k <= style_.frames.size(); ++k) {
            line.clear();
            around(line, k, style_.frames[k - 1].top);
            line += headerClosing(k, mode);
            out.line(line);
        }
    }

    TextFrame nextTextFrame(GenerationMode /*mode*/) override { return {textPrefix_, textSuffix_}; }
    bool framesAlike(GenerationMode /*mode*/) const override { return true; }

    void writeBottom(LineSink& out, GenerationMode /*mode*/) override {
        std::string line;
        // Innermost frame first, the reverse of writeTop. With one frame the loop is skipped and
        // only the outer line is written.
        for (std::size_t k = style_.frames.size(); k >= 2; --k) {
            line.clear();
            around(line, k, style_.frames[k - 1].bottom);
            line += k00;
            out.line(line);
        }
        line = style_.frames[0].bottom + std::string(k00);
        out.line(line);
    }

private:
    // L_1 ... L_(k-1), the piece, R_(k-1) ... R_1.
    void around(std::string& line, std::size_t k, const std::string& piece) const {
        // Appends to `line`, so callers clear it first. k counts from 1: for k = 3 this adds
        // frames[0] and frames[1].
        for (std::size_t i = 0; i + 1 < k; ++i) {
            line += style_.frames[i].left;
        }
        line += piece;
        // The index is unsigned, so the test comes before the decrement; counting down with i >= 0
        // would never end.
        for (std::size_t i = k - 1; i-- > 0;) {
            line += style_.frames[i].right;
        }
    }

    static std::string_view headerClosing(std::size_t k, GenerationMode mode) {
        if (k == 2) {
            return {};
        }
        if (k == 3 && mode == GenerationMode::ReplaceBulletin) {
            return {};
        }
        return k00;
    }

    LoadedStyle style_;
    std::string textPrefix_;
    std::string textSuffix_;
};

} // namespace

int readFrameCount(const platform::DosFs& fs, std::string_view styleName) {
    platform::InputFile in(fs, stylefile::styleFileName(styleName),
                           platform::InputFile::Kind::PlainFile);
    return stylefile::readFrameCountField(in);
}

LoadedStyle readLoadedStyle(const platform::DosFs& fs, std::string_view styleName, int frameCount,
                            GeneratorSettings& settings) {
    LoadedStyle style;
    {
        platform::InputFile in(fs, stylefile::styleFileName(styleName),
                               platform::InputFile::Kind::PlainFile);
        style = stylefile::readStyleRecords(in, frameCount);
    }
    // Done after the records are read, so an exception from the read leaves the settings as they
    // were. A built-in writer made later from these settings takes this colour too.
    settings.colourCode(ColourItem::Bulletin) = style.textColour;
    return style;
}

std::unique_ptr<FrameStyleWriter> makeExternalStyle(const LoadedStyle& style) {
    // The writer gets its own copy, so `style` need not outlive it.
    return std::make_unique<ExternalStyleWriter>(style);
}

void renderExternalStyle(const GeneratorSettings& settings, EngineState& state,
                         const platform::DosFs& fs, const LoadedStyle& style,
                         const GenerationRequest& request) {
    ExternalStyleWriter writer(style); // a copy: the records are a few hundred bytes
    generateBulletin(settings, state, fs, writer, request);
}

} // namespace placard
