// placard show: a display file as a caller sees it, on a screen that waits at every pause, or
// as UTF-8 text with ANSI colours for a pipe or a file.
#pragma once

#include "placard/callers/byte_sink.h"
#include "placard/callers/display_reader.h"
#include "platform/backend.h"

#include <string>
#include <string_view>

namespace placard::callers {

// The prompt at every "@PAUSE@"; it is erased again when the key comes.
inline constexpr std::string_view kPausePrompt = "Press any key to continue...";
// The prompt where the show waits at the end of a file that did not end in a pause.
inline constexpr std::string_view kEndPrompt = "End of the bulletin. Press any key...";
inline constexpr std::uint8_t kPromptAttr = 0x0F;

// Plays the display file on the backend's 80 x 25 screen: each pause shows the prompt at the
// cursor and waits for a key; at the end the last screen shows the end prompt and waits for a
// key unless the file ended in a pause. q or Esc at any wait ends the show, as does the end of
// the keyboard (InputClosed).
void showOnScreen(ByteSource& display, platform::Backend& backend);
void showOnScreen(std::string_view display, platform::Backend& backend);

// The same rendering without waiting: every row of every page as UTF-8 glyphs with SGR colours
// for today's terminals (blink as SGR 5, or with `ice` bright backgrounds), each row ending in
// a reset and LF; "\x1b[H\x1b[2J" between pages.
void renderAsText(ByteSource& display, bool ice, ByteSink& out);
std::string renderAsText(std::string_view display, bool ice);

} // namespace placard::callers
