#include "placard/cli/command_line.h"
#include "common/style_file/style_name.h"

#include "placard/settings/settings_files.h"
#include "platform/dos_error.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

namespace placard::cli {

namespace {

// The command line's error handler: every failure of a subcommand ends here.
int reportFailure(CliContext& ctx, const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const UsageError& e) {
        std::cerr << "placard: " << e.what() << "\nRun 'placard --help' for usage.\n";
        return kExitUsage;
    } catch (const SettingsFileMissing& e) {
        try {
            createDefaultFile(ctx.settings, ctx.fs, e.file());
        } catch (const platform::DosError& again) {
            std::cerr << "placard: " << again.what() << " [error " << again.code() << "]\n";
            return kExitFailure;
        }
        std::cerr << "placard: the settings file " << fileName(e.file())
                  << " was missing and has been created with its defaults; run again\n";
        return kExitFailure;
    } catch (const platform::DosError& e) {
        std::cerr << "placard: " << e.what() << " [error " << e.code() << "]\n";
        return kExitFailure;
    } catch (const std::bad_alloc&) {
        std::cerr << "placard: " << platform::errorMessage(platform::code::OutOfMemory)
                  << " [error " << platform::code::OutOfMemory << "]\n";
        return kExitFailure;
    } catch (const std::exception& e) {
        std::cerr << "placard: " << e.what() << "\n";
        return kExitFailure;
    }
}

} // namespace

void addStyleOptions(CLI::App& cmd, std::string& style, std::string& external,
                     const std::string& styleHelp, const std::string& externalHelp) {
    CLI::Option* s = cmd.add_option("--style", style, styleHelp);
    CLI::Option* e = cmd.add_option("--external", external, externalHelp);
    s->excludes(e);
    e->excludes(s);
}

BuiltInStyle builtInStyleOrUsage(const std::string& text) {
    const std::optional<BuiltInStyle> style = parseBuiltInStyle(text);
    if (!style) {
        std::string names;
        for (int i = 1; i <= kBuiltInStyles; ++i) {
            names += (i > 1 ? ", " : "") + builtInStyleKeyword(static_cast<BuiltInStyle>(i));
        }
        throw UsageError("unknown style '" + text + "': give 1.." + std::to_string(kBuiltInStyles) +
                         " or " + names);
    }
    return *style;
}

const std::string& externalStyleOrUsage(const std::string& name) {
    if (const auto problem = stylefile::styleNameProblem(name)) {
        throw UsageError("--external takes a style name (NAME for NAME.STY in the current "
                         "directory): " +
                         *problem);
    }
    return name;
}

void addTextEncodingOption(CLI::App& cmd, std::string& encoding, const std::string& help) {
    cmd.add_option("--text-encoding", encoding, help)
        ->check(CLI::IsMember({"cp437", "utf-8"}, CLI::ignore_case));
}

bool isUtf8Encoding(const std::string& encoding) {
    return CLI::detail::to_lower(encoding) == "utf-8";
}

int runCommandLine(int argc, char** argv, const std::function<int()>& interactive) {
    CLI::App app{"placard: frames a bulletin text and writes the display file that the BBS shows.\n"
                 "Without a command, starts the full-screen program.",
                 "placard"};
    app.require_subcommand(0, 1);
    // The current directory may have vanished under us; that is a failure, not a crash.
    std::unique_ptr<CliContext> context;
    try {
        context = std::make_unique<CliContext>();
    } catch (const platform::DosError& e) {
        std::cerr << "placard: " << e.what() << " [error " << e.code() << "]\n";
        return kExitFailure;
    }
    CliContext& ctx = *context;
    Action action;
    addGenerateCommand(app, ctx, action);
    addShowCommand(app, ctx, action);
    addExportCommand(app, ctx, action);
    addCheckCommand(app, ctx, action);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        (void)app.exit(e);
        return kExitUsage;
    }
    if (!action) {
        return interactive();
    }
    try {
        return action();
    } catch (...) {
        // Settings files missing in mid-run are recreated here, as the program's handler does.
        return reportFailure(ctx, std::current_exception());
    }
}

} // namespace placard::cli
