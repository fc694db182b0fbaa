// What every dialect reader shares: it takes a foreign file's bytes a piece at a time, in any
// pieces, and draws them onto a caller's screen through its plain interface, so that one writer
// makes a display file (or a show, a picture, a page) of whatever the file was.
#pragma once

#include "placard/callers/caller_screen.h"

#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace placard::callers::dialects {

// Words about a file that reading it gave rise to, each kind said once: a file that holds
// a million sequences of one kind gets one line about them.
class ReaderNotes {
public:
    explicit ReaderNotes(std::function<void(const std::string&)> say = {}) : say_(std::move(say)) {}
    void once(const std::string& kind, const std::string& words) {
        if (said_.insert(kind).second && say_) {
            say_(words);
        }
    }

private:
    std::function<void(const std::string&)> say_;
    std::set<std::string> said_;
};

class DialectReader {
public:
    DialectReader(CallerScreen& screen, CallerEvents& events) : screen_(screen), events_(events) {}
    virtual ~DialectReader() = default;
    DialectReader(const DialectReader&) = delete;
    DialectReader& operator=(const DialectReader&) = delete;

    // The next bytes of the file; a code cut at the end of one piece is finished by the next.
    virtual void feed(std::string_view bytes) = 0;
    // The end of the file: a code left unfinished is dropped, as a terminal never shows it.
    virtual void finish() = 0;
    // True once the file's own end (a Ctrl-Z, a Ctrl-A Z) was read: the rest is not shown.
    bool ended() const { return ended_; }

protected:
    CallerScreen& screen() { return screen_; }
    // Glyphs at the cursor (a tab moves it).
    void glyphs(std::string_view bytes) { screen_.write(bytes); }
    void carriageReturn() { screen_.moveCursor(screen_.cursorRow(), 0); }
    void lineFeed() { screen_.newline(); }
    void newPage() {
        events_.beforeClear(screen_);
        screen_.clear();
    }
    void pause() { events_.pause(screen_); }
    void endOfFile() { ended_ = true; }

private:
    CallerScreen& screen_;
    CallerEvents& events_;
    bool ended_ = false;
};

} // namespace placard::callers::dialects
