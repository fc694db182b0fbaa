#include "platform/editor_command.h"

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/path_walk.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

std::string envOr(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::string(v) : std::string{};
}

bool isExecutableFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

// The names a DOS program name may have on the host, each looked up in any letter case: as
// written, without its .EXE, .COM or .BAT, or, without one, with each in DOS's order.
std::vector<std::string> hostNamesOf(const std::string& program) {
    std::vector<std::string> names{program};
    std::string ext = program.size() > 4 ? program.substr(program.size() - 4) : std::string{};
    for (char& c : ext) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (ext == ".EXE" || ext == ".COM" || ext == ".BAT") {
        names.push_back(program.substr(0, program.size() - 4));
    } else {
        for (const char* dosExt : {".COM", ".EXE", ".BAT"}) {
            names.push_back(program + dosExt);
        }
    }
    return names;
}

// A program found is started only when it may be (platform/path_walk.h: as root, nobody else
// can change it or a folder on its way); else the refusal says why.
std::optional<fs::path> findIn(const fs::path& dir, const std::string& program) {
    for (const std::string& name : hostNamesOf(program)) {
        if (auto found = findIgnoringCase(dir, name); found && isExecutableFile(*found)) {
            checkProgram(*found);
            return found;
        }
    }
    return std::nullopt;
}

// The folders of PATH in order; a relative one (the current folder) only where it may be
// searched.
std::vector<fs::path> pathFolders(const std::string& path) {
    std::vector<fs::path> out;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t colon = std::min(path.find(':', start), path.size());
        const fs::path dir = path.substr(start, colon - start);
        if (!dir.empty() && (dir.is_absolute() || folderMaySearch(dir))) {
            out.push_back(dir);
        }
        start = colon + 1;
    }
    return out;
}

// The host command of a fallback editor ("vim -u x"): its program, where it is found, checked.
void checkCommandProgram(const std::string& command, const EditorEnvironment& env) {
    const std::size_t start = command.find_first_not_of(' ');
    const std::string program = command.substr(start, command.find(' ', start) - start);
    if (program.find('/') != std::string::npos) {
        checkProgram(program);
        return;
    }
    for (const fs::path& dir : pathFolders(env.path)) {
        if (isExecutableFile(dir / program)) {
            checkProgram(dir / program);
            return;
        }
    }
}

// The program of the editor setting on the host: a path as the file layer reads it (DOS or
// host), a bare name in the current directory first and then on PATH.
std::optional<fs::path> findProgram(const std::string& program, const DosFs& dos,
                                    const EditorEnvironment& env, bool currentDirFirst = true) {
    if (program.empty()) {
        return std::nullopt;
    }
    if (program.find_first_of("\\/:") != std::string::npos) {
        const std::size_t cut = program.find_last_of("\\/:");
        fs::path dir;
        try {
            dir = dos.resolveDirectory(program.substr(0, cut + 1));
        } catch (const DosError&) {
            return std::nullopt;
        }
        return findIn(dir, program.substr(cut + 1));
    }
    // The current folder first, as DOS looks, where no other user could have put a program.
    if (currentDirFirst && folderMaySearch(dos.currentDir())) {
        if (auto here = findIn(dos.currentDir(), program)) {
            return here;
        }
    }
    for (const fs::path& dir : pathFolders(env.path)) {
        if (auto found = findIn(dir, program)) {
            return found;
        }
    }
    return std::nullopt;
}

bool onPath(const std::string& name, const DosFs& dos, const EditorEnvironment& env) {
    return findProgram(name, dos, env, false).has_value();
}

} // namespace

EditorEnvironment EditorEnvironment::fromProcess() {
    return {envOr("PATH"), envOr("VISUAL"), envOr("EDITOR")};
}

fs::path editorTextPath(const DosFs& dos, std::string_view dosText) {
    if (dosText.find_first_not_of(' ') == std::string_view::npos) {
        return {};
    }
    return dos.mapPath(dosText);
}

std::string shellQuote(const std::string& word) {
    std::string out = "'";
    for (char c : word) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out.push_back(c);
        }
    }
    return out + "'";
}

std::optional<std::string> editorCommandLine(const std::string& editorCommand,
                                             const fs::path& hostText, const DosFs& dos,
                                             const EditorEnvironment& env) {
    // A name of blanks only names no file: the command interpreter drops a command's trailing
    // blanks.
    const std::string file = hostText.empty() ? std::string{} : " " + shellQuote(hostText.string());
    const std::size_t start = editorCommand.find_first_not_of(' ');
    if (start != std::string::npos) {
        const std::size_t end = editorCommand.find(' ', start);
        const std::string program = editorCommand.substr(start, end - start);
        if (auto found = findProgram(program, dos, env)) {
            const std::string options =
                end == std::string::npos ? std::string{} : editorCommand.substr(end);
            return shellQuote(found->string()) + options + file;
        }
    }
    // The user's own editor, as the host names it; its command is the user's setting.
    for (const std::string* fallback : {&env.visual, &env.editor}) {
        if (fallback->find_first_not_of(' ') != std::string::npos) {
            checkCommandProgram(*fallback, env);
            return *fallback + file;
        }
    }
    if (onPath("editor", dos, env)) {
        return "editor" + file;
    }
    return std::nullopt;
}

} // namespace platform
