// What the terminal's terminfo entry and the locale say, as the other rooms of the terminal
// backend ask it: a capability's string, whether text goes as UTF-8. Valid once ncurses has
// the terminal (newterm, set_term).
#pragma once

#include <string>

namespace platform::terminal {

// A terminfo string without its padding marks ($<5> and the like); empty where the entry has
// none.
std::string capability(const char* name);

// The locale's character set is UTF-8: glyphs are sent and typed bytes read as UTF-8.
bool localeIsUtf8();

} // namespace platform::terminal
