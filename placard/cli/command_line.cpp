#include "placard/cli/command_line.h"
#include "common/style_file/style_name.h"

#include "placard/settings/settings_files.h"
#include "platform/dos_error.h"
#include "platform/output_file.h"
#include "platform/run_as_user.h"
#include "platform/visible_text.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <iterator>
#include <memory>
#include <string_view>

namespace placard::cli {

namespace {

// The variables placard reads, as the manual page lists them.
constexpr const char* kEnvironmentHelp =
    "Environment:\n"
    "  PLACARD_DRIVES     DOS drives on host folders, ';'-separated: \"C=/srv/bbs;D=/mnt/cdrom\"\n"
    "                     (default: drive C: is the current directory)\n"
    "  PLACARD_ANIMATION  off: windows open without their growing animation\n"
    "  PLACARD_SPEAKER    bell: the speaker's tones ring the terminal bell\n"
    "  VISUAL, EDITOR     the editor when the one of PCEDITOR.CFG is not there\n"
    "  SHELL              the shell of Config's DOS Shell (default /bin/sh)\n"
    "  SOURCE_DATE_EPOCH  export --to ans: the SAUCE date; generate: the DATE and TIME fields\n"
    "                     (in UTC), for files made alike\n"
    "\nRunning as root, placard reads a settings, style or text file, or starts a program, only\n"
    "when no user but root can change it or a folder on its way, and says which one is not so;\n"
    "run it as the BBS user instead (runuser -u bbs -- placard ...) or give --user bbs. The\n"
    "display file may stay in the BBS user's folder.\n"
    "See placard(1) for the full-screen program, the files and the exit statuses.";

// Every message goes out through here: names and values taken from input may hold control
// characters, which must not act on the user's terminal.
void complain(const std::string& message) {
    std::cerr << "placard: " << platform::visibleText(message) << "\n";
}

void complainOfUsage(const std::string& message) {
    complain(message);
    std::cerr << "Run 'placard --help' for usage.\n";
}

void complainAbout(const platform::DosError& e) {
    complain(std::string(e.what()) + " [error " + std::to_string(e.code()) + "]");
}

// An option that takes a value followed by another option: `--output --add` would write a file
// named "--add". A value that begins with "-" has to be written as --output=VALUE.
void refuseOptionLikeValues(CLI::App& app, int argc, char** argv) {
    CLI::App* command = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            return;
        }
        if (command == nullptr) {
            for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) {
                if (sub->check_name(arg)) {
                    command = sub;
                }
            }
            continue;
        }
        const CLI::Option* opt = command->get_option_no_throw(arg);
        if (opt == nullptr || opt->get_positional() || opt->get_items_expected_max() == 0 ||
            i + 1 >= argc || argv[i + 1][0] != '-' || std::string_view(argv[i + 1]) == "-") {
            continue;
        }
        const std::string value = argv[i + 1];
        // A short name takes no "=": "-o=-X" would name a file "=-X".
        std::string meant = arg + "=" + value;
        if (!arg.starts_with("--")) {
            meant = opt->get_lnames().empty() ? arg + value
                                              : "--" + opt->get_lnames().front() + "=" + value;
        }
        throw UsageError(arg + " needs a value, and \"" + value +
                         "\" is an option; if it is the value, write " + meant);
    }
}

// The help goes to standard output like any other output: one that takes nothing fails.
int helpWritten(int status) {
    std::cout.flush();
    if (!std::cout) {
        complainAbout(platform::DosError(platform::code::DiskFull, "standard output"));
        return kExitFailure;
    }
    return status;
}

// The command line's error handler: every failure of a subcommand ends here.
int reportFailure(CliContext& ctx, const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const UsageError& e) {
        complainOfUsage(e.what());
        return kExitUsage;
    } catch (const SettingsFileMissing& e) {
        try {
            createDefaultFile(ctx.settings, ctx.fs, e.file());
        } catch (const platform::DosError& again) {
            complainAbout(again);
            return kExitFailure;
        }
        complain(std::string("the settings file ") + fileName(e.file()) +
                 " was missing and has been created with its defaults; run again");
        return kExitFailure;
    } catch (const platform::DosError& e) {
        complainAbout(e);
        return kExitFailure;
    } catch (const std::bad_alloc&) {
        complainAbout(platform::DosError(platform::code::OutOfMemory));
        return kExitFailure;
    } catch (const std::exception& e) {
        complain(e.what());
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
                         "directory), not '" +
                         name + "': " + *problem);
    }
    return name;
}

CLI::Validator nonEmptyPath() {
    return {[](const std::string& value) {
                return value.empty() ? std::string("an empty path names no file") : std::string();
            },
            "PATH"};
}

void addTextEncodingOption(CLI::App& cmd, std::string& encoding, const std::string& help) {
    cmd.add_option("--text-encoding", encoding, help)
        ->check(CLI::IsMember({"auto", "cp437", "utf-8"}, CLI::ignore_case));
}

