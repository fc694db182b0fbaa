#include "toolkit/edit_field.h"

#include "toolkit/effects.h"
#include "toolkit/toolkit.h"

#include <algorithm>
#include <string>
#include <utility>

namespace toolkit {

using platform::kExtendedKey;
using platform::kKeyBackspace;
using platform::kKeyEnter;
using platform::kKeyEsc;
using platform::Pc;
namespace scan = platform::scan;

namespace {

// "INS" or "OVR" at row 25, column 76, with the cursor shape of the mode; the cursor stays.
void showMode(Toolkit& tk) {
    Pc& pc = tk.pc;
    const int row = pc.cursorRow();
    const int col = pc.cursorCol();
    if (tk.editor.InsertMode) {
        pc.setCursorShape(1, 6);
    } else {
        pc.setCursorShape(4, 5);
    }
    pc.locate(25, 76);
    pc.print(tk.editor.InsertMode ? "INS" : "OVR");
    pc.locate(row, col);
}

// A negative length counts as 0; without the max it would turn into a huge size_t and resize would
// throw.
void cutTo(std::string& text, int length) {
    if (static_cast<int>(text.size()) > length) {
        text.resize(static_cast<std::size_t>(std::max(length, 0)));
    }
}

} // namespace

void EditField(Toolkit& tk, int row, int col, int maxLen, int fg, int bg, std::string_view prompt,
               std::string_view defaultAnswer, bool recolour, bool upper) {
    Pc& pc = tk.pc;
    std::string defaultText(defaultAnswer);
    EditorState& ed = tk.editor;
    const bool generator = ed.flavour == EditorFlavour::Generator;
    const int promptLength = static_cast<int>(prompt.size());

    std::string text;
    int start = 0;
    int callRow = 0;
    int callCol = 0;
    {
        Pc::Batch batch(pc);
        if (generator) {
            pc.color(fg, bg);
        }
        maxLen = std::max(maxLen, 0);
        cutTo(defaultText, maxLen);
        if (col == 0) {
            col = pc.cursorCol();
        }
        if (row == 0) {
            row = pc.cursorRow();
        }
        callRow = pc.cursorRow();
        callCol = pc.cursorCol();
        pc.locate(row, col);
        pc.print(prompt);
        while (col + promptLength + maxLen > platform::kScreenCols && maxLen > 0) {
            --maxLen;
        }
        // The default must fit the field as it ended up, or it would spill onto the next row.
        cutTo(defaultText, maxLen);
        text = defaultText;
        start = col + promptLength;

        pc.color(fg, bg);
        pc.locate(row, start);
        pc.print(std::string(static_cast<std::size_t>(maxLen), ed.padChar));
        if (!text.empty() && (generator || static_cast<unsigned char>(text[0]) > 32)) {
            pc.locate(row, start);
            pc.print(text);
        }
    }

    auto redraw = [&] {
        pc.locate(row, start);
        pc.print(text);
        const int pads = maxLen - static_cast<int>(text.size());
        if (pads > 0) {
            pc.print(std::string(static_cast<std::size_t>(pads), ed.padChar));
        }
    };

    int pos = 1;
    // A printable character, any of code page 437 from the blank up but the PC's Ctrl+Backspace
    // (127): inserted while there is room, or put over the cell at the cursor while the cursor
    // is in the field. False when the field does not take it.
    const auto type = [&](int key) {
        const int length = static_cast<int>(text.size());
        const bool printable = key >= 32 && key <= 255 && key != 127;
        const bool fits = ed.InsertMode ? length < maxLen : pos <= maxLen;
        if (!printable || !fits) {
            return false;
        }
        const char c = static_cast<char>(key);
        if (ed.InsertMode) {
            text.insert(static_cast<std::size_t>(pos - 1), 1, c);
            redraw();
        } else {
            if (pos <= length) {
                text[static_cast<std::size_t>(pos - 1)] = c;
            } else {
                text += c;
            }
            pc.print(std::string(1, c));
        }
        ++pos;
        return true;
    };
    std::vector<int> pasted;
    // Acts on one key; true when the field is finished.
    const auto act = [&](int key) {
        const int length = static_cast<int>(text.size());
        bool done = false;
        switch (key) {
        case kKeyEnter:
            done = true;
            break;
        case kKeyEsc:
            pc.locate(row, start);
            pc.print(std::string(text.size(), ' '));
            text.clear();
            done = true;
            break;
        case kExtendedKey + scan::Ins:
            ed.InsertMode = !ed.InsertMode;
            showMode(tk);
            break;
        case kExtendedKey + scan::Del:
            if (pos <= length) {
                text.erase(static_cast<std::size_t>(pos - 1), 1);
            }
            redraw();
            break;
        case kExtendedKey + scan::Home:
            pos = 1;
            break;
        case kExtendedKey + scan::End:
            pos = length;
            if (pos < maxLen) {
                ++pos;
            }
            break;
        case kExtendedKey + scan::Left:
            if (pos > 1) {
                --pos;
            } else {
                ErrorBeep(tk);
            }
            break;
        case kExtendedKey + scan::Right:
            if (pos < maxLen) {
                if (length < pos) {
                    text += ' ';
                }
                ++pos;
            } else {
                ErrorBeep(tk);
            }
            break;
        case kExtendedKey + scan::CtrlEnd:
            text.clear();
            pos = 1;
            redraw();
            break;
        case kKeyBackspace:
            if (pos > 1) {
                --pos;
                if (pos <= length) {
                    text.erase(static_cast<std::size_t>(pos - 1), 1);
                }
                redraw();
            } else {
                ErrorBeep(tk);
            }
            break;
        case platform::kPasteBegin: {
            // Typed as far as the field takes it; whatever it does not take is refused once. A
            // character code page 437 lacks is passed over, the rest typed after it.
            const PastedLine line = FirstPastedLine(pasted);
            bool refused = line.rest;
            for (const int k : line.keys) {
                if (k == platform::kNotInCodePage) {
                    refused = true;
                } else if (!type(k)) {
                    refused = true;
                    break;
                }
            }
            if (refused) {
                ErrorBeep(tk);
            }
            break;
        }
        default:
            if (!type(key)) {
                ErrorBeep(tk);
            }
            break;
        }
        return done;
    };
    for (int key = platform::kNoKey;; key = pc.waitKeyOrPaste(pasted)) {
        // A key's effect and the cursor and mode shown for the next one make one picture.
        Pc::Batch batch(pc);
        if (key != platform::kNoKey && act(key)) {
            break;
        }
        pc.locate(row, start + pos - 1);
        pc.showCursor(true);
        showMode(tk);
    }

    Pc::Batch batch(pc);
    if (recolour) {
        pc.color(ed.NormalFg, ed.NormalBg);
    }
    if (upper) {
        for (char& c : text) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
    }
    pc.locate(row, start);
    pc.print(text);
    const int blanks = maxLen - static_cast<int>(text.size());
    if (blanks > 0) {
        pc.print(std::string(static_cast<std::size_t>(blanks), ' '));
    }
    pc.locate(callRow, callCol);
    pc.showCursor(false);
    pc.color(ed.NormalFg, ed.NormalBg);
    ed.EditResult = text;
}

std::string AskField(Toolkit& tk, const Field& f) {
    EditField(tk, f.row, f.col, f.maxLen, f.fg, f.bg, f.prompt, f.answer, f.recolour, f.upper);
    std::string answer = std::move(tk.editor.EditResult);
    tk.editor.EditResult.clear();
    return answer;
}

YesNo AskYesNo(Toolkit& tk, const Field& question) {
    Field f = question;
    f.maxLen = 1;
    f.upper = true;
    const std::string answer = AskField(tk, f);
    if (answer == "Y") {
        return YesNo::Yes;
    }
    return answer == "N" ? YesNo::No : YesNo::Neither;
}

// "ab", Enter, Enter gives the keys of "ab" and no rest; "ab", Enter, "c" sets rest. Without an
// Enter the whole paste is the line, and a leading Enter leaves the line empty.
PastedLine FirstPastedLine(std::span<const int> pasted) {
    PastedLine line;
    const auto end = std::find(pasted.begin(), pasted.end(), kKeyEnter);
    line.keys.assign(pasted.begin(), end);
    // A copied line brings its line end (CR, LF or both, each an Enter) along: no more text.
    line.rest = std::any_of(end, pasted.end(), [](int k) { return k != kKeyEnter; });
    return line;
}

} // namespace toolkit
