// The five settings files, read at start-up and again by the screens. The input is split at
// each "\x1E\x1F" into PLACARD.CFG, PCSTYLE.CFG, PCEDITOR.CFG, PLACARD.CFN and PCCOLOR.SET; a
// file with no part of its own is missing, which is created with its defaults.
#include "fuzz/fuzz_support.h"
#include "placard/settings/settings_files.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"

#include <array>

namespace {

struct Context {
    fuzzing::ScratchDir dir;
    platform::DosFs fs{dir.path()};
};

template <typename F> void expectingDosErrors(F&& f) {
    try {
        f();
    } catch (const platform::DosError&) {
        // A short or unreadable file is a reported failure, not a fault.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Context ctx;
    std::string_view rest = fuzzing::asText(data, size);
    bool more = true;
    for (const placard::SettingsFile f : placard::kAllSettingsFiles) {
        const char* name = placard::fileName(f);
        if (!more) {
            ctx.dir.remove(name);
            continue;
        }
        const std::size_t cut = rest.find("\x1E\x1F");
        ctx.dir.write(name, rest.substr(0, cut));
        more = cut != std::string_view::npos;
        rest = more ? rest.substr(cut + 2) : std::string_view();
    }

    placard::GeneratorSettings s;
    expectingDosErrors([&] { placard::loadSettings(s, ctx.fs); });
    for (const bool replaceEmpty : {false, true}) {
        expectingDosErrors([&] { placard::readStyleList(s, ctx.fs, replaceEmpty); });
    }
    expectingDosErrors([&] { placard::readBannerFooter(s, ctx.fs); });
    expectingDosErrors([&] { (void)placard::readEditorField(ctx.fs); });
    return 0;
}
