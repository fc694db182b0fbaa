// A text file opened for output so that readers never see a half-written file and a power cut
// leaves the old file or the new one: the new content is written beside the old one, flushed to
// the disk, moved into place, and the folder flushed. A failure before commit() leaves the old
// file exactly as it was; a replacement of the same bytes leaves it alone (its inode, owner and
// date too).
//
// The folder is reached by platform/path_walk.h and from then on used only through its
// descriptor: the temporary, the rename, the folder's flush, the removal of stale temporaries and
// the lock never look its name up again. Writers in one folder take turns: each holds an advisory
// lock on the folder itself (never replaced, so a killed run cannot leave it held, and no lock
// file is left) from opening to commit, and removes the temporaries that killed runs left
// (".NAME.tmp-XXXXXX"); in a folder that may be written but not read, they take turns on the
// file itself. A writer waits for the lock as the file layer's LockWait says. The replacement
// keeps the owner, group, mode and extended attributes of the old file. So a program keeps at
// most one OutputFile of a folder open at a time: a second would wait for the first.
#pragma once

#include "platform/dos_path.h"
#include "platform/path_walk.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// The calls whose order decides what a power cut leaves, apart so that a test can watch them.
// Each returns 0 or -1 with errno set, as the system call does.
class FileCalls {
public:
    virtual ~FileCalls() = default;
    virtual int syncFile(int fd) const;
    // `from` and `to` are names in the folder `folderFd`.
    virtual int rename(int folderFd, const char* from, const char* to) const;
    virtual int syncFolder(int folderFd) const;
    // How long a device or pipe may refuse bytes before the write is given up.
    virtual int deviceWaitMs() const { return 10000; }
};

// The real system calls.
const FileCalls& systemFileCalls();

class OutputFile {
public:
    // Append continues the old file as DOS text: what stands before its first Ctrl-Z, its last
    // line ended if it was not, then the new bytes. A device or pipe takes them as they are.
    enum class Mode { Replace, Append };

    // Opens a DOS path through `fs`. Throws the DosError of the failure (76 for a missing
    // directory, 70 or 75 for a refused write, 68 for a pipe nobody reads, ...).
    OutputFile(const DosFs& fs, std::string_view dosPath, Mode mode,
               const FileCalls& calls = systemFileCalls());
    // Opens a host path as it is.
    OutputFile(const std::filesystem::path& hostPath, Mode mode,
               const FileCalls& calls = systemFileCalls(), LockWait wait = {});
    ~OutputFile(); // without commit(): discards what was written
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(std::string_view bytes);
    // The bytes and CR LF.
    void writeLine(std::string_view bytes);

    // Room for `size` more bytes of the file, to be filled in place before the next call: a
    // line is built where it goes out.
    char* extend(std::size_t size) {
        if (capacity_ - used_ < size) {
            makeRoom(size);
        }
        char* at = buf_.get() + used_;
        used_ += size;
        return at;
    }

    // Flushes, moves the new file into place and releases the lock; throws on any failure (61
    // for a full disk or a file-size limit). A replacement whose bytes are the old file's moves
    // nothing: the old file stays, and unchanged() says so.
    void commit();
    bool unchanged() const noexcept { return unchanged_; }

    const std::filesystem::path& target() const noexcept { return target_; }
    // How many other names (hard links) the old file had: they keep the old content, since the
    // new file takes only this name.
    unsigned long otherNames() const noexcept { return otherNames_; }

private:
    void open(Mode mode);
    void openDevice(const WalkedPath& walked, Mode mode);
    void lock();
    void lockTarget();
    bool waitForLock(int fd);
    void findOldFile();
    void removeStaleTemporaries();
    void createTemporary();
    void copyOldContent();
    bool sameAsOldFile();
    void flush();
    void send(const char* bytes, std::size_t size);
    void makeRoom(std::size_t size); // flushes; then at least `size` bytes are free
    void moveIntoPlace();
    void closeAll() noexcept;

    const FileCalls& calls_;
    LockWait wait_;
    std::filesystem::path target_;     // for messages: the folder's path and the name
    UniqueFd folder_;                  // O_PATH descriptor of the folder
    UniqueFd listing_;                 // the folder opened for reading: its lock, list and flush
    UniqueFd fileLock_;                // the file, locked, where the folder cannot be read
    std::filesystem::path folderPath_; // for messages
    std::string name_;                 // the file's name in the folder
    std::string stem_;                 // the name the temporaries are named after
    std::string temp_;                 // the temporary's name; empty when writing to a device
    UniqueFd old_;                     // O_PATH descriptor of the old file, when there is one
    struct stat oldStat_ {};
    Mode mode_ = Mode::Replace;
    int fd_ = -1;
    bool folderLocked_ = false;
    // What is not written yet; it goes out whenever the next bytes do not fit.
    static constexpr std::size_t kBufferSize = 256 * 1024;
    std::unique_ptr<char[]> buf_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
    std::size_t capacity_ = kBufferSize;
    std::size_t used_ = 0;
    std::uint64_t written_ = 0; // bytes of the new file on their way to the disk
    bool committed_ = false;
    bool unchanged_ = false;
    unsigned long otherNames_ = 0;
};

// Past a file-size limit (`ulimit -f`) the default is to be killed without a word; after this
// call a write fails with EFBIG instead, reported as a full disk (61). Opening an OutputFile
// calls it; a program that writes to standard output calls it at start.
void reportFileSizeLimitAsFailure();

// How many other names (hard links) the regular file at `file` has; 0 when it has none, is not
// there, or is not a regular file.
unsigned long otherNamesOf(const std::filesystem::path& file);

// Writes a whole small file the same safe way (settings files, style files).
void writeWholeFile(const DosFs& fs, std::string_view dosPath, std::string_view bytes);

// The name the temporaries of a file called `name` are named after: the name itself,
// or, where ".NAME.tmp-XXXXXX" would not fit in `nameMax` bytes, its beginning and a hash of it.
std::string companionStem(std::string_view name, std::size_t nameMax);

} // namespace platform
