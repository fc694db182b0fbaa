// Where the bulletin text is: the folder of the texts and a name pattern, then a pick from the
// directory listing. The values stay for the whole run and are offered again.
#pragma once

#include <string>

namespace placard::shell {

struct ShellContext;

struct TextFileChoice {
    std::string textFile; // path and name of the bulletin text
    std::string textDir;  // the folder searched, ending in "\" once accepted
    std::string fileMask; // the name pattern of the listing
};

// Asks for the folder (until one is given) and the mask, lists the matching plain files and
// sets textFile to the folder and the highlighted cell, whether left with Enter or Esc.
void chooseTextFile(ShellContext& ctx);

} // namespace placard::shell
