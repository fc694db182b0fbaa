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
} // namespace detail

inline std::string commaLocale() {
    static const std::string found = [] {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
            if (detail::hasDecimalComma(name)) {
                return std::string(name);
            }
        }
#ifdef SUITE_TEST_LOCALES
        namespace fs = std::filesystem;
        const fs::path dir = SUITE_TEST_LOCALES;
        const fs::path made = dir / "de_DE.UTF-8";
        std::error_code ec;
        if (!fs::exists(made / "LC_NUMERIC", ec)) {
            // Made aside and renamed into place, so tests running side by side never see half
            // a locale.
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
        if (detail::hasDecimalComma("de_DE.UTF-8")) {
            return std::string("de_DE.UTF-8");
        }
        (void)::unsetenv("LOCPATH");
#endif
        return std::string();
    }();
    return found;
}

} // namespace testing_support
