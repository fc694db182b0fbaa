/*
 * Reads string capabilities from the terminfo entry and the codeset from the locale, with an empty
 * string or false where there is no answer.
 */
#include "platform/terminal/terminfo.h"

#include <cstdint>
#include <cstring>
#include <langinfo.h>

#define NCURSES_NOMACROS
#include <curses.h>

namespace platform::terminal {

std::string capability(const char* name) {
    const char* s = tigetstr(name);
    if (s == nullptr || reinterpret_cast<std::intptr_t>(s) == -1) { // -1: not a string
        return {};
    }
    std::string out;
    for (const char* p = s; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end != nullptr) {
                // The loop's ++p then steps past the '>', so "a$<5>b" gives "ab".
                p = end;
                continue;
            }
        }
        out.push_back(*p);
    }
    return out;
}

bool localeIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr &&
           (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

} // namespace platform::terminal
