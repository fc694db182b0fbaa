// The five settings files in the current directory: their exact layouts, and every read and
// save operation of placard. Each save replaces the whole file safely.
#pragma once

#include "placard/settings/generator_settings.h"
#include "platform/dos_error.h"

#include <string>
#include <string_view>

namespace platform {
class DosFs;
}

namespace placard {

enum class SettingsFile { MainConfig, StyleList, Editor, BannerFooter, Colours };

inline constexpr std::array<SettingsFile, 5> kAllSettingsFiles = {
    SettingsFile::MainConfig, SettingsFile::StyleList, SettingsFile::Editor,
    SettingsFile::BannerFooter, SettingsFile::Colours};

// "PLACARD.CFG", "PCSTYLE.CFG", "PCEDITOR.CFG", "PLACARD.CFN", "PCCOLOR.SET".
const char* fileName(SettingsFile f);

// A settings file that was missing when it was to be read. The error handler recreates it
// with createDefaultFile; no message is shown for it.
class SettingsFileMissing : public platform::DosError {
public:
    explicit SettingsFileMissing(SettingsFile f)
        : platform::DosError(platform::code::FileNotFound, fileName(f)), file_(f) {}
    SettingsFile file() const noexcept { return file_; }

private:
    SettingsFile file_;
};

// The default bytes of a file.
std::string defaultFileContent(SettingsFile f);

// Writes the file with its default content and sets the fields it holds to their defaults.
void createDefaultFile(GeneratorSettings& s, const platform::DosFs& fs, SettingsFile f);

// Reads the five files at start-up; a missing file is created with its defaults and loading
// goes on. A short file fails with error 62, leaving the files after it unread.
void loadSettings(GeneratorSettings& s, const platform::DosFs& fs);

// The same reads for a command that must write nothing: a missing file's fields take their
// defaults in memory and no file is created. The style list is left to readStyleList.
void loadSettingsWithoutWriting(GeneratorSettings& s, const platform::DosFs& fs);

// PLACARD.CFG's five lines, as start-up reads them.
void readMainConfig(GeneratorSettings& s, const platform::DosFs& fs);
// PLACARD.CFG alone, for a program that must write nothing (a converter): false, with the
// fields untouched, when the file is missing; no file is created. A short file is error 62.
bool readMainConfigIfPresent(GeneratorSettings& s, const platform::DosFs& fs);

void saveMainConfig(const GeneratorSettings& s, const platform::DosFs& fs);
void readStyleList(GeneratorSettings& s, const platform::DosFs& fs, bool replaceEmpty);
void saveStyleList(const GeneratorSettings& s, const platform::DosFs& fs);
void saveEditor(const GeneratorSettings& s, const platform::DosFs& fs);
// The editor command as the editor screen reads it: one field, so a comma ends it.
std::string readEditorField(const platform::DosFs& fs);
void readBannerFooter(GeneratorSettings& s, const platform::DosFs& fs);
void saveBannerFooter(const GeneratorSettings& s, const platform::DosFs& fs);
// PCCOLOR.SET's five codes and ten numbers, as start-up reads them.
void readColours(GeneratorSettings& s, const platform::DosFs& fs);
void saveColours(const GeneratorSettings& s, const platform::DosFs& fs);

// A number as the files hold it: a sign character (blank or "-"), the digits, one blank.
std::string formatNumber(int v);

} // namespace placard
