/*
 * Carries one bulletin generation from the caller's choices to the finished display file, for
 * built-in and external styles alike. The banner and footer lines are prepared first and left in
 * the engine state, where the later run picks them up. The run then asks its questions through
 * optional hooks, fills one request and hands it to the drawing code between the progress hooks.
 * Settings and state are shared and changed along the way, so the order of the steps matters.
 */
#include "placard/engine/generation_run.h"

#include "placard/engine/external_style.h"
#include "placard/engine/title_frame.h"
#include "placard/settings/settings_files.h"

namespace placard {

// Call this before runGeneration, with the decoration that suits the style's kind. `change` runs
// between the reading and the preparing, so its edits to the texts reach the lines; run earlier,
// they could be overwritten by the reading.
void prepareBannerAndFooter(GeneratorSettings& settings, EngineState& state,
                            const platform::DosFs& fs, BannerDecoration decoration,
                            const std::function<void()>& change) {
    readBannerFooter(settings, fs);
    if (change) {
        change();
    }
    state.bannerLine = prepareBannerLine(settings.bannerText, decoration);
    state.footerLine = prepareFooterLine(settings.footerText);
}

namespace {

// Without a hook the bulletin is replaced. An empty answer from the hook means the user backed
// out, and the run ends before the text or display file is opened.
std::optional<GenerationMode> askMode(const GenerationHooks& hooks) {
    if (!hooks.chooseMode) {
        return GenerationMode::ReplaceBulletin;
    }
    return hooks.chooseMode();
}

// Without a hook, kind 1 is used. `bbsName` goes into the frame's lines as it stands, so it must
// already be centred.
std::optional<TitleFrame> askTitleFrame(const GenerationHooks& hooks, const std::string& bbsName) {
    const int kind = hooks.chooseTitleFrame ? hooks.chooseTitleFrame() : 1;
    return titleFrameLines(kind, bbsName);
}

// Opens the progress window and closes it again once the display file is complete; a failure
// leaves it to the caller's error handling.
template <class Write>
void withProgress(const GenerationHooks& hooks, GenerationMode mode, Write&& write) {
    if (hooks.openProgress) {
        hooks.openProgress(mode);
    }
    write();
    if (hooks.closeProgress) {
        hooks.closeProgress();
    }
}

bool runBuiltIn(GeneratorSettings& s, EngineState& state, const platform::DosFs& fs,
                BuiltInStyle style, GenerationRequest& request, const GenerationHooks& hooks) {
    const std::optional<GenerationMode> mode = askMode(hooks);
    if (!mode) {
        return false;
    }
    request.mode = *mode;
    if (*mode == GenerationMode::ReplaceBulletin) {
        centreBbsName(s.bbsName);
        request.titleFrame = askTitleFrame(hooks, s.bbsName);
    }
    withProgress(hooks, *mode, [&] {
        // The writer takes its colours from the settings when it is made, so it is made after the
        // questions, just before use.
        const std::unique_ptr<FrameStyleWriter> writer = makeBuiltInStyle(style, s, state);
        generateBulletin(s, state, fs, *writer, request);
    });
    return true;
}

// The frame count first (a missing style file stops everything before a question), the
// records before the text and display files are opened.
bool runExternal(GeneratorSettings& s, EngineState& state, const platform::DosFs& fs,
                 const std::string& name, GenerationRequest& request,
                 const GenerationHooks& hooks) {
    const int frames = readFrameCount(fs, name);
    const std::optional<GenerationMode> mode = askMode(hooks);
    if (!mode) {
        return false;
    }
    request.mode = *mode;
    if (*mode == GenerationMode::ReplaceBulletin) {
        centreBbsName(s.bbsName);
        // Loading also puts the style's text colour into `s`, so it must come before rendering
        // with the same settings. Here it precedes the title question, so a file with too few
        // records fails before the user is asked and before progress opens.
        const LoadedStyle style = readLoadedStyle(fs, name, frames, s);
        request.titleFrame = askTitleFrame(hooks, s.bbsName);
        withProgress(hooks, *mode, [&] { renderExternalStyle(s, state, fs, style, request); });
    } else {
        // An added bulletin has no title question, so the records are read with the progress
        // window already open.
        withProgress(hooks, *mode, [&] {
            const LoadedStyle style = readLoadedStyle(fs, name, frames, s);
            renderExternalStyle(s, state, fs, style, request);
        });
    }
    return true;
}

} // namespace

// Returns true once the display file is complete and false when the mode question was declined;
// failures leave as exceptions. The decoder and the pointers in `handling` are only borrowed and
// must outlive the call.
bool runGeneration(GeneratorSettings& settings, EngineState& state, const platform::DosFs& fs,
                   const GenerationStyle& style, const std::string& textPath, TextDecoder* decoder,
                   const GenerationHooks& hooks, const TextHandling& handling) {
    GenerationRequest request;
    request.textPath = textPath;
    request.decoder = decoder;
    request.handling = handling;
    if (const auto* external = std::get_if<ExternalStyleName>(&style)) {
        return runExternal(settings, state, fs, external->name, request, hooks);
    }
    return runBuiltIn(settings, state, fs, std::get<BuiltInStyle>(style), request, hooks);
}

} // namespace placard
