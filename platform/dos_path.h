// DOS path semantics on a Unix host: "\" or "/" separators, drive letters mapped onto host
// folders, case-insensitive lookup of every component, trailing blanks of names ignored.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// How long a writer waits for another run that holds the lock of the folder it writes in: after
// a second `notice` (when set) is told "waiting for another run to finish with ...", and after
// `seconds` (0: for ever) the write is given up with nothing written.
struct LockWait {
    int seconds = 30;
    std::function<void(const std::string&)> notice;
};

// Where DOS drives live on the host, and which folder is the current directory. One per
// program context, so tests can give every program its own directory without chdir.
//
// A path beginning with "/" is a host path, used as it is. A path beginning with "\" or with a
// drive letter ("C:\X", "C:X") is a DOS path on a mapped drive. Any other path is relative to
// the current directory. A DOS path stays on its drive: ".." at the drive's root stays at the
// root, as it does on DOS; so does a relative path when the current directory lies on a drive.
// Host paths climb wherever they say. Without a mapping, drive C: is the current directory, as a
// DOS emulator mounts it; PLACARD_DRIVES ("C=/srv/bbs;D=/mnt/cdrom") sets the drives.
class DosFs {
public:
    explicit DosFs(std::filesystem::path currentDir = std::filesystem::current_path());

    // Builds the drive table from a PLACARD_DRIVES value (empty: drive C is currentDir).
    static DosFs fromEnvironment();
    void setDrives(std::string_view mapping);
    void mapDrive(char letter, std::filesystem::path root);

    const std::filesystem::path& currentDir() const noexcept { return currentDir_; }

    // The wait of every file written through this file layer.
    const LockWait& lockWait() const noexcept { return lockWait_; }
    void setLockWait(LockWait wait) { lockWait_ = std::move(wait); }

    // Host path of an existing file or directory; throws 53 (file) or 76 (a directory on the
    // way) when it is missing, 68 for an unmapped drive.
    std::filesystem::path resolveExisting(std::string_view dosPath) const;

    // Host path at which to create or replace a file: the directories must exist (else 76); an
    // existing file of the same name in any letter case is reused, a new one takes the name as
    // typed.
    std::filesystem::path resolveForCreate(std::string_view dosPath) const;

    // Host path of a directory (for listings); throws 76 when missing.
    std::filesystem::path resolveDirectory(std::string_view dosPath) const;

    // The host path a DOS path stands for, whether or not it is there (for a program that
    // takes host paths, such as the editor): what is there found in any letter case, the rest
    // as typed, ".." kept on the drive. Throws only for a drive that is unmapped or not there.
    std::filesystem::path mapPath(std::string_view dosPath) const;

private:
    struct Split {
        std::filesystem::path base;
        std::vector<std::string> components;
        // The root ".." cannot climb above; none for host paths.
        std::optional<std::filesystem::path> floor;
    };
    // The root of the drive whose folder holds `dir` (the innermost), if any.
    std::optional<std::filesystem::path> driveHolding(const std::filesystem::path& dir) const;
    Split split(std::string_view dosPath) const;
    std::filesystem::path walkDirectories(const Split& s, std::size_t count,
                                          std::string_view dosPath) const;

    std::filesystem::path currentDir_;
    LockWait lockWait_;
    std::array<std::optional<std::filesystem::path>, 26> drives_;
};

// Finds `name` in `dir` ignoring ASCII letter case. Among host names that differ only in letter
// case, the upper-case one (which keeps the DOS name in listings) wins, then an exact match. An
// 8.3 alias of the directory listing (LONGNA~1.TXT) finds the host entry it stands for.
std::optional<std::filesystem::path> findIgnoringCase(const std::filesystem::path& dir,
                                                      std::string_view name);

} // namespace platform
