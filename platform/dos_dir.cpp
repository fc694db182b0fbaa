/*
 * Presents a host directory as a DOS search. findFirst splits the pattern into folder and name,
 * lists the folder, gives the whole listing its 8.3 names, and keeps the entries that pass both
 * the attribute and the pattern test. findNext then only steps through that stored list, so later
 * changes on disk do not show. findByShortName goes the other way, computing the same names again
 * to get from an alias to the host entry.
 */
#include "platform/dos_dir.h"

#include "platform/dos_error.h"
#include "platform/dos_path.h"

#include <algorithm>
#include <cerrno>
#include <numeric>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

namespace fs = std::filesystem;

namespace platform {

namespace {

// ASCII only and independent of the locale; bytes of multi-byte characters pass through unchanged.
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upperAscii(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), upper);
    return out;
}

// Characters DOS takes in a name besides letters and digits.
bool isNameChar(char c) {
    // Lower case is refused, so callers upper-case first.
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

bool allNameChars(std::string_view s) {
    return std::all_of(s.begin(), s.end(), isNameChar);
}

// One part of a pattern as DOS's eleven-character template holds it: "*" fills the rest of the
// part with "?", blanks pad it.
std::string templatePart(std::string_view part, std::size_t width) {
    std::string t;
    for (char c : part) {
        if (t.size() == width) {
            break;
        }
        if (c == '*') {
            t.append(width - t.size(), '?');
            break;
        }
        t.push_back(upper(c));
    }
    t.append(width - t.size(), ' ');
    return t;
}

std::string padded(std::string_view part, std::size_t width) {
    std::string t(part.substr(0, width));
    t.append(width - t.size(), ' ');
    return t;
}

// The base and extension an alias is made from: leading dots dropped, the last dot splitting
// them, blanks and other dots left out, characters DOS refuses (and any non-ASCII byte) as "_".
std::pair<std::string, std::string> aliasBasis(std::string_view host) {
    // Without this, ".bashrc" would split at its leading dot into an empty base and the extension
    // "BAS"; now it gives "BASHRC" and no extension.
    while (!host.empty() && host.front() == '.') {
        host.remove_prefix(1);
    }
    const std::size_t dot = host.rfind('.');
    const std::string_view base = host.substr(0, dot);
    const std::string_view ext =
        dot == std::string_view::npos ? std::string_view{} : host.substr(dot + 1);
    // The limit counts characters kept, not characters read, so "My notes.text" gives "MYNOTES"
    // and "TEX".
    auto clean = [](std::string_view part, std::size_t limit) {
        std::string out;
        for (char c : part) {
            if (out.size() == limit) {
                break;
            }
            if (c == ' ' || c == '.') {
                continue;
            }
            const char u = upper(c);
            out.push_back(isNameChar(u) ? u : '_');
        }
        return out;
    };
    std::string b = clean(base, 8);
    // A base of nothing but blanks and dots would otherwise leave an alias starting with "~".
    if (b.empty()) {
        b = "_";
    }
    return {b, clean(ext, 3)};
}

int codeOfErrno(int err) {
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return dircode::PathNotFound;
    case EACCES:
    case EPERM:
        return dircode::AccessDenied;
    default:
        // Negated so that a trapped failure cannot be taken for one of the positive DOS codes.
        return -codeForErrno(err, false);
    }
}

// A failure of the file layer as a search code: a missing folder is DOS's 3, the rest are
// trapped failures.
int codeOfFailure(const DosError& e) {
    switch (e.code()) {
    case code::PathNotFound:
    case code::FileNotFound:
        return dircode::PathNotFound;
    case code::PathFileAccess:
        return dircode::AccessDenied;
    default:
        return -e.code();
    }
}

std::uint8_t attributesOf(const fs::path& p, const std::string& hostName) {
    std::error_code ec;
    // fs::status follows symbolic links, so a link to a folder counts as a folder. The error code
    // keeps one unreadable entry from ending the whole search.
    const fs::file_status st = fs::status(p, ec);
    int a = 0;
    if (!ec && fs::is_directory(st)) {
        a = attr::Directory;
    } else if (!ec && fs::is_regular_file(st)) {
        a = attr::Archive;
        // Looks at the owner's write bit alone, not at whether this process may write.
        if ((st.permissions() & fs::perms::owner_write) == fs::perms::none) {
            a |= attr::ReadOnly;
        }
    } else {
        // Devices, pipes, sockets and dangling links: nothing a text can be read from.
        a = attr::System;
    }
    if (hostName.front() == '.') {
        a |= attr::Hidden;
    }
    return static_cast<std::uint8_t>(a);
}

