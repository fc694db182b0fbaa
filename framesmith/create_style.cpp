#include "framesmith/create_style.h"

#include "common/style_file/style_file_writer.h"
#include "common/style_file/style_name.h"
#include "framesmith/colouring_stage.h"
#include "framesmith/designer.h"
#include "framesmith/looks.h"
#include "framesmith/padded_text.h"
#include "platform/dos_error.h"
#include "toolkit/edit_field.h"
#include "toolkit/effects.h"
#include "toolkit/notice.h"
#include "toolkit/screen.h"
#include "toolkit/window_stack.h"

#include <array>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace framesmith {

using stylefile::FrameElement;
using toolkit::ColorAttr;
using toolkit::Explode;
using toolkit::Frame;
using toolkit::Shadow;

namespace {

constexpr std::array<std::string_view, stylefile::kElements> kPrompts{
    "TOP LEFT CORNER Character Number....:", "TOP RIGHT CORNER Character Number...:",
    "TOP LINE Character Number...........:", "BOTTOM LINE Character Number........:",
    "LEFT VERTICAL Character Number......:", "RIGHT VERTICAL Character Number.....:",
    "BOTTOM LEFT CORNER Character Number.:", "BOTTOM RIGHT CORNER Character Number:"};

constexpr int kFirstPromptRow = 15;
// Where a refused name's or character number's reason shows: free in the name window, and
// above the mini preview in the character window.
constexpr int kReasonRow = 12;

bool isCancel(const std::string& answer) {
    return answer.empty() || answer == " ";
}

std::string heading(int n, int k) {
    if (n == 1) {
        return "FRAME Definition - Single Frame";
    }
    if (n == 2) {
        return k == 1 ? "FRAME Definition - OUTER Frame" : "FRAME Definition - INNER Frame";
    }
    if (k == n) {
        return "FRAME Definition - INNER Frame";
    }
    static constexpr std::array<std::string_view, 4> kNames{"OUTER Frame ", "2nd Frame  ",
                                                            "3rd Frame  ", "4th Frame  "};
    return "FRAME Definition - " + std::string(kNames[static_cast<std::size_t>(k - 1)]);
}

std::string framesText(int n) {
    return std::to_string(n) + (n == 1 ? " Frame" : " Frames");
}

void showReason(Designer& d, std::string_view line) {
    toolkit::QPRINT(d.tk, kReasonRow, 3, padded(std::string(line), 76), ColorAttr(15, 4));
    d.tk.pc.present();
    toolkit::ErrorBeep(d.tk);
}

void clearReason(Designer& d) {
    toolkit::QPRINT(d.tk, kReasonRow, 3, std::string(76, ' '), ColorAttr(14, 1));
}

// "1. Style Name :", asked again with the typed text and the reason until the answer can name
// a style file. Trailing blanks are no part of a name; an answer of nothing else cancels.
std::string askName(Designer& d) {
    toolkit::Toolkit& tk = d.tk;
    std::string initial = d.styleName;
    for (;;) {
        d.normalColours();
        std::string answer(stylefile::styleNameOf(
            toolkit::AskField(tk, createStyleField(10, 8, "1. Style Name :", initial))));
        const std::optional<std::string> problem =
            answer.empty() ? std::nullopt : stylefile::styleNameProblem(answer);
        if (!problem) {
            clearReason(d);
            return answer;
        }
        std::string line = *problem;
        line[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
        showReason(d, line);
        initial = std::move(answer);
    }
}

// The name window and the style name in it; false when the dialogue is cancelled (the name
// window is then closed).
bool askStyleName(Designer& d, int n) {
    toolkit::Toolkit& tk = d.tk;
    toolkit::Window window = createStyleWindow();
    window.topLeft = n == 1 ? "[ Create Style - Set Margins ]" : "[ Create Style ]";
    window.lines = {
        {2,
         padded("1. Enter the name for the STYLE FILE (extension .STY added automatically)", 73)},
        {3, padded("   Style file is created in the current (default) directory.", 73)},
        {5, padded("2. Style filename must be a VALID DOS filename!", 73)},
        {7, padded(n == 1 ? "3. This is a SINGLE FRAME style that you are creating!"
                          : "3. This style will contain " + std::to_string(n) + " frames!!",
                   73)}};
    toolkit::OpenWindow(tk, window);
    d.styleName = askName(d);
    tk.pc.locate(10, 3);
    tk.pc.print(std::string(70, ' '));
    if (d.styleName.empty()) {
        toolkit::CloseWindow(tk);
        return false;
    }
    return true;
}

void openCharacterWindow(Designer& d) {
    toolkit::Window window = createStyleWindow();
    window.top = "[ Create Style - Select Characters ]";
    window.bottomLeft = "[ Creating: " + stylefile::styleFileName(d.styleName) + " ]";
    window.bottomRight = "[ Press F2 for Character Chart ]";
    toolkit::OpenWindow(d.tk, window);
}

// Why a frame cannot take a typed character: what the style file cannot hold, and the bytes
// that would break the display file's lines (0, which a blank answer is too, 10 and 13).
std::optional<std::string> frameCharacterProblem(std::string_view typed) {
    if (std::optional<std::string> problem = stylefile::characterNumberProblem(typed)) {
        return problem;
    }
    switch (static_cast<int>(stylefile::characterValue(typed))) {
    case 0:
        return typed.find_first_not_of(' ') == std::string_view::npos
                   ? "a blank is character 0, a NUL byte in the bulletin"
                   : "character 0 would be a NUL byte in the bulletin";
    case 10:
        return "character 10 (line feed) would break the bulletin's line";
    case 13:
        return "character 13 (return) would break the bulletin's line";
    default:
        return std::nullopt;
    }
}

// One character number: asked again, with the typed text as its default, until the frame can
// take it. Returns the accepted text; a blank one only where it cancels the dialogue.
std::string askCharacter(Designer& d, int row, std::string_view prompt, std::string initial,
                         bool blankCancels) {
    for (;;) {
        std::string answer =
            toolkit::AskField(d.tk, createStyleField(row, 3, std::string(prompt), initial));
        if (blankCancels && isCancel(answer)) {
            return answer;
        }
        const std::optional<std::string> problem = frameCharacterProblem(answer);
        if (!problem) {
            clearReason(d);
            return answer;
        }
        showReason(d, "Character refused - " + *problem);
        // Blanks in front mean nothing to the number, and a field hides a default that starts
        // with one: without them the text asked again is the text shown.
        answer.erase(0, answer.find_first_not_of(' '));
        initial = std::move(answer);
    }
}

// The characters of frame k, repeated until "Make Changes?" is answered N. False when the
// dialogue is cancelled at frame 1's top-left corner.
bool askFrame(Designer& d, int n, int k) {
    toolkit::Toolkit& tk = d.tk;
    for (;;) {
        d.normalColours();
        tk.pc.locate(14, 3);
        tk.pc.print(heading(n, k));
        for (std::size_t i = 0; i < kPrompts.size(); ++i) {
            tk.pc.locate(kFirstPromptRow + static_cast<int>(i), 3);
            tk.pc.print(std::string(kPrompts[i]) + "   ");
        }
        for (int i = 0; i < stylefile::kElements; ++i) {
            const auto e = static_cast<FrameElement>(i);
            std::string& number = d.style.frame(k)[e].character;
            const bool cancelPoint = k == 1 && e == FrameElement::TopLeft;
            number = askCharacter(d, kFirstPromptRow + i, kPrompts[static_cast<std::size_t>(i)],
                                  number, cancelPoint);
            if (cancelPoint && isCancel(number)) {
                return false;
            }
            drawMiniPreview(d);
        }
        // Only N goes on: Esc and any other answer ask for the frame again.
        if (toolkit::AskYesNo(tk, createStyleField(23, 1, "Make Changes? (Y/N): ", "N")) ==
            toolkit::YesNo::No) {
            return true;
        }
    }
}

// Every frame's characters in the character window; false when cancelled (the character
// window and the one under it are then closed).
bool askAllFrames(Designer& d, int n) {
    openCharacterWindow(d);
    for (int k = 1; k <= n; ++k) {
        if (!askFrame(d, n, k)) {
            toolkit::CloseWindow(d.tk);
            toolkit::CloseWindow(d.tk);
            return false;
        }
    }
    return true;
}

void blackboard(Designer& d, int n) {
    toolkit::Toolkit& tk = d.tk;
    {
        platform::Pc::Batch batch(tk.pc);
        while (tk.windows.depth() > 0) {
            toolkit::CloseWindow(tk);
        }
        tk.pc.color(0, 0);
        tk.pc.clearScreen();
        toolkit::OpenWindow(
            tk, {.row = 1,
                 .col = 1,
                 .width = 80,
                 .attr = ColorAttr(15, 1),
                 .lines = {{1, "[ Style Display Blackboard - " + framesText(n) + " ]"}}});
    }
    ColourStage(d, n);
    d.normalColours();
}

// The banner background again, over a screen cleared in the normal colours.
void freshBackground(Designer& d) {
    platform::Pc::Batch batch(d.tk.pc);
    d.normalColours();
    d.tk.pc.clearScreen();
    openBannerBackground(d);
}

// A style file that could not be written: the reason until Esc. The design stays as it is.
void showSaveFailure(Designer& d, std::string_view message) {
    toolkit::ShowNotice(d.tk, {.row = 10,
                               .col = 6,
                               .height = 7,
                               .width = 70,
                               .attr = ColorAttr(15, 4),
                               .shadow = Shadow::Left,
                               .explode = Explode::On,
                               .lines = {{1, "ERROR  --  ERROR  --  ERROR"},
                                         {3, std::string(message)},
                                         {5, "Style not saved - Press ESCAPE to return..."}}});
}

// True when no file has the style's name yet, or the SysOp answers Y to replacing it. What is
// not a file (a folder of that name) or cannot be looked at is left to the save to report.
bool mayWrite(Designer& d) {
    const std::string fileName = stylefile::styleFileName(d.styleName);
    std::error_code error;
    if (!std::filesystem::is_regular_file(d.fs.mapPath(fileName), error)) {
        return true;
    }
    toolkit::Toolkit& tk = d.tk;
    toolkit::OpenWindow(tk, {.row = 10,
                             .col = 6,
                             .width = 70,
                             .attr = ColorAttr(14, 1),
                             .frame = Frame::DoubleLines,
                             .shadow = Shadow::Left,
                             .explode = Explode::On});
    toolkit::Field question =
        createStyleField(11, 1, fileName + " exists. Replace it? (Y/N): ", "N");
    question.col = 8;
    const bool replace = toolkit::AskYesNo(tk, question) == toolkit::YesNo::Yes;
    toolkit::CloseWindow(tk);
    return replace;
}

// Writes the style unless a file of its name stays; false when nothing was written.
bool save(Designer& d) {
    try {
        if (!mayWrite(d)) {
            return false;
        }
        stylefile::SaveStyleFile(d.fs, d.style, d.styleName);
        return true;
    } catch (const platform::DosError& e) {
        showSaveFailure(d, platform::errorMessage(e.code()));
    } catch (const stylefile::StyleRefused& e) {
        showSaveFailure(d, e.what());
    }
    return false;
}

// After a save that failed or was declined: the name window over the blackboard, to change the
// name or keep it for another try, until the style is saved (true) or the SysOp cancels there,
// keeping the name.
bool saveUnderNameAgain(Designer& d, int n) {
    for (;;) {
        const std::string tried = d.styleName;
        if (!askStyleName(d, n)) {
            d.styleName = tried;
            return false;
        }
        toolkit::CloseWindow(d.tk); // the name window
        if (save(d)) {
            return true;
        }
    }
}

} // namespace

void drawMiniPreview(Designer& d) {
    platform::Pc& pc = d.tk.pc;
    platform::Pc::Batch batch(pc);
    d.normalColours();
    const auto ch = [&d](int k, FrameElement e) {
        return std::string(1, stylefile::characterByte(d.style.frame(k)[e].character));
    };
    const auto at = [&pc](int row, int col, const std::string& bytes) {
        pc.locate(row, col);
        pc.print(bytes);
    };
    constexpr int kFrames = stylefile::kMaxFrames;
    for (int k = 1; k <= kFrames; ++k) {
        at(12 + k, 49 + k, ch(k, FrameElement::TopLeft));
    }
    for (int k = 1; k <= kFrames; ++k) {
        at(12 + k, 71 - k, ch(k, FrameElement::TopRight));
    }
    for (int k = 1; k <= kFrames; ++k) {
        at(12 + k, 50 + k,
           std::string(static_cast<std::size_t>(21 - 2 * k), ch(k, FrameElement::TopLine)[0]));
    }
    for (int k = 1; k <= kFrames; ++k) {
        at(24 - k, 50 + k,
           std::string(static_cast<std::size_t>(21 - 2 * k), ch(k, FrameElement::BottomLine)[0]));
    }
    for (const FrameElement side : {FrameElement::LeftVertical, FrameElement::RightVertical}) {
        for (int k = 1; k <= kFrames; ++k) {
            const int col = side == FrameElement::LeftVertical ? 49 + k : 71 - k;
            for (int row = 13 + k; row <= 24 - k; ++row) {
                at(row, col, ch(k, side));
            }
        }
    }
    for (int k = 1; k <= kFrames; ++k) {
        at(24 - k, 49 + k, ch(k, FrameElement::BottomLeft));
    }
    for (int k = 1; k <= kFrames; ++k) {
        at(24 - k, 71 - k, ch(k, FrameElement::BottomRight));
    }
}

void runCreateStyleCommand(Designer& d) {
    const int n =
        chooseFromDialogueMenu(d, {"1 Frame ", "2 Frames", "3 Frames", "4 Frames", "5 Frames"});
    if (n == 0) {
        return;
    }
    d.style.frameCount = n;
    if (!askStyleName(d, n)) {
        return;
    }
    if (!askAllFrames(d, n)) {
        return;
    }
    bool colour = true;
    for (;;) {
        if (colour) {
            blackboard(d, n);
        }
        int choice = 0;
        while (choice == 0) {
            choice = chooseFromDialogueMenu(d, {"Modify Frame", "Save It     "});
        }
        if (choice == 1) {
            if (!askAllFrames(d, n)) {
                // The banner background went with the blackboard; the main menu needs it back.
                freshBackground(d);
                return;
            }
            colour = true;
            continue;
        }
        if (save(d) || saveUnderNameAgain(d, n)) {
            break;
        }
        colour = false; // not saved: the same choice again over the same blackboard
    }
    toolkit::CloseWindow(d.tk); // the blackboard header
    freshBackground(d);
}

} // namespace framesmith
