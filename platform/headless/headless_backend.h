// A Backend for tests: keys come from a script, the screen can be read back as text and
// attributes, tones and pauses are recorded instead of made. When the script is used up a
// waiting read throws InputClosed, so a program under test stops instead of hanging.
#pragma once

#include "platform/backend.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Key scripts: plain text types its characters; braces name keys:
//   {Enter} {Esc} {Tab} {Bksp} {ShiftTab} {Up} {Down} {Left} {Right} {Home} {End} {PgUp}
//   {PgDn} {Ins} {Del} {CtrlLeft} {CtrlRight} {CtrlHome} {CtrlEnd} {CtrlPgUp} {CtrlPgDn}
//   {F1} .. {F12}; {Alt+X} Alt with a capital letter; {13} a plain code in decimal; {ext:59}
//   an extended key by scan code; {Right*3} a key repeated; {{} a literal "{"; {wait} a pause in
//   typing: the first poll that meets it finds no key, a waiting read goes straight past it;
//   {Paste}text{PasteEnd} text pasted where the terminal marks pastes; {NotCp437} a character
//   code page 437 lacks.
// Item kWaitMark stands for {wait}. Throws std::invalid_argument on an unknown name.
inline constexpr int kWaitMark = -2;
std::vector<int> parseKeyScript(std::string_view script);

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(int videoMode = 3) : mode_(videoMode) {}

    // --- Keys ---------------------------------------------------------------------------
    // Appends the keys of a script (see parseKeyScript).
    void type(std::string_view script);
    std::size_t keysLeft() const { return keys_.size(); }

    // --- Screen as last presented -------------------------------------------------------
    const CellGrid& cells() const { return cells_; }
    const CursorState& cursor() const { return cursor_; }
    Cell at(int row, int col) const { return cells_[(row - 1) * kScreenCols + (col - 1)]; }
    // `width` cells of a row from `col` as CP437 bytes / as UTF-8 glyphs / as attributes.
    std::string bytes(int row, int col = 1, int width = kScreenCols) const;
    std::string text(int row, int col = 1, int width = kScreenCols) const;
    std::vector<std::uint8_t> attrs(int row, int col = 1, int width = kScreenCols) const;
    // The whole screen as 25 lines of glyphs joined by newlines.
    std::string screenText() const;
    // A region of `rows` lines of `width` cells from (row, col), one string of glyphs a line.
    std::vector<std::string> region(int row, int col, int rows, int width) const;
    // Where CP437 `bytes` first stand within one row, top to bottom; {0, 0} when nowhere.
    struct Place {
        int row = 0, col = 0;
        friend bool operator==(const Place&, const Place&) = default;
    };
    Place find(std::string_view bytes) const;
    int presentCount() const { return presents_; }
    // Every presented picture is kept while this is set (animation tests).
    bool keepFrames = false;
    const std::vector<CellGrid>& frames() const { return frames_; }

    // --- Speaker and clock --------------------------------------------------------------
    struct Tone {
        int hz;
        double ticks;
        friend bool operator==(const Tone&, const Tone&) = default;
    };
    const std::vector<Tone>& tones() const { return tones_; }
    const std::vector<int>& pauses() const { return pauses_; }
    int bells() const { return bells_; }
    // How many of tones() belong to a refusal beep.
    int refusalTones() const { return refusalTones_; }
    void clearSounds() {
        tones_.clear();
        pauses_.clear();
        bells_ = 0;
        refusalTones_ = 0;
    }
    // Off: tones are recorded but take no time, as on a terminal without a speaker.
    bool speaker = true;
    // The clock starts at noon and runs on by the recorded pauses.
    void setTimeOfDay(double seconds) { clock_ = seconds; }

    // --- Backend ------------------------------------------------------------------------
    int videoMode() const override { return mode_; }
    void present(const CellGrid& cells, const CursorState& cursor) override;
    int readKey(int timeoutMs) override;
    void tone(int hz, double ticks) override { tones_.push_back({hz, ticks}); }
    void bell() override { ++bells_; }
    void refusalTone(int hz, double ticks) override {
        tones_.push_back({hz, ticks});
        ++refusalTones_;
    }
    bool speakerOn() const override { return speaker; }
    void pause(int ms) override;
    double timeOfDay() override { return clock_; }

private:
    int mode_;
    std::deque<int> keys_;
    CellGrid cells_{};
    CursorState cursor_{};
    int presents_ = 0;
    std::vector<CellGrid> frames_;
    std::vector<Tone> tones_;
    std::vector<int> pauses_;
    int bells_ = 0;
    int refusalTones_ = 0;
    double clock_ = 43200.0;
    int idlePolls_ = 0;
};

} // namespace platform
