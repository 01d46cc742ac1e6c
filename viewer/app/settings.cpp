#include "viewer/app/settings.h"

#include "platform/replacefile.h"
#include "platform/system.h"
#include "ui/uicolours.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

Settings settings;
int globalDisplayMode = 0;
int globalWordBreak = 0;
int defaultCharset = 0; // charsetCp437

namespace {

// What each field of the record may hold; a stored value outside it is
// ignored and the field keeps what it had.
struct FieldRule {
    int32_t Settings::*field;
    int32_t low;
    int32_t high;
};

constexpr int32_t colour = 15;
constexpr FieldRule fieldRules[settingsFieldCount] = {
    {&Settings::sound, 0, 1},
    {&Settings::regexpSearch, 0, 1},
    {&Settings::foregndColor, 0, colour},
    {&Settings::backgndColor, 0, colour},
    {&Settings::selectedForegndColor, 0, colour},
    {&Settings::selectedBackgndColor, 0, colour},
    {&Settings::statusForegndColor, 0, colour},
    {&Settings::statusBackgndColor, 0, colour},
    {&Settings::tabWidth, 1, 20},
    {&Settings::expandTabs, 0, 1},
    {&Settings::lastSearchCaseSensitive, 0, 1},
    {&Settings::keepFilesLoaded, 0, 1},
    {&Settings::topLineFormat, 0, 2},
    {&Settings::textWithLayout, 0, 1},
    {&Settings::boldColor, 0, colour},
    {&Settings::underlineColor, 0, colour},
    {&Settings::boldUnderlineColor, 0, colour},
    {&Settings::highBitFilter, 0, 1},
    {&Settings::driveBarForegndColor, 0, colour},
    {&Settings::driveBarBackgndColor, 0, colour},
    {&Settings::hotKeyForegndColor, 0, colour},
    {&Settings::hotKeyBackgndColor, 0, colour},
    {&Settings::fileListForegndColor, 0, colour},
    {&Settings::fileListBackgndColor, 0, colour},
    {&Settings::fileCursorForegndColor, 0, colour},
    {&Settings::fileCursorBackgndColor, 0, colour},
};

} // namespace

void encodeSettings(const Settings& from, unsigned char bytes[settingsFileSize]) {
    for (int i = 0; i < settingsFieldCount; i++) {
        uint32_t v = static_cast<uint32_t>(from.*fieldRules[i].field);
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
            into.*rule.field = value;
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
        {&settings.foregndColor, &settings.backgndColor},
        {&settings.selectedForegndColor, &settings.selectedBackgndColor},
        &settings.sound,
    };
}
