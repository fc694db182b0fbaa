/*
 * Keeps the text screen, cursor and colour in memory and passes the backend's keys on to the
 * programs. Output changes that state and marks it dirty; present() hands it over unless a batch
 * is open, while key reads, tones and pauses hand it over even inside one. In the other direction,
 * keys are sifted for pastes and offered to the function-key traps, whose handlers run inside the
 * wait and may read keys themselves.
 */
#include "platform/pc/pc.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {
constexpr int kCells = kScreenRows * kScreenCols;
constexpr Cell kOffPage{' ', 0x07};
} // namespace

// kExtendedKey + 59 (F1) becomes the two characters 0 and 59. The zero is part of the text, so
// callers must go by its length, not by a terminating zero.
std::string keyText(int key) {
    if (key < 0) { // kNoKey
        return {};
    }
    if (key >= kExtendedKey) {
        return std::string{'\0', static_cast<char>(key - kExtendedKey)};
    }
    return std::string(1, static_cast<char>(key));
}

Pc::Pc(Backend& backend) : backend_(backend) {
    cells_.fill(Cell{' ', 0x07});
}

// The depth drops even while an exception unwinds, or later output would stay held back. Comparing
// exception counts lets a batch opened during some other unwinding still present when it ends
// normally.
Pc::Batch::~Batch() noexcept(false) {
    if (--pc_.batchDepth_ == 0 && std::uncaught_exceptions() == failures_) {
        pc_.presentNow();
    }
}

Cell Pc::cell(int offset) const {
    if (offset < 0 || offset >= kCells) {
        return kOffPage;
    }
    return cells_[static_cast<std::size_t>(offset)];
}

void Pc::setCell(int offset, Cell c) {
    if (offset < 0 || offset >= kCells) {
        return;
    }
    cells_[static_cast<std::size_t>(offset)] = c;
    touch();
}

void Pc::setAttr(int offset, std::uint8_t attr) {
    if (offset < 0 || offset >= kCells) {
        return;
    }
    cells_[static_cast<std::size_t>(offset)].attr = attr;
    touch();
}

void Pc::locate(int row, int col) {
    cursor_.row = std::clamp(row, 1, kScreenRows);
    cursor_.col = std::clamp(col, 1, kScreenCols);
    // With the owed wrap dropped, the next character lands on the given cell, even on column 80.
    pendingWrap_ = false;
    touch();
    present();
}

void Pc::showCursor(bool visible) {
    cursor_.visible = visible;
    touch();
    present();
}

void Pc::setCursorShape(int startLine, int endLine) {
    cursor_.startLine = startLine;
    cursor_.endLine = endLine;
    touch();
    present();
}

void Pc::color(int fg, int bg) {
    const int f = fg & 31;
    // color(20, 1) gives 4 | 0x10 | 0x80 = 0x94: foreground 4, background 1, blinking.
    textAttr_ = static_cast<std::uint8_t>((f & 15) | ((bg & 7) << 4) | (f > 15 ? 0x80 : 0));
}

void Pc::setTextAttr(std::uint8_t attr) {
    textAttr_ = attr;
}

void Pc::scroll() {
    std::move(cells_.begin() + kScreenCols, cells_.end(), cells_.begin());
    std::fill(cells_.end() - kScreenCols, cells_.end(), Cell{' ', textAttr_});
    touch();
}

// An owed wrap is replaced, not added to: 80 characters from column 1 and then newLine() go down
// one row, not two. Callers call touch(), since a bare cursor move here does not.
void Pc::startNextRow() {
    pendingWrap_ = false;
    cursor_.col = 1;
    if (cursor_.row == kScreenRows) {
        scroll();
    } else {
        ++cursor_.row;
    }
}

void Pc::print(std::string_view text) {
    for (const char c : text) {
        if (pendingWrap_) {
            startNextRow();
        }
        cells_[static_cast<std::size_t>(offsetOf(cursor_.row, cursor_.col))] =
            Cell{static_cast<std::uint8_t>(c), textAttr_};
        if (cursor_.col == kScreenCols) {
            pendingWrap_ = true;
        } else {
            ++cursor_.col;
        }
    }
    if (!text.empty()) {
        touch();
        present();
    }
}

void Pc::newLine() {
    startNextRow();
    touch();
    present();
}

void Pc::clearScreen() {
    cells_.fill(Cell{' ', textAttr_});
    cursor_.row = 1;
    cursor_.col = 1;
    pendingWrap_ = false;
    touch();
    present();
}

void Pc::present() {
    if (batchDepth_ == 0) {
        presentNow();
    }
}

void Pc::presentNow() {
    if (dirty_) {
        dirty_ = false;
        backend_.present(cells_, cursor_);
    }
}

