// placard's command line: the subcommands for scripts and cron, and the one place where their
// failures become messages and exit statuses (0 success, 1 failure, 2 usage error).
#pragma once

#include "placard/engine/builtin_styles.h"
#include "placard/engine/generation_types.h"
#include "placard/engine/text_encoding.h"
#include "placard/settings/generator_settings.h"
#include "platform/dos_path.h"

#include <functional>
#include <iosfwd>
#include <string>

namespace CLI {
class App;
class Validator;
} // namespace CLI

namespace placard::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// A usage error found after parsing (a bad style name, an option that is not available).
class UsageError : public std::exception {
public:
    explicit UsageError(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// What the subcommands of one run share: the DOS file layer and the program-run state of
// placard, as the full-screen program holds them.
struct CliContext {
    platform::DosFs fs = platform::DosFs::fromEnvironment();
    GeneratorSettings settings;
    EngineState engine;
};

// Options that generate and check share.
// --style and --external, each excluding the other.
void addStyleOptions(CLI::App& cmd, std::string& style, std::string& external,
                     const std::string& styleHelp, const std::string& externalHelp);
// A built-in style by number or name; a usage error listing the names otherwise.
BuiltInStyle builtInStyleOrUsage(const std::string& text);
// An external style's name as given; a usage error when it cannot name a style file.
const std::string& externalStyleOrUsage(const std::string& name);
// A check for an option that names a file: an empty value is a usage error, not the default.
CLI::Validator nonEmptyPath();
// --text-encoding auto (the default), cp437 or utf-8, in any letter case.
void addTextEncodingOption(CLI::App& cmd, std::string& encoding, const std::string& help);
TextEncoding textEncodingOf(const std::string& encoding);
// --from: the dialect of the file read (auto, the default, by its extension or what it holds).
void addFromOption(CLI::App& cmd, std::string& from);
// --flavour: the package whose pipe codes are meant (mystic, the default, and the others).
void addFlavourOption(CLI::App& cmd, std::string& flavour, const std::string& help);

// Each subcommand registers itself and, when chosen, stores what it runs in `action`.
using Action = std::function<int()>;

void addGenerateCommand(CLI::App& app, CliContext& ctx, Action& action);
void addShowCommand(CLI::App& app, CliContext& ctx, Action& action);
void addExportCommand(CLI::App& app, CliContext& ctx, Action& action);
void addCheckCommand(CLI::App& app, CliContext& ctx, Action& action);
void addGalleryCommand(CLI::App& app, CliContext& ctx, Action& action);

// Parses argv and runs the chosen subcommand; a bare "placard" runs `interactive`, which is
// given how long a write waits for another run's lock, in seconds (0: for ever).
int runCommandLine(int argc, char** argv, const std::function<int(int)>& interactive);

} // namespace placard::cli
