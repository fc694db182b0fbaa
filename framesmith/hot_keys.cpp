#include "framesmith/hot_keys.h"

#include "framesmith/designer.h"
#include "framesmith/looks.h"
#include "framesmith/padded_text.h"
#include "toolkit/notice.h"
#include "toolkit/screen.h"
#include "toolkit/window_stack.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace framesmith {

using toolkit::ColorAttr;

namespace {

struct HelpLine {
    int line;
    std::string_view text;
    std::size_t width;
};

// Line numbers 3, 6 and 9 are skipped, so no text is given for them and the groups stand apart.
constexpr std::array<HelpLine, 8> kHelp{{
    {1, "Main Menu - Create Style, About, Exit", 37},
    {2, "Use the cursor keys to select the option you want, press Enter.", 63},
    {4, "About - This will tell you a bit about Framesmith.", 63},
    {5, "Exit  - Returns you to your operating system.", 63},
    {7, "Press F2 for ASCII chart of characters you can select from when", 63},
    {8, "designing your frames.", 63},
    {10, "A future version of Framesmith will have the entire manual", 62},
    {11, "loaded for the on-line help feature.", 62},
}};

// The chart's three columns: 24, 24 and 23 cells between single verticals.
constexpr std::array<std::size_t, 3> kColumnWidth{24, 24, 23};

// Centres the content, with the odd blank going to the right: "Block" in 24 columns gets 9 blanks
// before it and 10 after.
std::string cell(std::string_view content, std::size_t width) {
    // The sizes are unsigned, so the comparison must come first; without it a content wider than
    // the cell would wrap to a huge blank count. Such a content gets no left blanks and pushes the
    // later borders right.
    const std::size_t left = content.size() < width ? (width - content.size()) / 2 : 0;
    return padded(std::string(left, ' ') + std::string(content), width);
}

// One table line from its three cells' contents.
std::string row(std::string_view a, std::string_view b, std::string_view c) {
    return "\xB3" + cell(a, kColumnWidth[0]) + "\xB3" + cell(b, kColumnWidth[1]) + "\xB3" +
           cell(c, kColumnWidth[2]) + "\xB3";
}

std::string dashes(std::size_t n) {
    return std::string(n, '\xC4');
}

// The corner and junction characters are parameters because they differ between the top, middle
// and bottom rules. The width is 24 + 24 + 23 dashes plus 4 verticals, 75 in all, the same as a
// row whose contents fit.
std::string rule(char left, char mid1, char mid2, char right) {
    return left + dashes(kColumnWidth[0]) + mid1 + dashes(kColumnWidth[1]) + mid2 +
           dashes(kColumnWidth[2]) + right;
}

// The rule under the lower left and middle blocks, beside the still running right column.
std::string ruleBeside(std::string_view right) {
    return "\xC3" + dashes(kColumnWidth[0]) + "\xD8" + dashes(kColumnWidth[1]) + "\xB4" +
           cell(right, kColumnWidth[2]) + "\xB3";
}

// In the literals the blank after each hex escape also ends it; without it the decimal digits that
// follow would be read as part of the escape.
std::array<std::string, 17> chartLines() {
    return {
        rule('\xC9', '\xC2', '\xC2', '\xBB'),
        row("Double Line", "Double/Single", "Single"),
        row("\xC9 201 \xCD 205 \xCB 203 \xBB 187", "\xD6 214 \xC4 196 \xD2 210 \xB7 183",
            "\xDA 218 \xC4 196 \xC2 194 \xBF 191"),
        row("\xBA 186 \xCC 204 \xCE 206 \xB9 185", "\xC7 199 \xD7 215 \xB6 182",
            "\xC3 195 \xB3 179 \xC5 197 \xB4 180"),
        row("\xC8 200 \xCA 202 \xBC 188", "\xD3 211 \xD0 208 \xBD 189",
            "\xC0 192 \xC1 193 \xD9 217"),
        rule('\xC3', '\xD8', '\xD8', '\xB4'),
        row("Single/Double", "Block", "Misc."),
        row("\xD5 213 \xD1 209 \xB8 184 \xB3 179", "\xDB 219 \xDC 220 \xDF 223",
            "\x7F 127 \x9D 157 \xA9 169 \xAA 170"),
        row("\xC6 198 \xD8 216 \xB5 181 \xC4 196", "\xDD 221 \xDE 222 \xFE 254",
            "\xAE 174 \xAF 175 \xE1 225 \xE2 226"),
        row("\xD4 212 \xCF 207 \xBE 190", "\xB0 176 \xB1 177 \xB2 178",
            "\xE3 227 \xE4 228 \xE5 229 \xE7 231"),
        ruleBeside("\xE8 232 \xE9 233 \xEA 234 \xEB 235"),
        row("\x01 1 \x02 2 \x03 3 \x04 4", "Framesmith Character",
            "\xEC 236 \xED 237 \xEE 238 \xF0 240"),
        row("\x05 5 \x06 6 \x11 17 \x10 16", "Set Selection Table",
            "\xF2 242 \xF3 243 \xF4 244 \xF5 245"),
        row("\x1E 30 \x1F 31", "", "\xF6 246 \xF7 247 \xF8 248 \xF9 249"),
        row("CAUTION! These chars can", "", "\xFA 250 \xFB 251 \xFC 252 \xFD 253"),
        row("cause weird results!", "Press Esc to Return", "\xFE 254 255 (Blank)"),
        rule('\xC8', '\xC1', '\xC1', '\xBC'),
    };
}

} // namespace

void showHelp(Designer& d) {
    std::vector<toolkit::WindowLine> lines;
    lines.reserve(kHelp.size());
    for (const HelpLine& h : kHelp) {
        lines.push_back({h.line, padded(h.text, h.width)});
    }
    toolkit::ShowNotice(d.tk, fullNote(ColorAttr(15, 3), "\xAE HELP! \xAF", std::move(lines),
                                       "[ Press Esc to Return ]"));
}

void showCharacterChart(Designer& d) {
    std::vector<toolkit::WindowLine> lines;
    for (std::string& text : chartLines()) {
        lines.push_back({static_cast<int>(lines.size()) + 1, std::move(text)});
    }
    toolkit::ShowNotice(d.tk, fullNote(ColorAttr(15, 2), "", std::move(lines), ""));
}

void armHotKeys(Designer& d) {
    d.tk.pc.setKeyTrap(1, [&d] { showHelp(d); });
    d.tk.pc.setKeyTrap(2, [&d] { showCharacterChart(d); });
    d.tk.pc.armKeyTrap(1, true);
    d.tk.pc.armKeyTrap(2, true);
}

} // namespace framesmith