bool Pc::takeTrap(int key) {
    // kExtendedKey + 60 (F2) gives 60 - 59 + 1 = 2; F11, scan 133, gives 75 and stays an ordinary
    // key.
    const int n = key - kExtendedKey - scan::F1 + 1;
    if (key < kExtendedKey || n < 1 || n > 10) {
        return false;
    }
    Trap& trap = traps_[static_cast<std::size_t>(n - 1)];
    if (!trap.armed || !trap.handler) {
        return false;
    }
    if (trap.running) {
        // Pressed again while its own handler runs: remembered, serviced when it returns.
        trap.pending = true;
        return true;
    }
    // The interrupted input goes on where it stood: the handler's cursor and colour changes
    // stay its own.
    const CursorState cursor = cursor_;
    const bool wrap = pendingWrap_;
    const std::uint8_t attr = textAttr_;
    // Several presses during one run fold into a single further run, and a handler that disarms
    // its own key cancels it.
    do {
        trap.pending = false;
        trap.running = true;
        try {
            trap.handler();
        } catch (...) {
            // Otherwise a handler that threw would leave its key marked as running, and later
            // presses would be remembered but not serviced.
            trap.running = false;
            throw;
        }
        trap.running = false;
    } while (trap.pending && trap.armed);
    trap.pending = false;
    // The cells are not put back: what a handler draws stays unless it restores it.
    cursor_ = cursor;
    pendingWrap_ = wrap;
    textAttr_ = attr;
    touch();
    return true;
}

void Pc::readPaste(std::vector<int>* into) {
    if (into != nullptr) {
        into->clear();
    }
    // The end mark follows at once; a terminal that never sends it (line noise that looked
    // like a start) gives the keyboard back after a moment's quiet.
    constexpr int kQuietMs = 500;
    for (;;) {
        // Once 4096 keys are kept, the backend skips the rest, so the tail of a long paste does
        // not arrive as typed keys.
        if (into == nullptr || into->size() >= kMaxPaste) {
            backend_.skipPaste(kQuietMs);
            return;
        }
        // The quiet time starts anew for each key, so a long paste may take longer in all. Keys
        // read here do not reach the traps.
        const int key = backend_.readKey(kQuietMs);
        if (key == kNoKey || key == kPasteEnd) {
            return;
        }
        if (key == kPasteBegin) {
            continue;
        }
        into->push_back(key);
    }
}

int Pc::waitKey() {
    for (;;) {
        presentNow();
        const int key = backend_.readKey(-1);
        if (key == kPasteBegin) {
            readPaste(nullptr);
            continue;
        }
        if (key == kNoKey || key == kPasteEnd || key == kNotInCodePage || takeTrap(key)) {
            continue;
        }
        return key;
    }
}

// `pasted` is cleared when a paste begins; on an ordinary key it keeps its old content, so callers
// go by the returned value.
int Pc::waitKeyOrPaste(std::vector<int>& pasted) {
    for (;;) {
        presentNow();
        const int key = backend_.readKey(-1);
        if (key == kPasteBegin) {
            readPaste(&pasted);
            return kPasteBegin;
        }
        if (key == kNoKey || key == kPasteEnd || takeTrap(key)) {
            continue;
        }
        return key;
    }
}

// May take longer than a poll: a paste is passed over and a trap handler runs to its end before
// kNoKey comes back.
int Pc::pollKey() {
    presentNow();
    const int key = backend_.readKey(0);
    if (key == kPasteBegin) {
        readPaste(nullptr);
        return kNoKey;
    }
    if (key == kNoKey || key == kPasteEnd || key == kNotInCodePage || takeTrap(key)) {
        return kNoKey;
    }
    return key;
}

void Pc::setKeyTrap(int n, std::function<void()> handler) {
    if (n < 1 || n > 10) {
        return;
    }
    // The armed flag is left alone, so a new handler on an armed key is in force at once.
    traps_[static_cast<std::size_t>(n - 1)].handler = std::move(handler);
}

void Pc::armKeyTrap(int n, bool on) {
    if (n < 1 || n > 10) {
        return;
    }
    traps_[static_cast<std::size_t>(n - 1)].armed = on;
}

// Handlers stay bound, so armKeyTrap() is enough to bring a trap back.
void Pc::disarmAllKeyTraps() {
    for (Trap& t : traps_) {
        t.armed = false;
    }
}

void Pc::sound(int hz, double ticks) {
    presentNow();
    backend_.tone(hz, ticks);
    if (backend_.speakerOn()) {
        // Two ticks are 2 * 1000 / 18.2 = 109.9, a pause of 110 ms.
        backend_.pause(static_cast<int>(std::lround(ticksToMs(ticks))));
    }
}

void Pc::refusalSound(int hz, double ticks) {
    presentNow();
    backend_.refusalTone(hz, ticks);
    if (backend_.speakerOn()) {
        backend_.pause(static_cast<int>(std::lround(ticksToMs(ticks))));
    }
}

void Pc::pause(int ms) {
    presentNow();
    backend_.pause(ms);
}

} // namespace platform
