// The main-menu command Bulletin: the text written in the external editor, then the offer to
// generate at once.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace placard::shell {

struct ShellContext;

void runBulletinCommand(ShellContext& ctx);

// What the editor's command line is made from on this host.
struct EditorEnvironment {
    std::string path;   // $PATH
    std::string visual; // $VISUAL
    std::string editor; // $EDITOR
    std::filesystem::path currentDir;
    static EditorEnvironment fromProcess(const std::filesystem::path& currentDir);
};

// The command line for the editor setting and the text's host path: the setting's program
// (found in any letter case, its .EXE, .COM or .BAT dropped or one added, by its DOS path, in
// the current directory or on PATH) with its options, else $VISUAL, else $EDITOR, else Debian's
// `editor`; the text's path follows as one quoted word (none when it is empty). nullopt when no
// editor is to be found.
std::optional<std::string> editorCommandLine(const std::string& editorCommand,
                                             const std::filesystem::path& hostText,
                                             const EditorEnvironment& env);

// `word` quoted for /bin/sh: nothing in it can end the word.
std::string shellQuote(const std::string& word);

} // namespace placard::shell