void addFromOption(CLI::App& cmd, std::string& from) {
    cmd.add_option("--from", from,
                   "what FILE is: display, ans, ctrl-a, pcboard, pipe, or auto (by its "
                   "extension, else by what it holds)")
        ->check(CLI::IsMember({"auto", "display", "ans", "ctrl-a", "pcboard", "pipe"}));
}

void addFlavourOption(CLI::App& cmd, std::string& flavour, const std::string& help) {
    cmd.add_option("--flavour", flavour, help)
        ->check(CLI::IsMember({"mystic", "renegade", "enigma", "xrm", "wwiv"}));
}

TextEncoding textEncodingOf(const std::string& encoding) {
    const std::string e = CLI::detail::to_lower(encoding);
    return e == "utf-8"   ? TextEncoding::Utf8
           : e == "cp437" ? TextEncoding::Cp437
                          : TextEncoding::Auto;
}

namespace {

// The options of every run, before or after its command: whose run it is, and how long it
// waits for another run's lock.
struct RunOptions {
    std::string user;
    int waitSeconds = platform::LockWait{}.seconds;
};

void addRunOptions(CLI::App& app, RunOptions& o) {
    app.add_option("--user", o.user,
                   "root only: become user NAME (its groups too) before any file is touched, "
                   "as runuser -u NAME does")
        ->type_name("NAME");
    app.add_option("--wait", o.waitSeconds,
                   "how long to wait for another run that writes in the same folder (default "
                   "30; 0 waits as long as it takes)")
        ->type_name("SECONDS")
        ->check(CLI::NonNegativeNumber);
}

// --user takes effect before anything else of the run.
void becomeTheUser(const RunOptions& o) {
    if (o.user.empty()) {
        return;
    }
    if (const std::string problem = platform::becomeUser(o.user); !problem.empty()) {
        throw UsageError(problem);
    }
}

} // namespace

int runCommandLine(int argc, char** argv, const std::function<int(int)>& interactive) {
    // Standard output may be a file under a size limit: a failure in words, not a kill.
    platform::reportFileSizeLimitAsFailure();
    // Without arguments the full-screen program starts at once: the parser and the commands'
    // context it would set up first are of no use to it, and cost a tenth of its start-up.
    if (argc <= 1) {
        return interactive(platform::LockWait{}.seconds);
    }
    CLI::App app{"placard: frames a bulletin text and writes the display file that the BBS shows.\n"
                 "Without a command, starts the full-screen program.",
                 "placard"};
    app.require_subcommand(0, 1);
    app.set_version_flag("--version", std::string("placard ") + PLACARD_VERSION,
                         "Print the program's name and version and exit");
    app.footer(kEnvironmentHelp);
    // The current directory may have vanished under us; that is a failure, not a crash.
    std::unique_ptr<CliContext> context;
    try {
        context = std::make_unique<CliContext>();
    } catch (const platform::DosError& e) {
        complainAbout(e);
        return kExitFailure;
    }
    CliContext& ctx = *context;
    Action action;
    // A run that names its command first builds only that one: building the options of all of
    // them costs more than the parse. Anything else (help, the version, a stray word) meets all
    // of them, in the order the help lists them.
    struct Command {
        std::string_view name;
        void (*add)(CLI::App&, CliContext&, Action&);
    };
    static constexpr Command kCommands[] = {{"generate", addGenerateCommand},
                                            {"show", addShowCommand},
                                            {"export", addExportCommand},
                                            {"check", addCheckCommand},
                                            {"gallery", addGalleryCommand}};
    const std::string_view first = argv[1];
    const bool named = std::any_of(std::begin(kCommands), std::end(kCommands),
                                   [first](const Command& c) { return c.name == first; });
    for (const Command& c : kCommands) {
        if (!named || c.name == first) {
            c.add(app, ctx, action);
        }
    }
    RunOptions runOptions;
    addRunOptions(app, runOptions);
    for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) {
        sub->fallthrough();
    }

    try {
        refuseOptionLikeValues(app, argc, argv);
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return helpWritten(app.exit(e));
    } catch (const CLI::CallForAllHelp& e) {
        return helpWritten(app.exit(e));
    } catch (const CLI::CallForVersion& e) {
        return helpWritten(app.exit(e));
    } catch (const CLI::ParseError& e) {
        complainOfUsage(e.what());
        return kExitUsage;
    } catch (const UsageError& e) {
        complainOfUsage(e.what());
        return kExitUsage;
    }
    try {
        becomeTheUser(runOptions);
    } catch (...) {
        return reportFailure(ctx, std::current_exception());
    }
    if (!action) {
        return interactive(runOptions.waitSeconds);
    }
    ctx.fs.setLockWait({runOptions.waitSeconds, [](const std::string& m) { complain(m); }});
    try {
        return action();
    } catch (...) {
        // Settings files missing in mid-run are recreated here, as the program's handler does.
        return reportFailure(ctx, std::current_exception());
    }
}

} // namespace placard::cli
