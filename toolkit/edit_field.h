// The one-line field editor behind every question: a prompt, a padded field with a default
// answer, insert/overwrite editing shown as "INS"/"OVR" at row 25, column 76; the accepted text
// goes to EditResult (empty after Esc). Screens ask with AskField, which hands the answer over.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

class Toolkit;

// The generator pads with 176 and colours its prompt; the designer pads with "_" and shows a
// default only when it starts with a character above the blank.
enum class EditorFlavour { Generator, Designer };

struct EditorState {
    explicit EditorState(EditorFlavour f)
        : flavour(f), padChar(f == EditorFlavour::Generator ? '\xB0' : '_') {}
    EditorFlavour flavour;
    char padChar;
    std::string EditResult;  // the last accepted answer
    bool InsertMode = false; // kept from field to field for the whole run
    int NormalFg = 14;       // colours restored when a field returns
    int NormalBg = 1;
};

// Edits a field after `prompt` at (row, col); 0 means the cursor's row or column. maxLen is cut
// until the field ends by column 80, and defaultText to the field. recolour redraws the answer
// in the normal colours; upper upper-cases it. Returns on Enter or Esc with the answer in
// EditResult.
void EditField(Toolkit& tk, int row, int col, int maxLen, int fg, int bg, std::string_view prompt,
               std::string_view defaultText, bool recolour, bool upper);

// A question in a field, as a screen describes it, naming only what differs from these
// defaults: place (0: the cursor's row or column), length, the field's colours, the prompt
// before it and the answer it starts with.
struct Field {
    int row = 0;
    int col = 0;
    int maxLen = 1;
    int fg = 14;
    int bg = 1;
    std::string prompt{};
    std::string answer{}; // the default answer
    bool recolour = true; // the accepted answer redrawn in the normal colours
    bool upper = true;    // and upper-cased
};

// A field's answer, the one way a screen takes it: EditField with the field's values, then the
// accepted text out of EditResult, which is left empty behind it.
[[nodiscard]] std::string AskField(Toolkit& tk, const Field& field);

// The answer to a Y/N question in a field of one character: Y (either case) is Yes, N is No,
// and Esc (an empty answer) or any other character is Neither.
enum class YesNo { Yes, No, Neither };
[[nodiscard]] YesNo AskYesNo(Toolkit& tk, const Field& question);

// What a paste types into a field: its keys up to the first line end (Enter), and whether
// anything other than line ends follows, which the field does not take.
struct PastedLine {
    std::vector<int> keys;
    bool rest = false;
    friend bool operator==(const PastedLine&, const PastedLine&) = default;
};
PastedLine FirstPastedLine(std::span<const int> pasted);

} // namespace toolkit