// Hidden, System and Directory each have to be asked for; ReadOnly and Archive do not filter. A
// hidden folder (18) searched with 16 leaves bit 2 over and is skipped.
bool wanted(int attributes, int searchAttributes) {
    const int special = attr::Hidden | attr::System | attr::Directory;
    return (attributes & special & ~searchAttributes) == 0;
}

// Compares the folder with the root of the same drive by file identity, so different spellings of
// one path agree: for "C:\TEXT\" the root tried is "C:\". A root that cannot be resolved counts as
// no match.
bool isDriveRoot(const DosFs& dosFs, std::string_view dirPart, const fs::path& dir) {
    std::string root = "\\";
    if (!dirPart.empty() && dirPart.front() == '/') {
        root = "/";
    } else if (dirPart.size() >= 2 && dirPart[1] == ':') {
        root = std::string(dirPart.substr(0, 2)) + "\\";
    }
    try {
        std::error_code ec;
        return fs::equivalent(dir, dosFs.resolveDirectory(root), ec);
    } catch (const DosError&) {
        return false;
    }
}

// The host names of `dir`'s entries; `ec` tells a listing that failed part way.
std::vector<std::string> hostNamesIn(const fs::path& dir, std::error_code& ec) {
    std::vector<std::string> names;
    // The error-code forms report failure through `ec` instead of throwing. Names read before a
    // failure are still returned, so callers must check `ec` before using them.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    return names;
}

} // namespace

bool isValidShortName(std::string_view name) {
    // Splitting at the first dot is enough: a second dot lands in the extension, where
    // allNameChars refuses it.
    const std::size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    if (base.empty() || base.size() > 8 || !allNameChars(base)) {
        return false;
    }
    if (dot == std::string_view::npos) {
        return true;
    }
    const std::string_view ext = name.substr(dot + 1);
    return !ext.empty() && ext.size() <= 3 && allNameChars(ext);
}

bool matchesDosPattern(std::string_view name, std::string_view pattern) {
    const std::size_t pdot = pattern.find('.');
    const std::string tmpl =
        templatePart(pattern.substr(0, pdot), 8) +
        templatePart(pdot == std::string_view::npos ? std::string_view{} : pattern.substr(pdot + 1),
                     3);
    const std::size_t ndot = name.find('.');
    const std::string full =
        padded(upperAscii(name.substr(0, ndot)), 8) +
        padded(ndot == std::string_view::npos ? std::string{} : upperAscii(name.substr(ndot + 1)),
               3);
    for (std::size_t i = 0; i < tmpl.size(); ++i) {
        if (tmpl[i] != '?' && tmpl[i] != full[i]) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> shortNames(const std::vector<std::string>& hostNames) {
    // Works through indexes in byte order, so numbering does not depend on the order of the input
    // while results stay in the caller's order.
    std::vector<std::size_t> order(hostNames.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return hostNames[a] < hostNames[b]; });

    std::vector<std::string> upperForms(hostNames.size());
    std::unordered_map<std::string, std::size_t> spellings; // host names per upper-case form
    for (std::size_t i = 0; i < hostNames.size(); ++i) {
        upperForms[i] = upperAscii(hostNames[i]);
        ++spellings[upperForms[i]];
    }
    std::vector<std::string> out(hostNames.size());
    std::unordered_set<std::string> taken;
    taken.reserve(hostNames.size() * 2);
    std::vector<std::size_t> needAlias;
    for (std::size_t i : order) {
        const std::string& u = upperForms[i];
        const bool alone = spellings[u] == 1;
        // Names that can stay as they are get claimed before any alias is made, so a file really
        // called "README~1" keeps that name and aliases step around it. With both "Readme" and
        // "readme" present neither qualifies, and they become "README~1" and "README~2".
        if (isValidShortName(u) && (alone || u == hostNames[i]) && !taken.contains(u)) {
            out[i] = u;
            taken.insert(u);
        } else {
            needAlias.push_back(i);
        }
    }
    // An alias takes the lowest number N whose BASE~N.EXT is free. The numbers of one width
    // cut the base alike, so all names whose bases agree that far share one row of candidates;
    // its cursor only moves forward, as names are only ever taken, so each candidate is looked
    // at about once for the whole folder instead of once per name of the stem.
    std::unordered_map<std::string, long long> cursors; // row -> lowest number maybe free
    for (std::size_t i : needAlias) {
        const auto [base, ext] = aliasBasis(hostNames[i]);
        // Each pass covers the numbers of one digit count: 1..9, then 10..99, and so on. A longer
        // number shortens the base to keep eight characters, so "README~9" is followed by
        // "READM~10".
        for (long long width = 1, first = 1;; ++width, first *= 10) {
            const std::size_t tailSize = 1 + static_cast<std::size_t>(width);
            // Past eight characters of tail the base is kept whole, as the cut underflows.
            const std::size_t keep = tailSize <= 8 ? 8 - tailSize : std::string::npos;
            const std::string stem = base.substr(0, keep);
            // The zero characters keep stem and extension from running together. The width is
            // needed too, as a short base such as "A" has the same stem at several widths, each
            // with its own starting number.
            const std::string row = stem + '\0' + ext + '\0' + std::to_string(width);
            // A reference into the map, so advancing `n` also moves the cursor for later names of
            // this row.
            long long& n = cursors.try_emplace(row, first).first->second;
            std::string alias;
            for (; n < first * 10; ++n) {
                alias = stem + "~" + std::to_string(n);
                if (!ext.empty()) {
                    alias += "." + ext;
                }
                // Tests and claims the alias in one step.
                if (taken.insert(alias).second) {
                    break;
                }
            }
            // False when every number of this width is taken; the next width is then tried.
            if (n < first * 10) {
                out[i] = std::move(alias);
                ++n;
                break;
            }
        }
    }
    return out;
}

// Lists the whole folder because an alias number depends on the neighbouring names; adding or
// removing a file can change it. A failed listing gives nullopt, just like an unknown alias.
std::optional<fs::path> findByShortName(const fs::path& dir, std::string_view alias) {
    std::error_code ec;
    const std::vector<std::string> names = hostNamesIn(dir, ec);
    if (ec) {
        return std::nullopt;
    }
    const std::vector<std::string> shorts = shortNames(names);
    const std::string wantedName = upperAscii(alias);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (shorts[i] == wantedName) {
            return dir / names[i];
        }
    }
    return std::nullopt;
}

