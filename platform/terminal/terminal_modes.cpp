#include "platform/terminal/terminal_modes.h"

#include "platform/terminal/terminfo.h"

#define NCURSES_NOMACROS
#include <curses.h>

namespace platform::terminal {

std::string originModeOff(const ModeStrings& m) {
    return m.ansi ? "\033[?6l" : ""; // terminfo has no name for it
}

std::string programModes(const ModeStrings& m, bool keepCursor) {
    std::string out = m.sgr0;
    if (m.ansi) {
        out += "\033(B"; // G0 as ASCII: a child may have made it the line-drawing set
    }
    out += m.enacs;
    out += m.rmacs;
    out += m.rmir;
    if (keepCursor) {
        if (!m.csr.empty() && m.ansi) {
            out += "\0337" + m.csr + "\0338"; // the region may go, the cursor stays
        }
    } else {
        out += originModeOff(m);
        out += m.csr;
    }
    // Autowrap as the entry draws: its own string, else DEC's (tmux and screen name none).
    const std::string& wrap = m.autoMargins ? m.smam : m.rmam;
    if (!wrap.empty()) {
        out += wrap;
    } else if (m.ansi) {
        out += m.autoMargins ? "\033[?7h" : "\033[?7l";
    }
    if (m.mouse) {
        // Every kind of report and encoding a terminal of the xterm family knows.
        out += "\033[?9l\033[?1000l\033[?1002l\033[?1003l\033[?1005l\033[?1006l\033[?1015l";
    }
    return out;
}

bool takesWindowSizeRequest(bool xtFlag, std::string_view termType) {
    return xtFlag || termType.starts_with("xterm");
}

std::string windowSizeRequest(int rows, int cols) {
    return "\033[8;" + std::to_string(rows) + ";" + std::to_string(cols) + "t";
}

CursorLook cursorLook(const CursorState& c) {
    if (!c.visible) {
        return CursorLook::Hidden;
    }
    return c.endLine - c.startLine >= 3 ? CursorLook::Block : CursorLook::Line;
}

int cursorStyle(CursorLook look) {
    return look == CursorLook::Block ? 1 : 3;
}

ModeBytes lookUpModes(int lines) {
    ModeStrings m;
    m.sgr0 = capability("sgr0");
    m.enacs = capability("enacs");
    m.rmacs = capability("rmacs");
    m.rmir = capability("rmir");
    m.smam = capability("smam");
    m.rmam = capability("rmam");
    const std::string csr = capability("csr");
    if (!csr.empty()) {
        const char* whole = tiparm(csr.c_str(), 0, lines - 1);
        if (whole != nullptr) {
            m.csr = whole;
        }
    }
    m.autoMargins = tigetflag("am") > 0;
    m.ansi = capability("cup").starts_with("\033[");
    m.mouse = !capability("kmous").empty() || !capability("XM").empty();
    ModeBytes b;
    b.modes = programModes(m);
    b.modesKeepingCursor = programModes(m, true);
    b.originOff = originModeOff(m);
    b.shapeCap = capability("Ss");
    b.shapeReset = capability("Se");
    b.pasteOn = capability("BE");
    b.pasteOff = capability("BD");
    if (b.pasteOn.empty() || b.pasteOff.empty()) {
        b.pasteOn = m.ansi ? "\033[?2004h" : "";
        b.pasteOff = m.ansi ? "\033[?2004l" : "";
    }
    return b;
}

} // namespace platform::terminal
