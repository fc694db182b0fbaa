#include "platform/terminal/terminal_display.h"

#include "platform/cp437.h"
#include "platform/terminal/terminal_modes.h"
#include "platform/terminal/terminfo.h"

#include <algorithm>
#include <climits>
#include <cwchar>

namespace platform::terminal {

namespace {

// A character the locale can write as one cell.
bool localeShows(wchar_t w) {
    std::array<char, MB_LEN_MAX> bytes{};
    std::mbstate_t state{};
    return ::wcwidth(w) == 1 && std::wcrtomb(bytes.data(), w, &state) != static_cast<size_t>(-1);
}

// The glyphs for the terminal in hand (its acsc is known once newterm has run). In a UTF-8
// locale every byte is its Unicode glyph; a glyph the terminal would draw wider than one cell
// would shift the rest of the row, so it falls back to a plain stand-in. Elsewhere the line
// and block glyphs come from the alternate character set where the terminal has them, the
// others as the locale's own character where it has one, and the rest as ASCII stand-ins.
std::array<Glyph, 256> screenGlyphs(bool utf8) {
    std::array<Glyph, 256> g{};
    const std::string acsc = capability("acsc");
    const auto terminalHas = [&acsc](char letter) {
        for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
            if (acsc[i] == letter) {
                return true;
            }
        }
        return false;
    };
    for (std::size_t b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        const auto w = static_cast<wchar_t>(kCp437ToUnicode[b]);
        Glyph& out = g[b];
        if (utf8) {
            out.ch = ::wcwidth(w) == 1 ? w : L'?';
            continue;
        }
        const char letter = acsLetter(byte);
        if (letter != 0 && terminalHas(letter)) {
            const chtype acs = NCURSES_ACS(letter);
            out.ch = static_cast<wchar_t>(acs & A_CHARTEXT);
            out.attrs = acs & A_ATTRIBUTES;
        } else if (letter == 0 && localeShows(w)) {
            out.ch = w;
        } else {
            out.ch = static_cast<wchar_t>(asciiStandIn(byte));
        }
    }
    return g;
}

} // namespace

void Display::start(bool utf8Glyphs, std::string shapes) {
    setUpColours();
    for (std::size_t a = 0; a < styles.size(); ++a) {
        styles[a] = cellStyle(static_cast<std::uint8_t>(a), depth, blinkBit);
    }
    glyphs = screenGlyphs(utf8Glyphs);
    shapeCap = std::move(shapes);
    placePicture();
}

void Display::setPicture(const CellGrid& cells, const CursorState& cursor) {
    latest = cells;
    latestCursor = cursor;
    haveLatest = true;
}

bool Display::nextPart() {
    if (!inParts() || part + 1 >= partTops.size()) {
        return false;
    }
    ++part;
    drawPart();
    return true;
}

bool Display::moveToCorner() {
    if (rowOffset == 0 && colOffset == 0) {
        return false;
    }
    rowOffset = 0;
    colOffset = 0;
    wclear(stdscr);
    shown.reset();
    drawChanged();
    return true;
}

void Display::forgetCursor() {
    cursorVisibility = -1;
    cursorShape = -1;
}

void Display::placeCursorNow() {
    placeCursor(latestCursor);
    wnoutrefresh(stdscr);
    doupdate();
    send(shapeToSend);
    shapeToSend.clear();
}

void Display::homeCursorAround(const std::string& reset) {
    leaveok(stdscr, FALSE);
    wmove(stdscr, 0, 0);
    wnoutrefresh(stdscr);
    doupdate();
    send(reset);
    placeCursorNow();
}

bool Display::tooSmall() const {
    return COLS < kMinCols || LINES < (options.shortScreenInParts ? kMinPartRows : kMinRows);
}

bool Display::inParts() const {
    return LINES < kMinRows;
}

void Display::placePicture() {
    rowOffset = pictureOffset(LINES, kScreenRows);
    colOffset = pictureOffset(COLS, kScreenCols);
}

// A cell as ncurses holds it: the glyph, its renditions and colour pair.
cchar_t Display::screenChar(Cell cell, const CellStyle& st) {
    attr_t a = A_NORMAL;
    const Glyph& glyph = glyphs[cell.ch];
    std::array<wchar_t, 2> text = {glyph.ch, L'\0'};
    if (st.invisible) {
        text[0] = L' ';
    } else {
        a |= glyph.attrs;
        if (st.bold) {
            a |= A_BOLD;
        }
        if (st.blink) {
            a |= A_BLINK;
        }
        if (st.underline) {
            a |= A_UNDERLINE;
        }
    }
    if (st.reverse) {
        a |= A_REVERSE; // a hidden text on a marked background still shows the mark
    }
    const int pair = colourPair(st.fg, st.bg, depth);
    if (pair > 0 && !pairsMade[static_cast<std::size_t>(pair)]) {
        // A pair is made when first drawn with: making one looks through the whole screen
        // for cells of it, and a screen uses a handful of the pairs.
        init_pair(static_cast<short>(pair), static_cast<short>(st.fg), static_cast<short>(st.bg));
        pairsMade.set(static_cast<std::size_t>(pair));
    }
    cchar_t cc{};
    setcchar(&cc, text.data(), a, static_cast<short>(pair), nullptr);
    return cc;
}
void Display::drawCell(int row, int col, Cell cell, const CellStyle& st) {
    const cchar_t cc = screenChar(cell, st);
    mvwadd_wch(stdscr, row, col, &cc);
}

