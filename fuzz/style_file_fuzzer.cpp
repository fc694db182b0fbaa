// A style file as placard reads it: its frame count, its records, and a generation in it.
// Whatever the file holds, reading either succeeds or fails with a DOS error code.
#include "fuzz/fuzz_support.h"
#include "placard/engine/banner_footer.h"
#include "placard/engine/external_style.h"
#include "placard/engine/generation_driver.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"

namespace {

struct Context {
    fuzzing::ScratchDir dir;
    platform::DosFs fs{dir.path()};
    placard::GeneratorSettings settings = placard::defaultSettings();
    placard::EngineState state;

    Context() {
        settings.outputPath = "OUT.BBS";
        settings.linePause = "2";
        state.bannerLine =
            placard::prepareBannerLine(settings.bannerText, placard::BannerDecoration::External);
        state.footerLine = placard::prepareFooterLine(settings.footerText);
        dir.write("TEXT.TXT",
                  "First line\r\n\r\nA third line, longer than any frame leaves room for: "
                  "it is cut at the style's width.\r\n");
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Context ctx;
    ctx.dir.write("FUZZ.STY", fuzzing::asText(data, size));
    placard::LoadedStyle style;
    try {
        const int n = placard::readFrameCount(ctx.fs, "fuzz");
        if (n < 1 || n > 5) {
            std::abort();
        }
        style = placard::readLoadedStyle(ctx.fs, "FUZZ", n, ctx.settings);
        if (style.frameCount() != n) {
            std::abort();
        }
    } catch (const platform::DosError&) {
        return 0; // a short file: reported, nothing written
    }
    placard::GenerationRequest request;
    request.textPath = "TEXT.TXT";
    request.mode = size % 2 == 0 ? placard::GenerationMode::ReplaceBulletin
                                 : placard::GenerationMode::AddToBulletin;
    ctx.dir.remove("OUT.BBS");
    placard::renderExternalStyle(ctx.settings, ctx.state, ctx.fs, style, request);
    return 0;
}
