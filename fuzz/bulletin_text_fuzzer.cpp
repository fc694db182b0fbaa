// The bulletin text, as any editor may have left it, through a whole generation. The first
// byte picks the style (0 the external five-frame style, 1..14 the built-in ones), the second
// the mode and the page-pause interval; the rest is the text file.
#include "fuzz/fuzz_support.h"
#include "placard/engine/banner_footer.h"
#include "placard/engine/builtin_styles.h"
#include "placard/engine/external_style.h"
#include "placard/engine/generation_driver.h"
#include "placard/engine/title_frame.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"

#include <memory>

namespace {

std::string q(const std::string& record) {
    return "\"" + record + "\"\r\n";
}

// Five frames of plain characters, each record as wide as the format lays down.
std::string fiveFrames() {
    std::string f = "5\r\n";
    for (int k = 1; k <= 5; ++k) {
        const auto run = static_cast<std::size_t>(79 - 2 * k);
        const std::string top = "@1F@+" + std::string(run, '-') + "+";
        const std::string side = "@1F@|";
        f += q(top) + q(side) + q(side) + q(top);
        if (k == 1) {
            f += q("@0E@");
        }
    }
    return f;
}

struct Context {
    fuzzing::ScratchDir dir;
    platform::DosFs fs{dir.path()};
    placard::GeneratorSettings settings = placard::defaultSettings();
    placard::EngineState state;
    placard::LoadedStyle external;

    Context() {
        settings.outputPath = "OUT.BBS";
        settings.endPause = "Y";
        state.bannerLine =
            placard::prepareBannerLine(settings.bannerText, placard::BannerDecoration::BuiltIn);
        state.footerLine = placard::prepareFooterLine(settings.footerText);
        dir.write("FIVE.STY", fiveFrames());
        external =
            placard::readLoadedStyle(fs, "FIVE", placard::readFrameCount(fs, "FIVE"), settings);
        placard::centreBbsName(settings.bbsName);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Context ctx;
    if (size < 2) {
        return 0;
    }
    const int style = data[0] % (placard::kBuiltInStyles + 1);
    const bool adding = (data[1] & 0x80) != 0;
    ctx.settings.linePause = std::to_string(data[1] & 0x1F);
    ctx.dir.write("TEXT.TXT", fuzzing::asText(data + 2, size - 2));
    ctx.dir.remove("OUT.BBS");

    placard::GenerationRequest request;
    request.textPath = "TEXT.TXT";
    request.mode =
        adding ? placard::GenerationMode::AddToBulletin : placard::GenerationMode::ReplaceBulletin;
    if (!adding) {
        request.titleFrame = placard::titleFrameLines(1 + data[1] % 7, ctx.settings.bbsName);
    }
    if (style == 0) {
        placard::renderExternalStyle(ctx.settings, ctx.state, ctx.fs, ctx.external, request);
    } else {
        const auto writer = placard::makeBuiltInStyle(static_cast<placard::BuiltInStyle>(style),
                                                      ctx.settings, ctx.state);
        placard::generateBulletin(ctx.settings, ctx.state, ctx.fs, *writer, request);
    }
    return 0;
}
