/*
 * Translates DOS path strings into host paths, using a table of drive roots and a current
 * directory. The resolving methods first call split, which picks a starting folder, a floor for
 * ".." and the name components. walkDirectories or mapPath then descends from that folder one
 * component at a time, matching each name through findIgnoringCase. The resolve methods throw
 * DosError when a needed folder is missing, while mapPath carries on with the names as typed.
 * Drives have to be set up before paths are resolved, since each call reads the table afresh.
 */
#include "platform/dos_path.h"

#include "platform/dos_dir.h"
#include "platform/dos_error.h"

#include <cctype>
#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {

namespace {

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // toupper is undefined for negative values, so a char above 127 has to pass through
        // unsigned char first.
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string_view trimTrailingBlanks(std::string_view s) {
    while (!s.empty() && s.back() == ' ') {
        s.remove_suffix(1);
    }
    return s;
}

bool isDirectory(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// symlink_status looks at the link itself, so a symbolic link whose target is gone still counts as
// an existing name.
bool pathExists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec)) && !ec;
}

} // namespace

// Tries the upper-case spelling, the exact spelling, a scan of the folder and last the alias, and
// the first hit wins. With both "readme.txt" and "README.TXT" on the host, asking for "readme.txt"
// returns "README.TXT". The scan takes whichever match the host lists first, in no fixed order.
std::optional<fs::path> findIgnoringCase(const fs::path& dir, std::string_view name) {
    // The host name spelled as the DOS name is the one every listing shows under that name;
    // its other spellings are listed as aliases, so it wins over them.
    std::string dosName(name);
    for (char& c : dosName) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    // A name already in upper case skips this step, because the exact lookup below covers it.
    if (dosName != name && isValidShortName(dosName)) {
        fs::path owner = dir / dosName;
        if (pathExists(owner)) {
            return owner;
        }
    }
    fs::path exact = dir / std::string(name);
    if (pathExists(exact)) {
        return exact;
    }
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    // A folder that is missing or cannot be read gives no match instead of an exception; the
    // callers choose the error code.
    if (ec) {
        return std::nullopt;
    }
    for (const auto& entry : it) {
        const std::string candidate = entry.path().filename().string();
        if (equalIgnoringCase(candidate, name)) {
            return entry.path();
        }
    }
    // A name the directory listing gave as an alias reaches its host file.
    if (name.find('~') != std::string_view::npos) {
        return findByShortName(dir, name);
    }
    return std::nullopt;
}

DosFs::DosFs(fs::path currentDir) : currentDir_(std::move(currentDir)) {
    if (currentDir_.is_relative()) {
        currentDir_ = fs::absolute(currentDir_);
    }
    // Index 2 is drive C, counting from A as 0. split dereferences this entry without a check, so
    // it must hold a value from here on.
    drives_[2] = currentDir_;
}

DosFs DosFs::fromEnvironment() {
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    if (ec) {
        throw DosError(code::PathNotFound, "the current directory: " + ec.message());
    }
    DosFs f(here);
    if (const char* mapping = std::getenv("PLACARD_DRIVES");
        mapping != nullptr && *mapping != '\0') {
        f.setDrives(mapping);
    }
    return f;
}

// Replaces the whole table, so drives mapped earlier are dropped. "C=/srv/bbs;D=/mnt/cdrom" is cut
// at the semicolon into two items; an item without a letter, "=" and at least one more character
// is skipped. If a letter occurs twice, the later item wins.
void DosFs::setDrives(std::string_view mapping) {
    drives_.fill(std::nullopt);
    while (!mapping.empty()) {
        const std::size_t semi = mapping.find(';');
        std::string_view item = mapping.substr(0, semi);
        mapping = semi == std::string_view::npos ? std::string_view{} : mapping.substr(semi + 1);
        if (item.size() >= 3 && item[1] == '=' &&
            std::isalpha(static_cast<unsigned char>(item[0]))) {
            mapDrive(item[0], fs::path(std::string(item.substr(2))));
        }
    }
    // Keeps drive C present even when the mapping names only other drives.
    if (!drives_[2]) {
        drives_[2] = currentDir_;
    }
}

void DosFs::mapDrive(char letter, fs::path root) {
    const int i = std::toupper(static_cast<unsigned char>(letter)) - 'A';
    if (i < 0 || i >= 26) {
        return;
    }
    // Relative roots are anchored to this object's current directory, not the process's, which may
    // differ.
    if (root.is_relative()) {
        root = currentDir_ / root;
    }
    drives_[static_cast<std::size_t>(i)] = std::move(root);
}

namespace {
// A folder as a plain lexical path without a trailing separator, for comparing roots.
fs::path plainFolder(const fs::path& p) {
    // Normalising "/mnt/c/" keeps the final separator, which leaves an empty filename; parent_path
    // then yields "/mnt/c". The root "/" also has no filename but must stay as it is.
    fs::path n = p.lexically_normal();
    if (!n.has_filename() && n != n.root_path()) {
        n = n.parent_path();
    }
    return n;
}

// One level up, but never above `floor` (a drive's root) when there is one.
fs::path parentWithin(const fs::path& at, const std::optional<fs::path>& floor) {
    // `floor` must already have been through plainFolder, or a differing separator would let ".."
    // pass the drive's root.
    if (floor && plainFolder(at) == *floor) {
        return at;
    }
    return at.parent_path();
}
} // namespace

