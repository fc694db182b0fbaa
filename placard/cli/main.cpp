#include "placard/cli/command_line.h"

#include <iostream>

int main(int argc, char** argv) {
    return placard::cli::runCommandLine(argc, argv, [] {
        std::cerr << "placard: the full-screen program is not part of this build yet; "
                     "see 'placard --help' for the commands\n";
        return placard::cli::kExitUsage;
    });
}
