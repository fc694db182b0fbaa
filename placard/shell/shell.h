// placard's full-screen program: its one context and the run from start-up to the quit
// confirmation, with the restart loop the error handler sends every failure back to.
#pragma once

#include "placard/engine/generation_types.h"
#include "placard/settings/generator_settings.h"
#include "placard/shell/text_file_chooser.h"
#include "platform/child_program.h"
#include "platform/dos_path.h"
#include "toolkit/toolkit.h"

#include <string>

namespace platform {
class Backend;
}

namespace placard::shell {

// Everything the program's screens share for one run. Passed by reference; nothing global.
struct ShellContext {
    ShellContext(platform::Backend& backend, platform::ChildProgram& children, platform::DosFs dos)
        : tk(backend, toolkit::kPlacardProfile), fs(std::move(dos)), child(children) {}
    ShellContext(const ShellContext&) = delete;
    ShellContext& operator=(const ShellContext&) = delete;

    toolkit::Toolkit tk;
    platform::DosFs fs;
    // The command interpreter and the external editor run through this.
    platform::ChildProgram& child;
    GeneratorSettings settings;
    EngineState engine;
    TextFileChoice text; // the Bulletin and Generate commands' text file

    int menuPosition = 1; // 1 Config .. 6 Quit
    // Whether start-up's loading got through PCCOLOR.SET; the colour command, which writes the
    // file from memory, reads it first when it did not.
    bool coloursRead = false;
};

// Start-up, then the main loop until the quit confirmation is answered Y (returns 0). Every
// failure goes to the error handler and back to the restart point, in a loop. The end of the
// key input (InputClosed) and programming faults pass out to the caller.
int runPlacard(ShellContext& ctx);

} // namespace placard::shell
