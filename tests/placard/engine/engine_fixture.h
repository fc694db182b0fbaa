// A generation in a private directory: settings as a test sets them, a text file, and the
// display file's lines.
#pragma once

#include "placard/engine/banner_footer.h"
#include "placard/engine/builtin_styles.h"
#include "placard/engine/generation_driver.h"
#include "placard/engine/title_frame.h"
#include "platform/dos_path.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace engine_test {

// fs is built from dir, so dir has to be declared first: members are initialised in declaration
// order.
struct Generation : ::testing::Test {
    testing_support::TempDir dir;
    platform::DosFs fs{dir.path()};
    placard::GeneratorSettings settings = placard::defaultSettings();
    placard::EngineState state;

    void SetUp() override {
        settings.outputPath = "OUT.BBS";
        // Pauses and footer start switched off, so a test sees such lines only after asking for
        // them.
        settings.linePause = "0";
        settings.endPause = "N";
        settings.footerText = "";
    }

    void text(const std::string& bytes) { testing_support::writeFile(dir / "TEXT.TXT", bytes); }

    // Banner and footer are prepared again on every call, while state otherwise carries over, so
    // alternation can run on between calls. Errors pass through to the test.
    std::vector<std::string> run(placard::BuiltInStyle style, placard::GenerationMode mode,
                                 int titleKind = placard::kNoTitleFrame) {
        state.bannerLine =
            placard::prepareBannerLine(settings.bannerText, placard::BannerDecoration::BuiltIn);
        state.footerLine = placard::prepareFooterLine(settings.footerText);
        placard::GenerationRequest r;
        r.mode = mode;
        r.textPath = "TEXT.TXT";
        if (mode == placard::GenerationMode::ReplaceBulletin) {
            // The name is centred in place before the title lines are built from it, so
            // settings.bbsName stays changed after the call.
            placard::centreBbsName(settings.bbsName);
            r.titleFrame = placard::titleFrameLines(titleKind, settings.bbsName);
        }
        auto writer = placard::makeBuiltInStyle(style, settings, state);
        placard::generateBulletin(settings, state, fs, *writer, r);
        // Returns the whole file, including lines that stood there before an addition.
        return testing_support::crlfLines(output());
    }

    std::string output() const { return testing_support::readFile(dir / "OUT.BBS"); }
};

} // namespace engine_test