int DirSearch::findFirst(const DosFs& dosFs, std::string_view pattern, int searchAttributes) {
    entries_.clear();
    next_ = 0;
    try {
        // The separator stays with the folder part, so "\X" searches the root and "C:*.TXT" splits
        // into "C:" and "*.TXT".
        const std::size_t cut = pattern.find_last_of("\\/:");
        const std::string_view dirPart =
            cut == std::string_view::npos ? std::string_view{} : pattern.substr(0, cut + 1);
        std::string_view namePattern =
            cut == std::string_view::npos ? pattern : pattern.substr(cut + 1);
        if (namePattern.empty()) {
            namePattern = "*.*";
        }
        const fs::path dir = dosFs.resolveDirectory(dirPart);

        std::error_code ec;
        std::vector<std::string> names = hostNamesIn(dir, ec);
        if (ec) {
            return codeOfErrno(ec.value());
        }
        // Sorted before the aliases are made, so that both lists share indexes and entries come
        // out in byte order.
        std::sort(names.begin(), names.end());
        const std::vector<std::string> shorts = shortNames(names);

        // The dot entries are not in the host listing and are added by hand ahead of the rest,
        // without passing through the pattern match.
        if ((searchAttributes & attr::Directory) != 0 && namePattern.front() == '*' &&
            !isDriveRoot(dosFs, dirPart, dir)) {
            entries_.push_back({".", attr::Directory});
            entries_.push_back({"..", attr::Directory});
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::uint8_t a = attributesOf(dir / names[i], names[i]);
            if (wanted(a, searchAttributes) && matchesDosPattern(shorts[i], namePattern)) {
                entries_.push_back({shorts[i], a});
            }
        }
    } catch (const DosError& e) {
        // Drops entries gathered before the failure, so none of a partial result remains.
        entries_.clear();
        return codeOfFailure(e);
    } catch (const fs::filesystem_error& e) {
        entries_.clear();
        return codeOfErrno(e.code().value());
    } catch (const std::bad_alloc&) {
        entries_.clear();
        return -code::OutOfMemory;
    }
    if (entries_.empty()) {
        return dircode::NoMoreFiles;
    }
    // `next_` is one past the current entry, and 0 means there is none; entry() may be called only
    // after a findFirst that returned Ok.
    next_ = 1;
    return dircode::Ok;
}

int DirSearch::findNext() {
    // At the end `next_` stays put, so repeated calls give the same code and entry() still shows
    // the last entry.
    if (next_ == 0 || next_ >= entries_.size()) {
        return dircode::NoMoreFiles;
    }
    ++next_;
    return dircode::Ok;
}

} // namespace platform
