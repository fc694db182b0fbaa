/*
 * Runs the toolkit's pickers and keeps each result twice in the working pick: as a number for the
 * screen and as a code part for the file. The foreground must be picked first, because the
 * background step adjusts its number.
 */
#include "framesmith/colour_pickers.h"

#include "framesmith/designer.h"
#include "platform/colour_code.h"
#include "toolkit/colour_picker.h"

#include <string>

namespace framesmith {

using toolkit::Explode;
using toolkit::Shadow;

namespace {

// Both pickers stand at row 8, column 1, without shadow or opening animation.
constexpr toolkit::ColourPickerPlace kPickerPlace{8, 1, Shadow::None, Explode::Off};

} // namespace

void PickForeground(Designer& d) {
    d.pick.fgNumber = toolkit::PickForegroundColour(d.tk, kPickerPlace);
    d.pick.fgPart = platform::foregroundCodePart(d.pick.fgNumber);
}

void PickBackground(Designer& d) {
    const toolkit::BackgroundColour bg = toolkit::PickBackgroundColour(d.tk, kPickerPlace);
    d.pick.bgPart = platform::backgroundCodePart(bg.number, bg.blink);
    d.pick.bgNumber = bg.number;
    // Blink is chosen with the background but changes the foreground number on screen; in the code
    // it goes into the background part, so fgPart stays as it was.
    d.pick.fgNumber = platform::pickedForeground(d.pick.fgNumber, bg.blink);
}

std::string pickCode(const ColourPick& p) {
    return p.bgPart + p.fgPart;
}

} // namespace framesmith
