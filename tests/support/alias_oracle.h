// The short-name aliases of a folder as the file layer first made them: every name of a stem
// tries ~1, ~2, ... in turn. Slow for many similar names, plainly right, and so the oracle the
// one-pass platform::shortNames is held to (tests) and measured against (bench/aliases).
#pragma once

#include "platform/dos_dir.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

namespace alias_oracle_detail {

// Changes ASCII letters only, whatever the locale; bytes above 127 pass through as they are.
inline std::string upperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

// Expects upper case: a lower-case letter is refused, so callers fold first.
inline bool isNameChar(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

// The stem and extension an alias is built from: ".my file.text" loses its leading dot, then gives
// "MYFILE" and "TEX".
inline std::pair<std::string, std::string> aliasBasis(std::string_view host) {
    while (!host.empty() && host.front() == '.') {
        host.remove_prefix(1);
    }
    const std::size_t dot = host.rfind('.');
    const std::string_view base = host.substr(0, dot);
    const std::string_view ext =
        dot == std::string_view::npos ? std::string_view{} : host.substr(dot + 1);
    auto clean = [](std::string_view part, std::size_t limit) {
        std::string out;
        for (char c : part) {
            // The limit counts characters kept, so skipped spaces and dots use up none of it.
            if (out.size() == limit) {
                break;
            }
            if (c == ' ' || c == '.') {
                continue;
            }
            const char u = upperAscii(std::string_view(&c, 1))[0];
            out.push_back(isNameChar(u) ? u : '_');
        }
        return out;
    };
    std::string b = clean(base, 8);
    // A name of nothing but dots or spaces still needs a stem, and gets aliases such as "_~1".
    if (b.empty()) {
        b = "_";
    }
    return {b, clean(ext, 3)};
}

} // namespace alias_oracle_detail

inline std::vector<std::string> oracleShortNames(const std::vector<std::string>& hostNames) {
    using namespace alias_oracle_detail;
    std::vector<std::size_t> order(hostNames.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Numbering follows byte order, so the result does not depend on the order of the input; `out`
    // keeps the caller's indexes.
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return hostNames[a] < hostNames[b]; });

    std::multiset<std::string> upperForms;
    for (const std::string& h : hostNames) {
        upperForms.insert(upperAscii(h));
    }
    std::vector<std::string> out(hostNames.size());
    std::set<std::string> taken;
    std::vector<std::size_t> needAlias;
    for (std::size_t i : order) {
        const std::string u = upperAscii(hostNames[i]);
        const bool alone = upperForms.count(u) == 1;
        // With "README" and "readme" in one folder the upper form counts twice, so only the exact
        // "README" keeps its name and the other becomes "README~1".
        if (platform::isValidShortName(u) && (alone || u == hostNames[i]) && !taken.contains(u)) {
            out[i] = u;
            taken.insert(u);
        } else {
            needAlias.push_back(i);
        }
    }
    // Runs after the names that stand as they are have been taken, so no alias can claim one of
    // them.
    for (std::size_t i : needAlias) {
        const auto [base, ext] = aliasBasis(hostNames[i]);
        for (int n = 1;; ++n) {
            const std::string tail = "~" + std::to_string(n);
            // The stem gives way to the tail to stay within eight characters: "LONGFILE" becomes
            // "LONGFI~1", and at ten "LONGF~10".
            std::string alias = base.substr(0, 8 - tail.size()) + tail;
            if (!ext.empty()) {
                alias += "." + ext;
            }
            if (taken.insert(alias).second) {
                out[i] = std::move(alias);
                break;
            }
        }
    }
    return out;
}

} // namespace testing_support
