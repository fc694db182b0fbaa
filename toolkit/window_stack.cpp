/*
 * Draws pop-up windows over the text screen and puts back what they covered when they close.
 * Opening checks both capacities, records the window, copies the cells under it and its shadow
 * into the shared pool, and only then draws; closing copies the same cells back and drops the
 * record. The top record also tells the title and centring functions where text may go, so they
 * write only to the newest window. Saved areas lie end to end in the pool, which is why windows
 * have to close in reverse order.
 */
#include "toolkit/window_stack.h"

#include "toolkit/toolkit.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace toolkit {

namespace {

struct FrameChars {
    int topLeft, top, topRight, left, right, bottomLeft, bottom, bottomRight;
};

// The rows follow the Frame numbers 1 to 5, because DrawFrame indexes them with frameType - 1.
constexpr std::array<FrameChars, 5> kFrames{{
    {218, 196, 191, 179, 179, 192, 196, 217}, // 1 single
    {201, 205, 187, 186, 186, 200, 205, 188}, // 2 double
    {214, 196, 183, 186, 186, 211, 196, 189}, // 3 double sides, single lines
    {213, 205, 184, 179, 179, 212, 205, 190}, // 4 single sides, double lines
    {17, 205, 187, 186, 186, 200, 205, 188},  // 5 double with the pointer corner
}};

struct Area {
    int row, col, rows, cols;
    // Wide enough for any pair of sizes a caller can pass.
    std::int64_t cells() const {
        return rows > 0 && cols > 0 ? std::int64_t{rows} * std::int64_t{cols} : 0;
    }
};

// What a window covers: itself, plus two columns beside and one row below for a shadow.
Area savedArea(const WindowRecord& w) {
    // These bounds have to cover each shadow cell OpenWindow fills, or closing would leave part of
    // the shadow behind.
    switch (w.ShadowType) {
    case Shadow::Left:
        return {w.Row, w.Col - 2, w.Height + 1, w.Width + 2};
    case Shadow::Right:
        return {w.Row, w.Col, w.Height + 1, w.Width + 2};
    default:
        return {w.Row, w.Col, w.Height, w.Width};
    }
}

// No window on the screen needs more than 13 steps.
constexpr std::size_t kExplodeMaxSteps = 30;

// In explodeSteps bottom and right lie one past the last cell; in insideOf they are the last
// usable row and column.
struct Box {
    int top, bottom, left, right;
    bool operator==(const Box&) const = default;
};

// The growing frames of the opening animation, smallest first, the full window last.
std::vector<Box> explodeSteps(int row, int col, int height, int width) {
    // Starts at the centre with 0 or 1 rows and columns. A 7 by 40 window at (5, 6) starts at
    // column 26 and, with s = 4, is full after five steps: left goes 22, 18, 14, 10, 6.
    Box b{row + height / 2, row + height - height / 2, col + width / 2, col + width - width / 2};
    const Box full{row, row + height, col, col + width};
    // A wide window grows faster sideways, up to four columns a step, so that it needs fewer
    // steps; the height test avoids a division by zero.
    const int s = height > 0 ? std::clamp(1 + width / height, 1, 4) : 4;
    std::vector<Box> steps;
    do {
        if (row < b.top) {
            --b.top;
        }
        if (row + height > b.bottom) {
            ++b.bottom;
        }
        if (col < b.left) {
            b.left -= s;
        }
        // A step of s columns can overshoot, and without cutting it back the box might never equal
        // full.
        if (b.left < col) {
            b.left = col;
        }
        if (col + width > b.right) {
            b.right += s;
        }
        if (b.right > col + width) {
            b.right = col + width;
        }
        steps.push_back(b);
    } while (!(b == full) && steps.size() < kExplodeMaxSteps);
    if (!(b == full)) {
        steps.push_back(full); // a window taller than the screen: the last step is the window
    }
    return steps;
}

// The columns and rows a window's texts may use: inside the frame, or, for a window without
// one, all of it.
Box insideOf(const WindowRecord& w) {
    // Matches the cases in which DrawFrame draws a border, so text gives up the edge cells only
    // where there is one.
    const bool framed = w.FrameType >= 1 && w.FrameType <= 5 && w.Height > 2 && w.Width > 2;
    const int edge = framed ? 1 : 0;
    return {w.Row + edge, w.Row + w.Height - 1 - edge, w.Col + edge, w.Col + w.Width - 1 - edge};
}

// The longest beginning of `text` that stays between columns left and right where
// `startOf(length)` places a text of that length.
template <class StartOf>
std::string_view fitted(std::string_view text, int left, int right, StartOf startOf) {
    const int room = std::max(0, right - left + 1);
    int length = static_cast<int>(std::min(text.size(), static_cast<std::size_t>(room)));
    // The start depends on the length, so fitting the room is not enough. In a framed window over
    // columns 6 to 45 the room is 38, but a top-left title starts at 8 and would end at 45, on the
    // border; it is cut to 37.
    while (length > 0 && (startOf(length) < left || startOf(length) + length - 1 > right)) {
        --length;
    }
    return text.substr(0, static_cast<std::size_t>(length));
}

// The whole animation stays under a fifth of a second.
constexpr int kExplodeBudgetMs = 150;
// Keeps short animations brisk: five steps pause 12 ms each instead of 30, while thirteen get 150
// / 13 = 11.
constexpr int kExplodeStepMaxMs = 12;

} // namespace

