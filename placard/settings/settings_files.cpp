/*
 * Reads and writes the five settings files, which hold their values by position alone, without
 * names. One function per file builds its bytes, for saving as well as for a default file, and the
 * readers have to take the values in the same order. Loading runs the readers one after another; a
 * missing file is signalled by its own exception and answered with the defaults of that file
 * alone.
 */
#include "placard/settings/settings_files.h"

#include "platform/dos_path.h"
#include "platform/input_file.h"
#include "platform/output_file.h"

namespace placard {

namespace {

constexpr const char* kCrLf = "\r\n";
// A settings line is kept to this many bytes and the rest skipped, so that a file of one
// endless line costs no memory.
constexpr std::size_t kLongestLine = 32767;

platform::InputFile openSettings(const platform::DosFs& fs, SettingsFile f) {
    // Only a file that is not there becomes SettingsFileMissing, which the loaders answer with
    // defaults. Any other error goes on as it is, so a file that exists but cannot be opened is
    // not replaced by default content.
    try {
        return platform::InputFile(fs, fileName(f), platform::InputFile::Kind::PlainFile);
    } catch (const platform::DosError& e) {
        if (e.code() == platform::code::FileNotFound) {
            throw SettingsFileMissing(f);
        }
        throw;
    }
}

std::string mainConfigBytes(const GeneratorSettings& s) {
    std::string b;
    for (const std::string* v :
         {&s.bbsName, &s.sysopName, &s.outputPath, &s.linePause, &s.endPause}) {
        b += *v;
        b += kCrLf;
    }
    return b;
}

std::string styleListBytes(const GeneratorSettings& s) {
    std::string b;
    for (const std::string& slot : s.styleFiles) {
        b += '"';
        b += slot;
        b += '"';
        b += kCrLf;
    }
    return b;
}

std::string editorBytes(const GeneratorSettings& s) {
    return s.editorCommand + kCrLf;
}

std::string bannerFooterBytes(const GeneratorSettings& s) {
    return s.bannerText + kCrLf + s.footerText + kCrLf;
}

std::string colourBytes(const GeneratorSettings& s) {
    std::string b;
    for (const std::string& code : s.colourCodes) {
        b += code;
        b += kCrLf;
    }
    for (const ColourPair& p : s.colourPairs) {
        std::string line = formatNumber(p.fg);
        // With fg 7 and bg 0 the first number is " 7 ", three characters, so 11 blanks follow it;
        // " 0 " comes next and the line is 17 long.
        if (line.size() < 14) {
            line.append(14 - line.size(), ' ');
        }
        line += formatNumber(p.bg);
        b += line;
        b += kCrLf;
    }
    return b;
}

void applyDefaults(GeneratorSettings& s, SettingsFile f) {
    // Only the fields kept in file f change, so what was read from the other files stays.
    const GeneratorSettings d = defaultSettings();
    switch (f) {
    case SettingsFile::MainConfig:
        s.bbsName = d.bbsName;
        s.sysopName = d.sysopName;
        s.outputPath = d.outputPath;
        s.linePause = d.linePause;
        s.endPause = d.endPause;
        break;
    case SettingsFile::StyleList:
        s.styleFiles = d.styleFiles;
        break;
    case SettingsFile::Editor:
        s.editorCommand = d.editorCommand;
        break;
    case SettingsFile::BannerFooter:
        s.bannerText = d.bannerText;
        s.footerText = d.footerText;
        break;
    case SettingsFile::Colours:
        s.colourCodes = d.colourCodes;
        s.colourPairs = d.colourPairs;
        break;
    }
}

// The list itself is not kept: one field is read and dropped, and every slot becomes kEmptySlot
// until readStyleList fills them. When the file is missing, openSettings throws before the slots
// are touched.
void touchStyleList(GeneratorSettings& s, const platform::DosFs& fs) {
    platform::InputFile in = openSettings(fs, SettingsFile::StyleList);
    (void)in.readField();
    s.styleFiles.fill(kEmptySlot);
}

void readEditorLine(GeneratorSettings& s, const platform::DosFs& fs) {
    platform::InputFile in = openSettings(fs, SettingsFile::Editor);
    s.editorCommand = in.readLine(kLongestLine);
}

} // namespace

void readColours(GeneratorSettings& s, const platform::DosFs& fs) {
    platform::InputFile in = openSettings(fs, SettingsFile::Colours);
    for (std::string& code : s.colourCodes) {
        code = in.readField();
    }
    for (ColourPair& p : s.colourPairs) {
        p.fg = in.readInteger();
        p.bg = in.readInteger();
    }
}

const char* fileName(SettingsFile f) {
    switch (f) {
    case SettingsFile::MainConfig:
        return "PLACARD.CFG";
    case SettingsFile::StyleList:
        return "PCSTYLE.CFG";
    case SettingsFile::Editor:
        return "PCEDITOR.CFG";
    case SettingsFile::BannerFooter:
        return "PLACARD.CFN";
    case SettingsFile::Colours:
        return "PCCOLOR.SET";
    }
    return "";
}

// A minus or a blank stands in front and a blank follows: 5 gives " 5 " and -5 gives "-5 ". The
// value becomes a long before it is negated, because the lowest int has no positive counterpart in
// int.
std::string formatNumber(int v) {
    std::string s = v < 0 ? "-" : " ";
    s += std::to_string(v < 0 ? -static_cast<long>(v) : static_cast<long>(v));
    s += ' ';
    return s;
}

std::string defaultFileContent(SettingsFile f) {
    const GeneratorSettings d = defaultSettings();
    switch (f) {
    case SettingsFile::MainConfig:
        return mainConfigBytes(d);
    case SettingsFile::StyleList:
        return styleListBytes(d);
    case SettingsFile::Editor:
        return editorBytes(d);
    case SettingsFile::BannerFooter:
        return bannerFooterBytes(d);
    case SettingsFile::Colours:
        return colourBytes(d);
    }
    return {};
}

void createDefaultFile(GeneratorSettings& s, const platform::DosFs& fs, SettingsFile f) {
    // Written first: if that throws, s keeps the values it had.
    platform::writeWholeFile(fs, fileName(f), defaultFileContent(f));
    applyDefaults(s, f);
}

namespace {

using Reader = void (*)(GeneratorSettings&, const platform::DosFs&);

// Reads the files in the order of `readers`; a missing one goes to `onMissing`.
template <std::size_t N, typename OnMissing>
void loadInOrder(const std::array<Reader, N>& readers, GeneratorSettings& s,
                 const platform::DosFs& fs, OnMissing onMissing) {
    // A reader that found its file missing is not run again: onMissing has to supply the values,
    // and the loop goes on with the next file. An exception of another kind ends the loop with the
    // later files unread.
    for (const Reader read : readers) {
        try {
            read(s, fs);
        } catch (const SettingsFileMissing& missing) {
            onMissing(missing.file());
        }
    }
}

} // namespace

void loadSettings(GeneratorSettings& s, const platform::DosFs& fs) {
    static constexpr std::array<Reader, 5> kReaders = {
        &readMainConfig, &touchStyleList, &readEditorLine, &readBannerFooter, &readColours};
    loadInOrder(kReaders, s, fs, [&](SettingsFile f) { createDefaultFile(s, fs, f); });
}

// The style list has no reader here, so s.styleFiles stays as the caller left it. A missing file
// changes only s.
void loadSettingsWithoutWriting(GeneratorSettings& s, const platform::DosFs& fs) {
    static constexpr std::array<Reader, 4> kReaders = {&readMainConfig, &readEditorLine,
                                                       &readBannerFooter, &readColours};
    loadInOrder(kReaders, s, fs, [&](SettingsFile f) { applyDefaults(s, f); });
}

void readMainConfig(GeneratorSettings& s, const platform::DosFs& fs) {
    platform::InputFile in = openSettings(fs, SettingsFile::MainConfig);
    for (std::string* v : {&s.bbsName, &s.sysopName, &s.outputPath, &s.linePause, &s.endPause}) {
        *v = in.readLine(kLongestLine);
    }
}

bool readMainConfigIfPresent(GeneratorSettings& s, const platform::DosFs& fs) {
    // Read into a copy, because readMainConfig assigns line by line: an error half-way would
    // otherwise leave s with a mix of old and new values. The copy starts from s, so the fields of
    // the other files survive the move back.
    GeneratorSettings read = s;
    try {
        readMainConfig(read, fs);
    } catch (const SettingsFileMissing&) {
        return false;
    }
    s = std::move(read);
    return true;
}

void saveMainConfig(const GeneratorSettings& s, const platform::DosFs& fs) {
    platform::writeWholeFile(fs, fileName(SettingsFile::MainConfig), mainConfigBytes(s));
}

void readStyleList(GeneratorSettings& s, const platform::DosFs& fs, bool replaceEmpty) {
    platform::InputFile in = openSettings(fs, SettingsFile::StyleList);
    for (std::string& slot : s.styleFiles) {
        slot = in.readField();
        // With replaceEmpty an empty field reads as kEmptySlot, the same mark touchStyleList puts
        // in the slots; without it the slot stays empty.
        if (replaceEmpty && slot.empty()) {
            slot = kEmptySlot;
        }
    }
}

void saveStyleList(const GeneratorSettings& s, const platform::DosFs& fs) {
    platform::writeWholeFile(fs, fileName(SettingsFile::StyleList), styleListBytes(s));
}

void saveEditor(const GeneratorSettings& s, const platform::DosFs& fs) {
    platform::writeWholeFile(fs, fileName(SettingsFile::Editor), editorBytes(s));
}

// Takes one field of the file, where readEditorLine takes a whole line, and returns it without
// touching any settings. A missing file reaches the caller as SettingsFileMissing.
std::string readEditorField(const platform::DosFs& fs) {
    platform::InputFile in = openSettings(fs, SettingsFile::Editor);
    return in.readField();
}

void readBannerFooter(GeneratorSettings& s, const platform::DosFs& fs) {
    platform::InputFile in = openSettings(fs, SettingsFile::BannerFooter);
    s.bannerText = in.readLine(kLongestLine);
    s.footerText = in.readLine(kLongestLine);
}

void saveBannerFooter(const GeneratorSettings& s, const platform::DosFs& fs) {
    platform::writeWholeFile(fs, fileName(SettingsFile::BannerFooter), bannerFooterBytes(s));
}

void saveColours(const GeneratorSettings& s, const platform::DosFs& fs) {
    platform::writeWholeFile(fs, fileName(SettingsFile::Colours), colourBytes(s));
}

} // namespace placard
