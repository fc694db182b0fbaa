// The one failure type of the suite: a DOS error code, raised where the failure happens and
// handled in one place by each program.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// The codes the programs know by name; any other int is carried as it is.
namespace code {
inline constexpr int Overflow = 6;
inline constexpr int OutOfMemory = 7;
inline constexpr int DeviceTimeout = 24;
inline constexpr int DeviceFault = 25;
inline constexpr int OutOfPaper = 27;
inline constexpr int FileNotFound = 53;
inline constexpr int DeviceIo = 57;
inline constexpr int FileExists = 58;
inline constexpr int DiskFull = 61;
inline constexpr int ReadPastEnd = 62;
inline constexpr int TooManyFiles = 67;
inline constexpr int DeviceUnavailable = 68;
inline constexpr int WriteProtected = 70;
inline constexpr int DiskNotReady = 71;
inline constexpr int MediaError = 72;
inline constexpr int PathFileAccess = 75;
inline constexpr int PathNotFound = 76;
} // namespace code

class DosError : public std::runtime_error {
public:
    // `detail` says what failed (usually the path) and `words` why, in a sentence, for
    // command-line users; the screens show only the fixed message of the code. what() is the
    // command line's text: the fixed message, the detail and the words, or only the words for a
    // code that has no message of its own ("PLACARD.CFG ends before its 4th line").
    explicit DosError(int code, std::string detail = {}, std::string words = {});

    int code() const noexcept { return code_; }
    const std::string& detail() const noexcept { return detail_; }
    const std::string& words() const noexcept { return words_; }

private:
    int code_;
    std::string detail_;
    std::string words_;
};

// The fixed text the error window shows for a code: the table's message, or for any other code
// the number in decimal after one blank (" 62").
std::string errorMessage(int code);

// True when the code has a message of its own in the table.
bool hasOwnMessage(int code);

// Maps a host errno to the DOS code. `writing` tells a refused write (70) from a refused access.
int codeForErrno(int err, bool writing);

// Throws the DosError for errno `err` on `path`.
[[noreturn]] void throwErrno(int err, bool writing, std::string_view path);

} // namespace platform
