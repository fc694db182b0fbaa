/*
 * Drives whole generations through runGeneration in a temporary folder and checks what they ask,
 * in which order, and what they leave on disk. The hooks append to one event list, so questions
 * and progress form a single sequence. The title and progress entries also carry the text colour
 * of that moment, which shows whether an external style's records had been read by then. Settings,
 * state and events last across the runs of one test, so a test resets what its next run must not
 * inherit.
 */
#include "placard/engine/generation_run.h"
#include "placard/settings/settings_files.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "tests/placard/sysop_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace generation_run {
namespace {

using sysop_folder::kDisplay;
using sysop_folder::prepareFolder;
using testing_support::readFile;

using placard::GenerationMode;

// The hooks record what they were asked, with what the run had done by then.
struct RecordedRun : ::testing::Test {
    testing_support::TempDir dir;
    // Built from dir's path, so dir must stay declared above it: members are initialised in
    // declaration order.
    platform::DosFs fs{dir.path()};
    placard::GeneratorSettings s;
    placard::EngineState state;
    std::vector<std::string> events;
    std::optional<GenerationMode> mode = GenerationMode::ReplaceBulletin;

    RecordedRun() {
        prepareFolder(dir.path());
        placard::loadSettings(s, fs);
        placard::prepareBannerAndFooter(s, state, fs, placard::BannerDecoration::BuiltIn);
    }
    placard::GenerationHooks hooks() {
        placard::GenerationHooks h;
        // The hooks read the fixture when they are called, not when they are made, so setting mode
        // before a run is enough to change the answer.
        h.chooseMode = [this] {
            events.push_back("mode");
            return mode;
        };
        h.chooseTitleFrame = [this] {
            events.push_back("title, name " + std::to_string(s.bbsName.size()) + ", text " +
                             s.colourCode(placard::ColourItem::Bulletin));
            return 2;
        };
        h.openProgress = [this](GenerationMode m) {
            events.push_back(std::string(m == GenerationMode::ReplaceBulletin ? "new" : "update") +
                             ", text " + s.colourCode(placard::ColourItem::Bulletin));
        };
        h.closeProgress = [this] { events.push_back("close"); };
        return h;
    }
    bool run(const placard::GenerationStyle& style, const std::string& text = "TEXT\\BULL.TXT") {
        return placard::runGeneration(s, state, fs, style, text, nullptr, hooks());
    }
};

using V = std::vector<std::string>;

TEST_F(RecordedRun, TheQuestionsComeInTheOrderOfAGeneration) {
    EXPECT_TRUE(run(placard::BuiltInStyle::Single));
    EXPECT_EQ(events, (V{"mode", "title, name 45, text @0E@", "new, text @0E@", "close"}));

    // An external style's records are read before the title frame question of a new
    // bulletin (its text colour is then in place), and only after the progress opened for an
    // addition.
    events.clear();
    EXPECT_TRUE(run(placard::ExternalStyleName{"TWOFR"}));
    EXPECT_EQ(events, (V{"mode", "title, name 45, text @1E@", "new, text @1E@", "close"}));

    events.clear();
    // The run before left the style's @1E@ here; with @0E@ put back, the logged colour tells
    // whether the records were read before the progress opened.
    s.colourCode(placard::ColourItem::Bulletin) = "@0E@";
    mode = GenerationMode::AddToBulletin;
    EXPECT_TRUE(run(placard::ExternalStyleName{"TWOFR"}));
    EXPECT_EQ(events, (V{"mode", "update, text @0E@", "close"}));
}

TEST_F(RecordedRun, ACancelWritesNothingAndAMissingStyleAsksNothing) {
    mode = std::nullopt;
    EXPECT_FALSE(run(placard::BuiltInStyle::Block));
    EXPECT_FALSE(run(placard::ExternalStyleName{"TWOFR"}));
    // One entry for each run: without a mode, neither style gets as far as the title frame or the
    // progress.
    EXPECT_EQ(events, (V{"mode", "mode"}));
    EXPECT_EQ(readFile(dir / kDisplay), "last week's bulletin\r\n");

    events.clear();
    mode = GenerationMode::ReplaceBulletin;
    try {
        run(placard::ExternalStyleName{"NOSUCH"});
        ADD_FAILURE() << "no failure";
    } catch (const platform::DosError& e) {
        EXPECT_EQ(e.code(), 53);
    }
    // The missing style is found before the mode question, so no hook has run.
    EXPECT_TRUE(events.empty());
}

TEST_F(RecordedRun, AFailedGenerationLeavesTheProgressOpenAndTheOldBulletin) {
    for (GenerationMode m : {GenerationMode::ReplaceBulletin, GenerationMode::AddToBulletin}) {
        events.clear();
        mode = m;
        try {
            run(placard::BuiltInStyle::Block, "TEXT\\GONE.TXT");
            ADD_FAILURE() << "no failure";
        } catch (const platform::DosError& e) {
            EXPECT_EQ(e.code(), 53);
        }
        // The last entry is the progress opening, with no close after it.
        EXPECT_EQ(events.back().substr(0, 3), m == GenerationMode::ReplaceBulletin ? "new" : "upd");
        EXPECT_EQ(readFile(dir / kDisplay), "last week's bulletin\r\n");
    }
}

} // namespace
} // namespace generation_run