void Display::setVisibility(int visibility) {
    if (cursorVisibility == -1) {
        curs_set(0); // ncurses' own notion may be stale: from hidden, the show is sent
    }
    if (visibility != 0 && cursorVisibility != 1) {
        // Visible first, on every terminal: under tmux and screen cvvis alone does not
        // show a hidden cursor, cnorm does. It may also reset the shape.
        curs_set(1);
        cursorVisibility = 1;
        cursorShape = -1;
    }
    if (visibility != cursorVisibility) {
        curs_set(visibility);
        cursorVisibility = visibility;
    }
}

// Insert and overwrite as two shapes where the terminal can show them: DECSCUSR through Ss,
// else cvvis for the block where the entry has one; the INS/OVR indicator says it anyway.
void Display::placeCursor(const CursorState& c) {
    const CursorLook look = cursorLook(c);
    if (look == CursorLook::Hidden) {
        setVisibility(0);
    } else if (!shapeCap.empty()) {
        setVisibility(1);
        const int style = cursorStyle(look);
        if (style != cursorShape) {
            const char* bytes = tiparm(shapeCap.c_str(), style);
            if (bytes != nullptr) {
                shapeToSend = bytes; // after the update, which shows the cursor
            }
            cursorShape = style;
        }
    } else {
        setVisibility(look == CursorLook::Block && !capability("cvvis").empty() ? 2 : 1);
    }
    // A hidden cursor may stay wherever the update left it: no moves to send.
    leaveok(stdscr, look == CursorLook::Hidden ? TRUE : FALSE);
    const int row = std::clamp(c.row, 1, kScreenRows) - 1;
    const int col = std::clamp(c.col, 1, kScreenCols) - 1;
    wmove(stdscr, rowOffset + row, colOffset + col);
}

bool Display::changed(int i) const {
    const auto k = static_cast<std::size_t>(i);
    return !shown || (*shown)[k] != latest[k];
}

// A blank's foreground never shows, so it takes the pen of the text it stands beside:
// the terminal is then not sent a colour change for a cell that looks the same either way.
static bool plainBlank(Cell c, const CellStyle& st) {
    return (c.ch == ' ' || c.ch == 0 || c.ch == 255) && !st.reverse && !st.underline &&
           !st.invisible;
}
static void takePen(CellStyle& blank, const CellStyle& from) {
    if (from.bg == blank.bg && !from.reverse && !from.underline && !from.invisible) {
        blank.fg = from.fg;
        blank.bold = from.bold;
        blank.blink = from.blink;
    }
}

// The changed cells go to ncurses a run at a time: every glyph takes one cell, so the runs
// are copied as they are, without the per-character work of adding them one by one. A
// row's cells repeat, so a cell like the one before it reuses its ncurses form.
void Display::drawChanged() {
    std::array<cchar_t, kScreenCols> run{};
    for (int row = 0; row < kScreenRows; ++row) {
        CellStyle pen; // the style of the cell drawn just before, on this row
        bool havePen = false;
        int runStart = -1;
        Cell lastCell{};
        CellStyle lastStyle;
        cchar_t lastChar{};
        bool haveLast = false;
        const auto endRun = [&](int col) {
            if (runStart >= 0) {
                mvwadd_wchnstr(stdscr, rowOffset + row, colOffset + runStart, run.data() + runStart,
                               col - runStart);
                runStart = -1;
            }
        };
        for (int col = 0; col < kScreenCols; ++col) {
            const int i = (row * kScreenCols) + col;
            if (!changed(i)) {
                havePen = false;
                endRun(col);
                continue;
            }
            const Cell cell = latest[static_cast<std::size_t>(i)];
            CellStyle st = styles[cell.attr];
            if (plainBlank(cell, st)) {
                if (havePen) {
                    takePen(st, pen);
                } else {
                    // Leading blanks take the pen of the text that follows them.
                    for (int j = i + 1; j % kScreenCols != 0 && changed(j); ++j) {
                        const Cell next = latest[static_cast<std::size_t>(j)];
                        const CellStyle& ns = styles[next.attr];
                        if (!plainBlank(next, ns)) {
                            takePen(st, ns);
                            break;
                        }
                    }
                }
            }
            if (runStart < 0) {
                runStart = col;
            }
            if (!haveLast || cell != lastCell || st != lastStyle) {
                lastChar = screenChar(cell, st);
                lastCell = cell;
                lastStyle = st;
                haveLast = true;
            }
            run[static_cast<std::size_t>(col)] = lastChar;
            pen = st;
            havePen = true;
        }
        endRun(kScreenCols);
    }
    shown = latest;
    placeCursor(latestCursor);
    wnoutrefresh(stdscr);
    doupdate();
    send(shapeToSend);
    shapeToSend.clear();
}

