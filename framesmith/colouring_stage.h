// The colouring stage: every element of every frame, and the text, coloured on the full-size
// blackboard through the frame menus and the two pickers.
#pragma once

namespace framesmith {

struct Designer;

// Draws all five frames and the text sample from the current characters and screen colours.
void PaintBlackboard(Designer& d);

// Runs the frame menus of an n-frame style from frame 1 until "End" on frame n's menu; the
// blackboard stays on screen.
void ColourStage(Designer& d, int n);

} // namespace framesmith
