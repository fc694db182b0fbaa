// The command line that starts the user's editor on a text: the editor setting names a DOS
// program, found on the host as DOS would run it; the user's own editor stands in when it is
// not there, and the text's host path follows as one word for the shell.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class DosFs;

// What the editor's command line is made from on this host.
struct EditorEnvironment {
    std::string path;   // $PATH
    std::string visual; // $VISUAL
    std::string editor; // $EDITOR
    static EditorEnvironment fromProcess();
};

// The command line for the editor setting and the text's host path: the setting's program
// (found in any letter case, its .EXE, .COM or .BAT dropped or one added, by its DOS path on
// `dos`'s drives, in `dos`'s current directory or on PATH) with its options, else $VISUAL, else
// $EDITOR, else Debian's `editor`; the text's path follows as one quoted word (none when it is
// empty). nullopt when no editor is to be found.
std::optional<std::string> editorCommandLine(const std::string& editorCommand,
                                             const std::filesystem::path& hostText,
                                             const DosFs& dos, const EditorEnvironment& env);

// The host path the editor opens for a text named by its DOS path: an editor on the host cannot
// open a DOS path. A file not there yet, or in a folder not there yet, is given where the file
// layer would look for it; a name of blanks only names no file (empty). Throws as
// DosFs::mapPath does for a drive that is unmapped or not there.
std::filesystem::path editorTextPath(const DosFs& dos, std::string_view dosText);

// `word` quoted for /bin/sh: nothing in it can end the word.
std::string shellQuote(const std::string& word);

} // namespace platform