// The extra table entry leaves index 0 unused, so depth_ is both the count of open windows and the
// index of the top one.
WindowStack::WindowStack(WindowCapacity capacity)
    : capacity_(capacity), table_(static_cast<std::size_t>(capacity.windows) + 1),
      pool_(static_cast<std::size_t>(capacity.cells)) {}

int WindowStack::cellsInUse() const {
    if (depth_ == 0) {
        return 0;
    }
    // The top area ends where the free cells begin. A first window of 7 by 40 with a shadow saves
    // 8 by 42 cells, so the next one starts at 336. The cast fits because OpenWindow checked this
    // sum against the capacity.
    return top().SaveStart + static_cast<int>(savedArea(top()).cells());
}

void OpenWindow(Toolkit& tk, int row, int col, int height, int width, int attr, int frameType,
                int shadowType, int explode) {
    WindowStack& ws = tk.windows;
    if (ws.depth_ >= ws.capacity_.windows) {
        throw WindowStackFull("window stack full: cannot open window " +
                              std::to_string(ws.depth_ + 1) + ", at most " +
                              std::to_string(ws.capacity_.windows) + " may be open");
    }
    // cellsInUse() must be read before depth_ grows, while the top is still the window below.
    WindowRecord w{row, col, height, width, attr, shadowType, ws.cellsInUse(), frameType};
    const Area area = savedArea(w);
    if (w.SaveStart + area.cells() > std::int64_t{ws.capacity_.cells}) {
        throw WindowStackFull("window save pool full: window " + std::to_string(ws.depth_ + 1) +
                              " needs " + std::to_string(area.cells()) + " cells, " +
                              std::to_string(ws.capacity_.cells - w.SaveStart) + " of " +
                              std::to_string(ws.capacity_.cells) + " are free");
    }

    platform::Pc::Batch batch(tk.pc);
    ++ws.depth_;
    ws.table_[static_cast<std::size_t>(ws.depth_)] = w;
    // The copy has to come before any drawing, or the pool would hold the new window instead of
    // what it covers.
    QSAVE(tk, area.row, area.col, area.rows, area.cols, ws.pool_.data(), w.SaveStart);

    if (explode == Explode::On && tk.pc.animateWindows) {
        const std::vector<Box> steps = explodeSteps(row, col, height, width);
        const int stepMs =
            std::min(kExplodeStepMaxMs, kExplodeBudgetMs / static_cast<int>(steps.size()));
        for (const Box& b : steps) {
            DrawFrame(tk, b.top, b.left, b.bottom - b.top, b.right - b.left, attr, frameType);
            // The last step is the finished window, so no pause follows it.
            if (&b != &steps.back()) {
                tk.pc.pause(stepMs);
            }
        }
    } else {
        DrawFrame(tk, row, col, height, width, attr, frameType);
    }

    // The shadow comes after the animation, in blanks of attribute 0, shifted one row down and two
    // columns sideways. For 7 by 40 at (5, 6) on the right it fills columns 46 to 47 of rows 6 to
    // 11 and columns 8 to 47 of row 12.
    if (shadowType == Shadow::Left) {
        QFILL(tk, row + 1, col - 2, height - 1, 2, 32, 0);
        QFILL(tk, row + height, col - 2, 1, width, 32, 0);
    } else if (shadowType == Shadow::Right) {
        QFILL(tk, row + 1, col + width, height - 1, 2, 32, 0);
        QFILL(tk, row + height, col + 2, 1, width, 32, 0);
    }
}

