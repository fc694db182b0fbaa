// The window stack: framed pop-up windows that save what they cover (shadow included) in one
// preallocated pool and put it back exactly when closed, strictly in reverse order.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

class Toolkit;

// How many windows may be open at once and how many cells their saved areas may total.
struct WindowCapacity {
    int windows;
    int cells;
};
inline constexpr WindowCapacity kPlacardCapacity{15, 12000};
inline constexpr WindowCapacity kFramesmithCapacity{30, 18000};

// A window that would not fit the table or the save pool: a fault of the program, fatal.
class WindowStackFull : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The window options OpenWindow, DrawFrame and the menu block take, by their numbers.
struct Frame {
    static constexpr int None = 0; // no frame: a plain block (so is any number outside 1..5)
    static constexpr int Single = 1;
    static constexpr int Double = 2;
    static constexpr int DoubleSides = 3;   // double sides, single lines
    static constexpr int DoubleLines = 4;   // single sides, double lines
    static constexpr int DoublePointer = 5; // double, with a pointer as the top-left corner
};
struct Shadow {
    static constexpr int None = 0;
    static constexpr int Left = 1;  // two columns to the left and the row below
    static constexpr int Right = 2; // two columns to the right and the row below
};
struct Explode {
    static constexpr int Off = 0; // drawn at once (so is any number but 1)
    static constexpr int On = 1;  // growing from the centre, each step shown
};

// A line of a window's text, centred on its line of the window (1 = the first inside the border).
struct WindowLine {
    int line = 0;
    std::string text{};
};

// A window as a screen describes it, naming only what differs from these defaults: place and
// size, colours, frame, shadow and opening animation, the texts on its borders (none when
// empty) and its centred lines.
struct Window {
    int row = 1;
    int col = 1;
    int height = 3;
    int width = 3;
    int attr = 0x07;
    int frame = Frame::Single;
    int shadow = Shadow::None;
    int explode = Explode::Off;
    std::string topLeft{};
    std::string top{}; // centred
    std::string topRight{};
    std::vector<WindowLine> lines{};
    std::string bottomLeft{};
    std::string bottom{}; // centred
    std::string bottomRight{};
};

// One open window. ShadowType 0 none, 1 left and below, 2 right and below.
struct WindowRecord {
    int Row = 0, Col = 0, Height = 0, Width = 0;
    int Attr = 0;
    int ShadowType = 0;
    int SaveStart = 0;
    int FrameType = 0; // decides where text may go: inside the frame, or anywhere without one
};

class WindowStack {
public:
    explicit WindowStack(WindowCapacity capacity);

    int depth() const { return depth_; }
    const WindowCapacity& capacity() const { return capacity_; }
    // The top window; only meaningful while depth() > 0.
    const WindowRecord& top() const { return table_[static_cast<std::size_t>(depth_)]; }
    // Cells of the pool in use by the open windows.
    int cellsInUse() const;
    // Forgets every open window without restoring (a restart after an error).
    void discardAll() { depth_ = 0; }

private:
    friend void OpenWindow(Toolkit&, int, int, int, int, int, int, int, int);
    friend void CloseWindow(Toolkit&);

    WindowCapacity capacity_;
    std::vector<WindowRecord> table_; // index 1..windows
    std::vector<std::uint16_t> pool_;
    int depth_ = 0;
};

// Pushes a window: saves the covered area, draws the frame (growing with Explode::On) and the
// shadow. Throws WindowStackFull, changing nothing, when the window would not fit the table or
// the pool.
void OpenWindow(Toolkit& tk, int row, int col, int height, int width, int attr, int frameType,
                int shadowType, int explode);
// The window with its border texts (top-left, top, top-right, then the bottom ones) and its
// lines, as one picture.
void OpenWindow(Toolkit& tk, const Window& window);
// Pops the top window and restores the screen under it; with none open prints
// "NO WINDOW TO REMOVE" at the cursor.
void CloseWindow(Toolkit& tk);
// Text on the top window's border: 1 top-left, 2 top-centre, 3 top-right, 4..6 the same at the
// bottom; any other position writes nothing. A text longer than the border between the corners
// keeps its beginning, so that closing the window restores the screen exactly.
void WindowTitle(Toolkit& tk, int position, std::string_view text);
// Text centred on line rowOffset of the top window (1 = first line inside the border). A text
// wider than the inside keeps its beginning; a line outside the inside gets nothing.
void WindowCenter(Toolkit& tk, int rowOffset, std::string_view text);
// A frame of frameType with a blank interior; nothing when height or width is 2 or less.
void DrawFrame(Toolkit& tk, int row, int col, int height, int width, int attr, int frameType);

} // namespace toolkit
