// The one place where placard's failures land, and what each leads to:
//
//   platform::DosError (any code)     the red error window with the code's message, only Esc
//                                     closes it, then the restart point
//   std::bad_alloc                    the same, as code 7 (OUT OF MEMORY!!!)
//   SettingsFileMissing (a DosError   the file is created with its defaults, no window; then
//     53 raised opening a settings    the restart point (start-up's own loading recreates it
//     file after start-up loading)    itself and goes on)
//   platform::InputClosed             not handled here: the key input has ended (the headless
//                                     script, a closed terminal), so the program ends
//   anything else (std::logic_error,  not handled here: a fault of the program, not a DOS
//     toolkit::WindowStackFull, ...)  error; it ends the program with its message, the
//                                     terminal restored
//
// A restart empties the window stack and keeps the in-memory settings as they are.
#pragma once

#include "placard/settings/settings_files.h"

#include <new>
#include <optional>

namespace placard::shell {

struct ShellContext;

struct Failure {
    int code = 0;
    std::optional<SettingsFile> missingFile; // a settings file to recreate
};

// Runs `step`; returns the failure the handler deals with, or nothing when the step ended
// normally. Everything not in the table above passes through.
template <typename Step> std::optional<Failure> catchFailure(Step&& step) {
    try {
        step();
        return std::nullopt;
    } catch (const SettingsFileMissing& e) {
        return Failure{e.code(), e.file()};
    } catch (const platform::DosError& e) {
        return Failure{e.code(), std::nullopt};
    } catch (const std::bad_alloc&) {
        return Failure{platform::code::OutOfMemory, std::nullopt};
    }
}

// Handles one failure: recreates the missing settings file, or shows the error window until
// Esc. The windows of the failed operation are discarded. A failure of its own (a file that
// cannot be recreated) is thrown for the next round of the restart loop.
void reportError(ShellContext& ctx, const Failure& failure);

} // namespace placard::shell
