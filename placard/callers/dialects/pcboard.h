// PCBoard "@X" codes: "@X", the background digit (8 to F: the blink bit on), the foreground
// digit. "@X00" saves the colour and "@XFF" brings it back; "@CLS@" clears the screen and
// "@PAUSE@" waits for a key, as in this system's display file. The dialect has no way to
// write an "@X" of the text itself.
#pragma once

#include "placard/callers/dialects/bbs_reader.h"

#include <string>

namespace placard::callers::dialects {

class PcboardReader final : public BbsReader {
public:
    PcboardReader(CallerScreen& screen, CallerEvents& events, ReaderNotes& notes);

private:
    const char* nextStop(const char* p, const char* end) const override;
    void codeStart(unsigned char lead) override;
    const char* codeBytes(const char* p, const char* end) override;
    void codeCut() override;
    // The held bytes are no code: they are text, and the last one may begin a code itself.
    void notACode();
    // "@X" and the attribute of its digits: a colour, or the save or the restore.
    void colour(std::uint8_t a);

    std::string held_; // the code so far, "@" first
    std::uint8_t saved_ = kDefaultAttr;
};

} // namespace placard::callers::dialects
