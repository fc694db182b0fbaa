// Which dialect a file is written in, by the name a SysOp gives, by its extension or by what it
// holds; and the file read in any of them as this system's display file, so that show, every
// export and the pictures take art from any BBS package.
#pragma once

#include "placard/callers/dialects/ansi_bbs.h"
#include "placard/callers/dialects/pipe.h"
#include "placard/callers/display_reader.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class DosFs;
}

namespace placard::callers::dialects {

enum class Dialect { Display, Ans, CtrlA, Pcboard, Pipe };

std::optional<Dialect> dialectNamed(std::string_view name);
std::string_view dialectName(Dialect d);
// By the file name's extension: .BBS display, .ANS ans, .ASC and .MSG ctrl-a, .PCB pcboard,
// .PIP and .AN1 to .AN9 pipe; nullopt for any other.
std::optional<Dialect> dialectByExtension(std::string_view fileName);
// By the first bytes of the file, and why: SAUCE or ESC [ make it ans, then Ctrl-A codes,
// "@X" codes, pipe codes; anything else is a display file.
struct ContentGuess {
    Dialect dialect;
    std::string_view why;
};
ContentGuess dialectByContent(std::string_view head, bool hasSauce);

// A foreign file's bytes read as a display file, a piece at a time: the dialect's reader draws
// them on a caller's screen, and the screen's rows come out as display-file lines.
class DisplayFromDialect final : public ByteSource {
public:
    DisplayFromDialect(ByteSource& raw, Dialect dialect, PipeFlavour flavour, int width,
                       const std::function<void(const std::string&)>& say);
    ~DisplayFromDialect() override;
    std::size_t read(char* buf, std::size_t size) override;

private:
    struct State;
    ByteSource& raw_;
    std::unique_ptr<State> state_;
};

// A file as the commands read it: opened, its dialect chosen, SAUCE stripped.
struct InputOptions {
    std::string from = "auto";
    PipeFlavour flavour = PipeFlavour::Mystic;
    // Words for standard error ("placard: " is put before them by the caller).
    std::function<void(const std::string&)> say;
};
class InputFile {
public:
    // Throws the DosError of the failure to open or read.
    InputFile(const platform::DosFs& fs, std::string_view dosPath, const InputOptions& options);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The file as a display file.
    ByteSource& display();
    Dialect dialect() const { return dialect_; }
    // The art asks for iCE colours (its SAUCE record says so).
    bool ice() const { return ice_; }

private:
    class Raw;
    std::unique_ptr<Raw> raw_;
    std::unique_ptr<DisplayFromDialect> converted_;
    Dialect dialect_ = Dialect::Display;
    bool ice_ = false;
};

} // namespace placard::callers::dialects
