// A notice: a window of fixed lines that stays until Esc, then closes. Errors, refusals, help
// pages and notes are notices.
#pragma once

#include "toolkit/window_stack.h"

namespace toolkit {

class Toolkit;

// Opens the window with its titles and lines as one picture, reads keys until Esc (an armed
// function key runs its handler meanwhile), then closes it and, in the same picture,
// `closesWith` windows under it: the notice ends the dialogue they belong to.
void ShowNotice(Toolkit& tk, const Window& notice, int closesWith = 0);

} // namespace toolkit