void OpenWindow(Toolkit& tk, const Window& w) {
    const platform::Pc::Batch batch(tk.pc);
    OpenWindow(tk, w.row, w.col, w.height, w.width, w.attr, w.frame, w.shadow, w.explode);
    int position = 1;
    for (const std::string* title :
         {&w.topLeft, &w.top, &w.topRight, &w.bottomLeft, &w.bottom, &w.bottomRight}) {
        if (!title->empty()) {
            WindowTitle(tk, position, *title);
        }
        // Advances past an empty title too, so that the later ones keep their border positions.
        ++position;
    }
    for (const WindowLine& l : w.lines) {
        WindowCenter(tk, l.line, l.text);
    }
}

void CloseWindow(Toolkit& tk) {
    WindowStack& ws = tk.windows;
    if (ws.depth_ == 0) {
        tk.pc.printLine("NO WINDOW TO REMOVE");
        return;
    }
    const WindowRecord& w = ws.top();
    const Area area = savedArea(w);
    QREST(tk, area.row, area.col, area.rows, area.cols, ws.pool_.data(), w.SaveStart);
    // Comes last because top() reads depth_; the pool words stay and are overwritten by a later
    // window.
    --ws.depth_;
}

void WindowTitle(Toolkit& tk, int position, std::string_view text) {
    if (tk.windows.depth() == 0 || position < 1 || position > 6) {
        return;
    }
    const WindowRecord& w = tk.windows.top();
    const Box inside = insideOf(w);
    const int row = position <= 3 ? w.Row : w.Row + w.Height - 1;
    const int right = w.Col + w.Width - 1;
    const auto startOf = [&](int length) {
        switch (position) {
        case 1:
        case 4:
            return w.Col + 2;
        case 2:
        case 5:
            return (w.Col + right) / 2 - length / 2; // as QPRINTC places it
        default:
            return w.Col + w.Width - length - 2;
        }
    };
    const std::string_view shown = fitted(text, inside.left, inside.right, startOf);
    // The start is worked out again from the shortened length, so a cut title is still centred or
    // right-aligned.
    QPRINT(tk, row, startOf(static_cast<int>(shown.size())), shown, w.Attr);
}

void WindowCenter(Toolkit& tk, int rowOffset, std::string_view text) {
    if (tk.windows.depth() == 0) {
        return;
    }
    const WindowRecord& w = tk.windows.top();
    const Box inside = insideOf(w);
    const int row = w.Row + rowOffset;
    if (row < inside.top || row > inside.bottom) {
        return;
    }
    // Has to repeat QPRINTC's formula for the same columns, or fitted would measure a different
    // place from the one printed.
    const auto startOf = [&](int length) { return (w.Col + w.Col + w.Width) / 2 - length / 2; };
    QPRINTC(tk, row, w.Col, w.Col + w.Width, fitted(text, inside.left, inside.right, startOf),
            w.Attr);
}

void DrawFrame(Toolkit& tk, int row, int col, int height, int width, int attr, int frameType) {
    if (height <= 2 || width <= 2) {
        return;
    }
    platform::Pc::Batch batch(tk.pc);
    if (frameType < Frame::Single || frameType > Frame::DoublePointer) {
        QFILL(tk, row, col, height, width, 32, attr);
        return;
    }
    const FrameChars& f = kFrames[static_cast<std::size_t>(frameType - Frame::Single)];
    const int right = col + width - 1;
    const int bottom = row + height - 1;
    QFILL(tk, row, col, 1, 1, f.topLeft, attr);
    QFILL(tk, row, col + 1, 1, width - 2, f.top, attr);
    QFILL(tk, row, right, 1, 1, f.topRight, attr);
    QFILL(tk, row + 1, col, height - 2, 1, f.left, attr);
    QFILL(tk, row + 1, right, height - 2, 1, f.right, attr);
    QFILL(tk, bottom, col, 1, 1, f.bottomLeft, attr);
    QFILL(tk, bottom, col + 1, 1, width - 2, f.bottom, attr);
    QFILL(tk, bottom, right, 1, 1, f.bottomRight, attr);
    QFILL(tk, row + 1, col + 1, height - 2, width - 2, 32, attr);
}

} // namespace toolkit
