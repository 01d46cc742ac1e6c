#include "viewer/app/settings.h"

#include "platform/replacefile.h"
#include "platform/system.h"
#include "ui/uicolours.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

Settings settings;
int defaultCharset = 0; // charsetCp437

namespace {

// What each field of the record may hold, in the order of the file; a stored
// value outside it is ignored and the field keeps what it had. A field is
// either one of the record's own or one of its view settings.
struct FieldRule {
    int32_t Settings::*field;
    int32_t ViewSettings::*viewField;
    int32_t low;
    int32_t high;

    int32_t& of(Settings& s) const { return field ? s.*field : s.view.*viewField; }
    int32_t of(const Settings& s) const { return field ? s.*field : s.view.*viewField; }
};

constexpr FieldRule global(int32_t Settings::*field, int32_t low, int32_t high) {
    return {field, nullptr, low, high};
}
constexpr FieldRule view(int32_t ViewSettings::*field, int32_t low, int32_t high) {
    return {nullptr, field, low, high};
}

constexpr int32_t colour = 15;
constexpr FieldRule fieldRules[settingsFieldCount] = {
    global(&Settings::sound, 0, 1),
    global(&Settings::regexpSearch, 0, 1),
    view(&ViewSettings::foregndColor, 0, colour),
    view(&ViewSettings::backgndColor, 0, colour),
    view(&ViewSettings::selectedForegndColor, 0, colour),
    view(&ViewSettings::selectedBackgndColor, 0, colour),
    global(&Settings::statusForegndColor, 0, colour),
    global(&Settings::statusBackgndColor, 0, colour),
    view(&ViewSettings::tabWidth, 1, 20),
    view(&ViewSettings::expandTabs, 0, 1),
    global(&Settings::lastSearchCaseSensitive, 0, 1),
    global(&Settings::keepFilesLoaded, 0, 1),
    view(&ViewSettings::topLineFormat, 0, 2),
    view(&ViewSettings::textWithLayout, 0, 1),
    view(&ViewSettings::boldColor, 0, colour),
    view(&ViewSettings::underlineColor, 0, colour),
    view(&ViewSettings::boldUnderlineColor, 0, colour),
    view(&ViewSettings::highBitFilter, 0, 1),
    global(&Settings::driveBarForegndColor, 0, colour),
    global(&Settings::driveBarBackgndColor, 0, colour),
    global(&Settings::hotKeyForegndColor, 0, colour),
    global(&Settings::hotKeyBackgndColor, 0, colour),
    global(&Settings::fileListForegndColor, 0, colour),
    global(&Settings::fileListBackgndColor, 0, colour),
    global(&Settings::fileCursorForegndColor, 0, colour),
    global(&Settings::fileCursorBackgndColor, 0, colour),
};

} // namespace

void encodeSettings(const Settings& from, unsigned char bytes[settingsFileSize]) {
    for (int i = 0; i < settingsFieldCount; i++) {
        uint32_t v = static_cast<uint32_t>(fieldRules[i].of(from));
        for (int b = 0; b < 4; b++)
            bytes[4 * i + b] = static_cast<unsigned char>(v >> (8 * b));
    }
}

void decodeSettings(const unsigned char* bytes, long size, Settings& into) {
    for (int i = 0; i < settingsFieldCount && 4L * (i + 1) <= size; i++) {
        uint32_t v = 0;
        for (int b = 0; b < 4; b++)
            v |= static_cast<uint32_t>(bytes[4 * i + b]) << (8 * b);
        int32_t value = static_cast<int32_t>(v);
        const FieldRule& rule = fieldRules[i];
        if (value >= rule.low && value <= rule.high)
            rule.of(into) = value;
    }
}

int loadSettings(const char* fileName, Settings& into) {
    std::string bytes;
    if (!sysReadFile(fileName, bytes))
        return 0;
    long size = static_cast<long>(std::min<size_t>(bytes.size(), settingsFileSize));
    decodeSettings(reinterpret_cast<const unsigned char*>(bytes.data()), size, into);
    return 1;
}

namespace {

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

CString settingsFileLocation(const CString& besideProgram) {
    SysLinkStatus there;
    std::string beside = static_cast<const char*>(besideProgram);
    if (sysLinkStatus(beside.c_str(), there) || sysDirectoryWritable(folderOf(beside).c_str()))
        return besideProgram;
    // The user's configuration folder, as the XDG base directories have it:
    // $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
    std::string home;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') {
        home = config;
    } else {
        const char* user = std::getenv("HOME");
        if (!user || user[0] != '/')
            return besideProgram; // nowhere better: the save will say why it fails
        home = std::string(user) + "/.config";
    }
    return CString((home + "/vis/vis.ini").c_str());
}

int saveSettings(const char* fileName, const Settings& from, int* error) {
    unsigned char bytes[settingsFileSize];
    encodeSettings(from, bytes);
    std::string path = fileName ? fileName : "";
    // A link to a settings record (a user's dotfiles) is followed: the record
    // is replaced where it lives and the link stays. A link to anything else
    // is never written through (it might name any file of the user's); it
    // is replaced by the record itself.
    SysLinkStatus link;
    if (sysLinkStatus(path.c_str(), link) && link.isLink && link.targetRegular &&
        link.targetSize == settingsFileSize && !link.target.empty())
        path = link.target;
    int failed = path.empty() ? ENOENT : sysMakeDirectories(folderOf(path).c_str());
    if (!failed)
        failed = sysReplaceFile(path.c_str(), bytes, sizeof bytes);
    if (error)
        *error = failed;
    return failed ? 0 : 1;
}

void bindUiColoursToSettings() {
    uiColours = {
        {&settings.statusForegndColor, &settings.statusBackgndColor},
        {&settings.hotKeyForegndColor, &settings.hotKeyBackgndColor},
        {&settings.view.foregndColor, &settings.view.backgndColor},
        {&settings.view.selectedForegndColor, &settings.view.selectedBackgndColor},
        &settings.sound,
    };
}