// The relative path tells whether a root holds `dir`: "/srv/bbs/up" against "/srv/bbs" gives "up",
// against "/srv/other" it begins with "..". Roots that hold the same folder are nested in each
// other, so the longest one is the innermost.
std::optional<fs::path> DosFs::driveHolding(const fs::path& dir) const {
    const fs::path d = plainFolder(dir);
    std::optional<fs::path> best;
    for (const auto& root : drives_) {
        if (!root) {
            continue;
        }
        const fs::path r = plainFolder(*root);
        const fs::path rel = d.lexically_relative(r);
        const bool inside = !rel.empty() && *rel.begin() != "..";
        if (inside && (!best || r.native().size() > best->native().size())) {
            best = r;
        }
    }
    return best;
}

// The order of the tests matters: a leading "/" is taken as a host path before drives are
// considered, and gets no floor. After a drive letter one separator is dropped, so "C:X" and
// "C:\X" both start at the drive's root.
DosFs::Split DosFs::split(std::string_view dosPath) const {
    Split s;
    std::string_view p = trimTrailingBlanks(dosPath);
    if (!p.empty() && p.front() == '/') {
        // A host path, as a Unix user means it: no drive, no case folding beyond the fallback.
        s.base = "/";
        p.remove_prefix(1);
    } else if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) {
        const int i = std::toupper(static_cast<unsigned char>(p[0])) - 'A';
        const auto& root = drives_[static_cast<std::size_t>(i)];
        if (!root) {
            throw DosError(code::DeviceUnavailable, std::string(dosPath));
        }
        // A drive whose folder is not there is a medium not mounted: not ready, as an empty
        // floppy drive is.
        if (!isDirectory(*root)) {
            throw DosError(code::DiskNotReady, std::string(dosPath));
        }
        s.base = *root;
        s.floor = plainFolder(*root);
        p.remove_prefix(2);
        if (!p.empty() && (p.front() == '\\' || p.front() == '/')) {
            p.remove_prefix(1);
        }
    } else if (!p.empty() && p.front() == '\\') {
        if (!isDirectory(*drives_[2])) {
            throw DosError(code::DiskNotReady, std::string(dosPath));
        }
        s.base = *drives_[2];
        s.floor = plainFolder(*drives_[2]);
        p.remove_prefix(1);
    } else {
        // The current directory is on a drive when one of them holds it; ".." stays on it.
        s.base = currentDir_;
        s.floor = driveHolding(currentDir_);
    }
    std::string part;
    auto push = [&] {
        // Empty parts vanish, so doubled or trailing separators do no harm, and "." is dropped as
        // well. Trimming comes first, which makes ".. " count as "..".
        std::string_view t = trimTrailingBlanks(part);
        if (!t.empty() && t != ".") {
            s.components.emplace_back(t);
        }
        part.clear();
    };
    for (char c : p) {
        if (c == '\\' || c == '/') {
            push();
        } else {
            part.push_back(c);
        }
    }
    // The last component has no separator after it and would be lost without this call.
    push();
    return s;
}

// Follows the first `count` components, each of which must be an existing folder. `dosPath` serves
// for the error text alone, so the user sees the path as typed.
fs::path DosFs::walkDirectories(const Split& s, std::size_t count, std::string_view dosPath) const {
    fs::path at = s.base;
    if (!isDirectory(at)) {
        throw DosError(code::PathNotFound, std::string(dosPath));
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& c = s.components[i];
        if (c == "..") {
            // The step up works on the path's text: after a symbolic link it leads to the folder
            // holding the link, not to the target's parent.
            at = parentWithin(at, s.floor);
            continue;
        }
        auto found = findIgnoringCase(at, c);
        if (!found || !isDirectory(*found)) {
            throw DosError(code::PathNotFound, std::string(dosPath));
        }
        at = *found;
    }
    return at;
}

fs::path DosFs::resolveExisting(std::string_view dosPath) const {
    const Split s = split(dosPath);
    if (s.components.empty()) {
        return walkDirectories(s, 0, dosPath);
    }
    // The last component is held back because its absence means 53, while a missing folder before
    // it means 76.
    const fs::path dir = walkDirectories(s, s.components.size() - 1, dosPath);
    const std::string& last = s.components.back();
    if (last == "..") {
        return parentWithin(dir, s.floor);
    }
    auto found = findIgnoringCase(dir, last);
    if (!found) {
        throw DosError(code::FileNotFound, std::string(dosPath));
    }
    return *found;
}

fs::path DosFs::resolveForCreate(std::string_view dosPath) const {
    const Split s = split(dosPath);
    // An empty path, a bare drive or a final ".." names a folder, which cannot be created as a
    // file.
    if (s.components.empty() || s.components.back() == "..") {
        throw DosError(code::PathFileAccess, std::string(dosPath));
    }
    const fs::path dir = walkDirectories(s, s.components.size() - 1, dosPath);
    const std::string& last = s.components.back();
    if (auto found = findIgnoringCase(dir, last)) {
        return *found;
    }
    return dir / last;
}

fs::path DosFs::resolveDirectory(std::string_view dosPath) const {
    const Split s = split(dosPath);
    return walkDirectories(s, s.components.size(), dosPath);
}

// Once a component is not found, `at` is no longer a folder, so later names are appended without a
// lookup. A ".." can step back to an existing folder, where lookups resume.
fs::path DosFs::mapPath(std::string_view dosPath) const {
    const Split s = split(dosPath);
    fs::path at = s.base;
    for (const std::string& c : s.components) {
        if (c == "..") {
            at = parentWithin(at, s.floor);
            continue;
        }
        const std::optional<fs::path> found =
            isDirectory(at) ? findIgnoringCase(at, c) : std::nullopt;
        at = found ? *found : at / c;
    }
    return at;
}

} // namespace platform