// The rows that matter on a viewer's screen: down to the last one that shows anything
// or holds the cursor.
int Display::contentRows() const {
    int rows = latestCursor.visible ? std::clamp(latestCursor.row, 1, kScreenRows) : 1;
    for (int r = kScreenRows; r > rows; --r) {
        for (int c = 0; c < kScreenCols; ++c) {
            const Cell cell = latest[(static_cast<std::size_t>(r - 1) * kScreenCols) +
                                     static_cast<std::size_t>(c)];
            const bool blank = cell.ch == ' ' || cell.ch == 0 || cell.ch == 255;
            if (!blank || (cell.attr & 0x70) != 0) {
                return r;
            }
        }
    }
    return rows;
}

// The part of the picture the viewer shows now, with a last row saying which rows they
// are when there are more parts.
void Display::drawPart() {
    partTops = screenParts(contentRows(), LINES);
    part = std::min(part, partTops.size() - 1);
    const bool several = partTops.size() > 1;
    const int rows = several ? LINES - 1 : std::min(LINES, kScreenRows);
    const int top = partTops[part];
    werase(stdscr);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kScreenCols; ++c) {
            const Cell cell = latest[(static_cast<std::size_t>(top + r) * kScreenCols) +
                                     static_cast<std::size_t>(c)];
            drawCell(r, colOffset + c, cell, styles[cell.attr]);
        }
    }
    if (several) {
        std::string note = "-- rows " + std::to_string(top + 1) + "-" + std::to_string(top + rows) +
                           " of " + std::to_string(partTops.back() + rows);
        note += part + 1 < partTops.size() ? ": any key for the rest --" : " --";
        wattr_set(stdscr, A_REVERSE, 0, nullptr);
        mvwaddnstr(stdscr, LINES - 1, colOffset, note.c_str(), -1);
        wattr_set(stdscr, A_NORMAL, 0, nullptr);
    }
    CursorState cursor = latestCursor;
    cursor.row -= top;
    if (cursor.row < 1 || cursor.row > rows) {
        cursor.visible = false;
    }
    const int keepRow = rowOffset;
    rowOffset = 0;
    placeCursor(cursor);
    rowOffset = keepRow;
    shown.reset(); // leaving the parts, the whole picture goes again
    wnoutrefresh(stdscr);
    doupdate();
}

void Display::showTooSmall() {
    werase(stdscr);
    wattr_set(stdscr, A_NORMAL, 0, nullptr);
    const std::string first = options.shortScreenInParts
                                  ? "This program needs a screen of 80 columns."
                                  : "This program needs a screen of 80 columns by 25 rows.";
    const std::string second = "This terminal has " + std::to_string(COLS) + " columns by " +
                               std::to_string(LINES) + " rows: please enlarge it.";
    const std::string third = "Press q or Esc to leave.";
    mvwaddnstr(stdscr, 0, 0, first.c_str(), -1);
    const int middle = std::max(LINES / 2, 1);
    mvwaddnstr(stdscr, middle, 0, second.c_str(), -1);
    mvwaddnstr(stdscr, std::min(middle + 2, LINES - 1), 0, third.c_str(), -1);
    wnoutrefresh(stdscr);
    doupdate();
    shown.reset();
}

void Display::setUpColours() {
    if (options.brightBackgrounds) {
        blinkBit = BlinkBit::Steady; // unless the terminal has the colours, below
    }
    if (options.forceMonochrome || !has_colors()) {
        return;
    }
    start_color();
    if (COLORS >= 16 && COLOR_PAIRS > 128) {
        depth = ColourDepth::Sixteen;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
        depth = ColourDepth::Eight;
    } else {
        return;
    }
    if (colourPair(COLOR_WHITE, COLOR_BLACK, depth) == 0) {
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    } else {
        use_default_colors(); // pair 0 unused: its reset is then the short one
    }
    if (options.brightBackgrounds && depth == ColourDepth::Sixteen && COLOR_PAIRS > 256) {
        blinkBit = BlinkBit::BrightBackground;
    }
}

void Display::send(const std::string& bytes) const {
    if (!bytes.empty()) {
        (void)std::fputs(bytes.c_str(), out);
        (void)std::fflush(out);
    }
}

void Display::redraw() {
    placePicture();
    wclear(stdscr); // the cells around the picture in the terminal's own colours
    shown.reset();
    if (haveLatest && inParts()) {
        drawPart();
    } else if (haveLatest) {
        drawChanged();
    } else {
        wnoutrefresh(stdscr);
        doupdate();
    }
}

} // namespace platform::terminal
