// Ctrl-A codes (Synchronet's .asc and .msg files): byte 1 and one character. Read as the
// package's own display routine takes them: colours that change one part of the colour at a
// time, attribute push and pop, clear, pause, cursor codes, a literal Ctrl-A, the file's end,
// and the ANSI sequences the package passes to the caller's terminal.
#pragma once

#include "placard/callers/dialects/bbs_reader.h"

#include <cstdint>
#include <vector>

namespace placard::callers::dialects {

class CtrlAReader final : public BbsReader {
public:
    CtrlAReader(CallerScreen& screen, CallerEvents& events, ReaderNotes& notes);

private:
    const char* nextStop(const char* p, const char* end) const override;
    void codeStart(unsigned char lead) override;
    const char* codeBytes(const char* p, const char* end) override;
    void codeCut() override;
    void code(unsigned char c);

    // The package keeps a few pushed colours; a push past them is dropped, as there.
    static constexpr std::size_t kStack = 64;
    std::vector<std::uint8_t> stack_;
};

} // namespace placard::callers::dialects
