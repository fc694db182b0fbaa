/*
 * Turns DOS codes and host errno values into DosError exceptions and their texts. throwErrno maps
 * an errno through codeForErrno and throws the result. The constructor lets whatText build the
 * what() text from errorMessage, and stores code, detail and words separately for handlers that
 * need them apart.
 */
#include "platform/dos_error.h"

#include <cerrno>

namespace platform {

namespace {
// Code 53 with detail "A.TXT" gives "FILE NOT FOUND! (A.TXT)". Code 62 with words gives the words
// alone, leaving the detail out of what().
std::string whatText(int c, const std::string& detail, const std::string& words) {
    if (!words.empty() && !hasOwnMessage(c)) {
        return words; // a bare number says nothing; the words name the file themselves
    }
    std::string s = errorMessage(c);
    // The leading blank marks a code without a message, so " 62" is shown here as "62".
    while (!s.empty() && s.front() == ' ') {
        s.erase(0, 1);
    }
    if (!detail.empty()) {
        s += " (" + detail + ")";
    }
    if (!words.empty()) {
        s += ": " + words;
    }
    return s;
}
} // namespace

// The base class is initialised before the members, so whatText reads both strings before they are
// moved from.
DosError::DosError(int code, std::string detail, std::string words)
    : std::runtime_error(whatText(code, detail, words)), code_(code), detail_(std::move(detail)),
      words_(std::move(words)) {}

bool hasOwnMessage(int c) {
    // front() needs a non-empty string, which every return of errorMessage supplies. A table
    // message beginning with a blank would be taken for a missing one.
    return errorMessage(c).front() != ' ';
}

std::string errorMessage(int c) {
    switch (c) {
    case code::OutOfMemory:
        return "OUT OF MEMORY!!!";
    case code::DeviceTimeout:
        return "DEVICE TIME OUT";
    case code::DeviceFault:
        return "DEVICE FAULT!";
    case code::OutOfPaper:
        return "OUT OF PAPER!";
    case code::FileNotFound:
        return "FILE NOT FOUND!";
    case code::DeviceIo:
        return "DEVICE I/O ERROR!";
    case code::FileExists:
        return "FILE EXISTS!";
    case code::DiskFull:
        return "DISK FULL!";
    case code::TooManyFiles:
        return "TOO MANY FILES!";
    case code::DeviceUnavailable:
        return "DEVICE NOT AVAILABLE!";
    case code::WriteProtected:
        return "DISK WRITE PROTECTED!";
    case code::DiskNotReady:
        return "DISK NOT READY!";
    case code::MediaError:
        return "MEDIA ERROR!";
    case code::PathFileAccess:
        return "PATH / FILE ACCESS ERROR!";
    case code::PathNotFound:
        return "PATH -or- PATH\\FILE NOT FOUND!";
    default:
        // Overflow and ReadPastEnd have names but no case above, so they come out as " 6" and "
        // 62".
        return " " + std::to_string(c);
    }
}

int codeForErrno(int err, bool writing) {
    switch (err) {
    case ENOENT:
        return code::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return code::PathNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return code::DiskFull;
    case EROFS:
        return code::WriteProtected;
    case EACCES:
    case EPERM:
        return writing ? code::WriteProtected : code::PathFileAccess;
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
        return code::PathFileAccess;
    case EEXIST:
        return code::FileExists;
    case EMFILE:
    case ENFILE:
        return code::TooManyFiles;
    case ENOMEM:
        return code::OutOfMemory;
    case EIO:
        return code::DeviceIo;
    case ENXIO:
    case ENODEV:
        return code::DeviceUnavailable;
    case ETIMEDOUT:
        return code::DeviceTimeout;
    default:
        // An errno not listed becomes 57, so each result of this function has a message in the
        // table.
        return code::DeviceIo;
    }
}

void throwErrno(int err, bool writing, std::string_view path) {
    throw DosError(codeForErrno(err, writing), std::string(path));
}

} // namespace platform
