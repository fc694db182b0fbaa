/*
 * Shows a menu in a window and moves a highlight bar over its items until Enter or Esc. RunMenu
 * copies the caller's description into tk.menu; PullDownMenu works from that shared block, keeps
 * the current item in MenuChoice and leaves the answer there, 0 after Esc.
 */
#include "toolkit/menu.h"

#include "toolkit/toolkit.h"

#include <algorithm>
#include <cstddef>

namespace toolkit {

int RunMenu(Toolkit& tk, const Menu& menu) {
    MenuBlock& m = tk.menu;
    // Slot 0 stays empty so that items count from 1; items beyond the remaining slots are dropped.
    const std::size_t count = std::min(menu.items.size(), m.MenuItems.size() - 1);
    m.MenuItems.fill({});
    std::copy_n(menu.items.begin(), count, m.MenuItems.begin() + 1);
    m.MenuCount = static_cast<int>(count);
    m.MenuRow = menu.row;
    m.MenuCol = menu.col;
    m.MenuWidth = menu.width;
    m.MenuAttr = menu.attr;
    m.MenuHighlight = menu.highlight;
    m.MenuFrame = menu.frame;
    m.MenuShadow = menu.shadow;
    m.MenuExplode = menu.explode;
    m.MenuTitle = menu.title;
    m.MenuDefault = menu.defaultItem;
    m.MenuChoice = menu.choice;
    PullDownMenu(tk);
    return m.MenuChoice;
}

void PullDownMenu(Toolkit& tk) {
    MenuBlock& m = tk.menu;
    Window window{.row = m.MenuRow,
                  .col = m.MenuCol,
                  .height = m.MenuCount + 2,
                  .width = m.MenuWidth,
                  .attr = m.MenuAttr,
                  .frame = m.MenuFrame,
                  .shadow = m.MenuShadow,
                  .explode = m.MenuExplode,
                  .top = m.MenuTitle};
    // Centred as WindowCenter centres, and like its texts cut to the window's inside.
    for (int i = 1; i <= m.MenuCount && i < static_cast<int>(m.MenuItems.size()); ++i) {
        window.lines.push_back({i, m.MenuItems[static_cast<std::size_t>(i)]});
    }
    OpenWindow(tk, window);
    // A choice already set wins over the default. The range check below runs only after a key, so
    // the starting item must already exist.
    if (m.MenuChoice == 0) {
        m.MenuChoice = m.MenuDefault != 0 ? m.MenuDefault : 1;
    }
    const auto bar = [&](int attr) {
        QATTR(tk, m.MenuRow + m.MenuChoice, m.MenuCol + 1, 1, m.MenuWidth - 2, attr);
    };
    // The first pass has no key and only draws the bar. waitKey runs after the pass's batch has
    // closed, so the picture is finished before the wait.
    for (int key = platform::kNoKey;; key = tk.pc.waitKey()) {
        // A key's effect and the bar on its new line make one picture.
        platform::Pc::Batch batch(tk.pc);
        if (key != platform::kNoKey) {
            // An extended key is compared by its scan code alone, so the capital letters with
            // the arrows' codes (H, K, P, M) move the bar too.
            if (key >= platform::kExtendedKey) {
                key -= platform::kExtendedKey;
            }
            // Must precede the switch: bar uses MenuChoice, and the old line would otherwise stay
            // highlighted.
            bar(m.MenuAttr);
            switch (key) {
            case platform::scan::Up:
            case platform::scan::Left:
            case '-':
            case '8':
            case '4':
                --m.MenuChoice;
                break;
            case platform::scan::Down:
            case platform::scan::Right:
            case '+':
            case '2':
            case '6':
                ++m.MenuChoice;
                break;
            case platform::kKeyEnter:
                CloseWindow(tk);
                return;
            case platform::kKeyEsc:
                m.MenuChoice = 0;
                CloseWindow(tk);
                return;
            default:
                break;
            }
            // Of three items, Down on the third gives 4 and wraps to 1; Up on the first gives 0
            // and wraps to 3.
            if (m.MenuChoice > m.MenuCount) {
                m.MenuChoice = 1;
            }
            if (m.MenuChoice < 1) {
                m.MenuChoice = m.MenuCount;
            }
        }
        bar(m.MenuHighlight);
    }
}

} // namespace toolkit
