#include "framesmith/colouring_stage.h"

#include "framesmith/colour_pickers.h"
#include "framesmith/designer.h"
#include "framesmith/padded_text.h"
#include "toolkit/menu.h"
#include "toolkit/screen.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace framesmith {

using stylefile::FrameElement;
using toolkit::ColorAttr;
using toolkit::Explode;
using toolkit::Frame;
using toolkit::Shadow;

namespace {

// The order must match FrameElement, because an item's position here is cast to the element it
// colours.
constexpr std::array<std::string_view, stylefile::kElements> kElementItems{
    "T L Corner", "T R Corner", "T Line", "B Line", "L Vert", "R Vert", "B L Corner", "B R Corner"};

// What a frame menu item stands for.
struct Item {
    enum Kind { Element, TextColour, OtherFrame, End } kind;
    int value = 0; // the element index or the other frame's number
};

void put(Designer& d, int row, int col, const ScreenColour& c, std::string_view bytes) {
    d.tk.pc.locate(row, col);
    d.tk.pc.color(c.fg, c.bg);
    d.tk.pc.print(bytes);
}

char byteOf(const Designer& d, int k, FrameElement e) {
    return stylefile::characterByte(d.style.frame(k)[e].character);
}

void paintBorder(Designer& d, int k, int row, FrameElement left, FrameElement line,
                 FrameElement right) {
    // The run fills the columns between the two corners. Frame 1 has corners at 20 and 80 and a
    // run of 59 from 21 to 79; frame 5 has corners at 24 and 76 and a run of 51.
    const auto run = static_cast<std::size_t>(61 - 2 * k);
    put(d, row, 19 + k, d.screenOf(k, left), std::string(1, byteOf(d, k, left)));
    put(d, row, 20 + k, d.screenOf(k, line), std::string(run, byteOf(d, k, line)));
    put(d, row, 81 - k, d.screenOf(k, right), std::string(1, byteOf(d, k, right)));
    d.normalColours();
}

// Frame k's menu of an n-frame style; what the chosen item stands for, or nothing after Esc.
std::optional<Item> frameMenu(Designer& d, int k, int n) {
    std::vector<std::string> texts;
    std::vector<Item> items;
    const std::size_t width = n == 1 ? 10 : 12;
    const auto add = [&](const std::string& text, Item item) {
        texts.push_back(padded(text, width));
        items.push_back(item);
    };
    for (int e = 0; e < stylefile::kElements; ++e) {
        add(std::string(kElementItems[static_cast<std::size_t>(e)]), {Item::Element, e});
    }
    if (k == 1) {
        add("Text Color", {Item::TextColour, 0});
    }
    for (int j = 1; j <= n; ++j) {
        if (j != k) {
            add("Frame " + std::to_string(j), {Item::OtherFrame, j});
        }
    }
    if (k == n) {
        add("End", {Item::End, 0});
    }
    const int chosen =
        toolkit::RunMenu(d.tk, {.items = std::move(texts),
                                .row = 8,
                                .col = 1,
                                .width = 15,
                                .attr = ColorAttr(15, 1),
                                .highlight = ColorAttr(14, 5),
                                .frame = Frame::DoubleSides,
                                .shadow = Shadow::None,
                                .explode = Explode::On,
                                .title = "Frame " + std::to_string(k) + "/" + std::to_string(n)});
    if (chosen == 0) {
        return std::nullopt;
    }
    return items[static_cast<std::size_t>(chosen - 1)];
}

// Writes the new code through the reference and returns the matching screen colour, which the
// caller must store as well. The foreground picker runs first because the background picker
// changes its number.
ScreenColour pickColour(Designer& d, std::string& code) {
    PickForeground(d);
    PickBackground(d);
    code = pickCode(d.pick);
    return {d.pick.fgNumber, d.pick.bgNumber};
}

} // namespace

void PaintBlackboard(Designer& d) {
    platform::Pc::Batch batch(d.tk.pc);
    for (int k = 1; k <= stylefile::kMaxFrames; ++k) {
        paintBorder(d, k, 4 + k, FrameElement::TopLeft, FrameElement::TopLine,
                    FrameElement::TopRight);
    }
    // This spot lies inside frame 5, which spans rows 9 to 16 and columns 24 to 76, so no border
    // covers the sample.
    put(d, 12, 46, d.textScreen, "Text Color");
    d.normalColours();
    for (int k = 1; k <= stylefile::kMaxFrames; ++k) {
        const std::string left(1, byteOf(d, k, FrameElement::LeftVertical));
        const std::string right(1, byteOf(d, k, FrameElement::RightVertical));
        // Frame 1's sides run from row 6 to row 20, frame 5's from row 10 to row 16.
        for (int row = 5 + k; row <= 21 - k; ++row) {
            put(d, row, 19 + k, d.screenOf(k, FrameElement::LeftVertical), left);
            put(d, row, 81 - k, d.screenOf(k, FrameElement::RightVertical), right);
        }
        d.normalColours();
    }
    // The bottoms come last and cover the verticals' last row.
    for (int k = 1; k <= stylefile::kMaxFrames; ++k) {
        paintBorder(d, k, 21 - k, FrameElement::BottomLeft, FrameElement::BottomLine,
                    FrameElement::BottomRight);
    }
}

void ColourStage(Designer& d, int n) {
    int k = 1;
    bool repaint = true;
    for (;;) {
        // Frame 1's menu repaints each time round, even after Esc. The other menus repaint only
        // after a colour has changed.
        if (repaint || k == 1) {
            PaintBlackboard(d);
            repaint = false;
        }
        const std::optional<Item> item = frameMenu(d, k, n);
        if (!item) {
            // Esc brings the same menu back; the stage can be left only through End.
            continue;
        }
        switch (item->kind) {
        case Item::Element: {
            const auto e = static_cast<FrameElement>(item->value);
            // The picker writes the file's code into the style while the returned colour goes to
            // the blackboard's copy for the same frame and element.
            d.screenOf(k, e) = pickColour(d, d.style.frame(k)[e].colour);
            repaint = true;
            break;
        }
        case Item::TextColour:
            d.textScreen = pickColour(d, d.style.textColour);
            repaint = true;
            break;
        case Item::OtherFrame:
            // Moving to another frame needs no repaint of its own, since the blackboard shows all
            // frames whichever menu is open.
            k = item->value;
            break;
        case Item::End:
            return;
        }
    }
}

} // namespace framesmith
