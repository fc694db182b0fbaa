// The create-style dialogue behind "Create Style": frame count, style name, the characters of
// every frame with the mini preview, the colouring stage, then "Modify Frame" or "Save It".
#pragma once

namespace framesmith {

struct Designer;

// Returns to the main menu with the banner background behind it, whether the style was saved
// or the dialogue cancelled.
void runCreateStyleCommand(Designer& d);

// The five nested frames, small, beside the character prompts.
void drawMiniPreview(Designer& d);

} // namespace framesmith
