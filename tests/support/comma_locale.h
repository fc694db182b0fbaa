// A locale whose decimal point is a comma, for the tests that numbers keep their meaning
// whatever the user's locale. The system's own when it has one; otherwise one made with
// localedef once per build tree in SUITE_TEST_LOCALES, which LOCPATH then points to. Empty
// when neither can be had (the tests that need it skip).
#pragma once

#include "tests/support/run_program.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

namespace testing_support {

namespace detail {
inline bool hasDecimalComma(const char* name) {
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    bool comma = false;
    if (std::setlocale(LC_NUMERIC, name) != nullptr) {
        comma = std::string_view(std::localeconv()->decimal_point) == ",";
    }
    (void)std::setlocale(LC_NUMERIC, before.c_str());
    return comma;
}

// True when the locale was made here and needs LOCPATH.
inline bool& madeHere() {
    static bool made = false;
    return made;
}

inline std::string findOrMake() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
        if (hasDecimalComma(name)) {
            return name;
        }
    }
#ifdef SUITE_TEST_LOCALES
    namespace fs = std::filesystem;
    const fs::path dir = SUITE_TEST_LOCALES;
    const fs::path made = dir / "de_DE.UTF-8";
    std::error_code ec;
    if (!fs::exists(made / "LC_NUMERIC", ec)) {
        // Made aside and renamed into place, so tests running side by side never see half a
        // locale.
        fs::create_directories(dir, ec);
        const fs::path part = dir / ("part-" + std::to_string(::getpid()));
        const std::string cmd =
            "localedef -i de_DE -f UTF-8 " + shellQuoted(part.string()) + " >/dev/null 2>&1";
        if (std::system(cmd.c_str()) == 0) {
            fs::rename(part, made, ec);
        }
        fs::remove_all(part, ec);
    }
    (void)::setenv("LOCPATH", dir.c_str(), 1);
    if (hasDecimalComma("de_DE.UTF-8")) {
        madeHere() = true;
        return "de_DE.UTF-8";
    }
    (void)::unsetenv("LOCPATH");
#endif
    return {};
}
} // namespace detail

// The name to give setlocale (LOCPATH set for it when the locale was made here).
inline std::string commaLocale() {
    static const std::string found = detail::findOrMake();
#ifdef SUITE_TEST_LOCALES
    if (detail::madeHere()) {
        (void)::setenv("LOCPATH", SUITE_TEST_LOCALES, 1);
    }
#endif
    return found;
}

// Back to the C locale with LC_ALL and LOCPATH gone from the environment, so later tests of
// the same process find the system's locales again.
inline void leaveCommaLocale() {
    (void)std::setlocale(LC_ALL, "C");
    (void)::unsetenv("LC_ALL");
    if (detail::madeHere()) {
        (void)::unsetenv("LOCPATH");
    }
}

} // namespace testing_support
