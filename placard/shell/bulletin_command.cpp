#include "placard/shell/bulletin_command.h"

#include "placard/shell/generate_command.h"
#include "placard/shell/main_screen.h"
#include "placard/shell/shell.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "toolkit/edit_field.h"
#include "toolkit/effects.h"
#include "toolkit/screen.h"
#include "toolkit/window_stack.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace placard::shell {

namespace {

using toolkit::ColorAttr;
using toolkit::Explode;
using toolkit::Frame;
using toolkit::Shadow;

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

std::optional<fs::path> findIn(const fs::path& dir, const std::string& program) {
    for (const std::string& name : hostNamesOf(program)) {
        if (auto found = platform::findIgnoringCase(dir, name); found && isExecutableFile(*found)) {
            return found;
        }
    }
    return std::nullopt;
}

// The program of the editor setting on the host: a path as the file layer reads it (DOS or
// host), a bare name in the current directory first and then on PATH.
std::optional<fs::path> findProgram(const std::string& program, const EditorEnvironment& env,
                                    bool currentDirFirst = true) {
    if (program.empty()) {
        return std::nullopt;
    }
    if (program.find_first_of("\\/:") != std::string::npos) {
        const platform::DosFs dos(env.currentDir);
        const std::size_t cut = program.find_last_of("\\/:");
        try {
            const fs::path dir = dos.resolveDirectory(program.substr(0, cut + 1));
            return findIn(dir, program.substr(cut + 1));
        } catch (const platform::DosError&) {
            return std::nullopt;
        }
    }
    if (currentDirFirst) {
        if (auto here = findIn(env.currentDir, program)) {
            return here;
        }
    }
    std::size_t start = 0;
    while (start <= env.path.size()) {
        const std::size_t colon = std::min(env.path.find(':', start), env.path.size());
        const std::string dir = env.path.substr(start, colon - start);
        if (!dir.empty()) {
            if (auto found = findIn(dir, program)) {
                return found;
            }
        }
        start = colon + 1;
    }
    return std::nullopt;
}

bool onPath(const std::string& name, const EditorEnvironment& env) {
    return findProgram(name, env, false).has_value();
}

// The text's host path: an editor on the host cannot open a DOS path. A file not there yet, or
// in a folder not there yet, is given where the file layer would look for it.
fs::path hostPathOf(const ShellContext& ctx, const std::string& textFile) {
    return ctx.fs.mapPath(textFile);
}

void sayNoEditor(ShellContext& ctx) {
    toolkit::Toolkit& tk = ctx.tk;
    {
        const platform::Pc::Batch batch(tk.pc);
        toolkit::OpenWindow(tk, 10, 5, 4, 70, ColorAttr(15, 4), Frame::Double, Shadow::Right,
                            Explode::On);
        toolkit::WindowCenter(tk, 1, "NO EDITOR FOUND!");
        toolkit::WindowCenter(tk, 2, "Set one with Config, or VISUAL or EDITOR");
        toolkit::WindowTitle(tk, 5, "[ Press Esc ]");
    }
    toolkit::WaitEsc(tk);
    toolkit::CloseWindow(tk);
}

} // namespace

EditorEnvironment EditorEnvironment::fromProcess(const fs::path& currentDir) {
    return {envOr("PATH"), envOr("VISUAL"), envOr("EDITOR"), currentDir};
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
                                             const fs::path& hostText,
                                             const EditorEnvironment& env) {
    // A name of blanks only names no file: the command interpreter drops a command's trailing
    // blanks.
    const std::string file = hostText.empty() ? std::string{} : " " + shellQuote(hostText.string());
    const std::size_t start = editorCommand.find_first_not_of(' ');
    if (start != std::string::npos) {
        const std::size_t end = editorCommand.find(' ', start);
        const std::string program = editorCommand.substr(start, end - start);
        if (auto found = findProgram(program, env)) {
            const std::string options =
                end == std::string::npos ? std::string{} : editorCommand.substr(end);
            return shellQuote(found->string()) + options + file;
        }
    }
    // The user's own editor, as the host names it; its command is the user's setting.
    for (const std::string* fallback : {&env.visual, &env.editor}) {
        if (fallback->find_first_not_of(' ') != std::string::npos) {
            return *fallback + file;
        }
    }
    if (onPath("editor", env)) {
        return "editor" + file;
    }
    return std::nullopt;
}

void runBulletinCommand(ShellContext& ctx) {
    toolkit::Toolkit& tk = ctx.tk;
    std::string& textFile = ctx.text.textFile;
    {
        const platform::Pc::Batch batch(tk.pc);
        toolkit::OpenWindow(tk, 10, 5, 4, 70, ColorAttr(15, 1), Frame::Double, Shadow::Right,
                            Explode::On);
        toolkit::WindowTitle(tk, 2, "[ Enter Path\\Filename to Edit/Create ]");
    }
    textFile = toolkit::AskField(tk, 11, 6, 52, 14, 1, "Path\\File....: ", textFile, 1, 1);
    toolkit::CloseWindow(tk);
    if (textFile.empty() || textFile == " ") {
        return;
    }

    const bool named = textFile.find_first_not_of(' ') != std::string::npos;
    const std::optional<std::string> command = editorCommandLine(
        ctx.settings.editorCommand, named ? hostPathOf(ctx, textFile) : fs::path{},
        EditorEnvironment::fromProcess(ctx.fs.currentDir()));
    if (command) {
        (void)ctx.child.runCommand(*command); // the editor's outcome is its own matter
        rebuildMainScreen(ctx);
    } else {
        sayNoEditor(ctx);
    }

    {
        const platform::Pc::Batch batch(tk.pc);
        toolkit::OpenWindow(tk, 5, 5, 3, 70, ColorAttr(15, 1), Frame::Single, Shadow::Right,
                            Explode::On);
    }
    const bool generate =
        toolkit::AskField(tk, 6, 6, 1, 14, 1, "Generate Bulletin Now? [Y/N]: ", "N", 1, 1) == "Y";
    toolkit::CloseWindow(tk);
    if (generate) {
        runGenerateCommand(ctx);
    }
}

} // namespace placard::shell
