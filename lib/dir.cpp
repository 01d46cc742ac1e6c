#include "dir.h"

#include <cstring>

#include "path.h"
#include "sys/sysclock.h"
#include "sys/sysfs.h"

#include <cctype>
#include <vector>

namespace {

// ASCII only, whatever the locale.
int asciiLower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

int compareNames(const CString& a, const CString& b) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(static_cast<const char*>(a));
    const unsigned char* q = reinterpret_cast<const unsigned char*>(static_cast<const char*>(b));
    for (;; ++p, ++q) {
        int ca = asciiLower(*p), cb = asciiLower(*q);
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

} // namespace

Dirent::Dirent()
    : entrySize(0), fileDate{0, 0, 0}, fileTime{0, 0, 0}, entryMode(0), owner(nullptr),
      cachedDate(nullptr), cachedTime(nullptr), symbolicLink(false) {}

Dirent::Dirent(Directory* owner, const CString& name, _FDATE date, _FTIME time, std::uint64_t size,
               unsigned long mode, bool symbolicLink)
    : entryName(name), entrySize(size), fileDate(date), fileTime(time), entryMode(mode),
      owner(owner), cachedDate(nullptr), cachedTime(nullptr), symbolicLink(symbolicLink) {}

Dirent::Dirent(const Dirent& other)
    : entryName(other.entryName), entrySize(other.entrySize), fileDate(other.fileDate),
      fileTime(other.fileTime), entryMode(other.entryMode), owner(other.owner), cachedDate(nullptr),
      cachedTime(nullptr), symbolicLink(other.symbolicLink) {}

Dirent& Dirent::operator=(const Dirent& other) {
    if (&other == this)
        return *this;
    delete cachedDate;
    delete cachedTime;
    cachedDate = nullptr;
    cachedTime = nullptr;
    entryName = other.entryName;
    entrySize = other.entrySize;
    fileDate = other.fileDate;
    fileTime = other.fileTime;
    entryMode = other.entryMode;
    owner = other.owner;
    symbolicLink = other.symbolicLink;
    return *this;
}

Dirent::~Dirent() {
    delete cachedDate;
    delete cachedTime;
}

CString Dirent::fullName() const {
    if (!owner)
        return nativePathName(entryName);
    const CString& dir = owner->queryPath();
    const char* sep = pathSeparator();
    int sepLength = CString(sep).length();
    bool ends = dir.length() >= sepLength &&
                CString(static_cast<const char*>(dir) + dir.length() - sepLength) == sep;
    return nativePathName(ends ? dir + entryName : dir + sep + entryName);
}

CString Dirent::dirName() const {
    if (!owner)
        return CString();
    return nativePathName(owner->queryPath());
}

const Date& Dirent::date() const {
    if (!cachedDate)
        cachedDate = new Date(static_cast<short>(fileDate.day), static_cast<short>(fileDate.month),
                              static_cast<short>(1980 + fileDate.year));
    return *cachedDate;
}

const Time& Dirent::time() const {
    if (!cachedTime)
        cachedTime = new Time(fileTime.hours, fileTime.minutes,
                              static_cast<unsigned short>(2 * fileTime.twosecs));
    return *cachedTime;
}

int Dirent::operator<(const Dirent& other) const {
    return compareNames(entryName, other.entryName) < 0;
}

int Dirent::operator>(const Dirent& other) const {
    return compareNames(entryName, other.entryName) > 0;
}

int Dirent::operator==(const Dirent& other) const {
    return compareNames(entryName, other.entryName) == 0;
}

void fileDateTime(long clock, _FDATE& date, _FTIME& time) {
    SysLocalTime t;
    if (!sysLocalTime(static_cast<std::time_t>(clock), t))
        t = SysLocalTime{1980, 1, 1, 0, 0, 0};
    if (t.year < 1980)
        t = SysLocalTime{1980, 1, 1, 0, 0, 0};
    else if (t.year > Date::maxYear)
        t = SysLocalTime{Date::maxYear, 12, 31, 23, 59, 59};
    date.day = static_cast<unsigned short>(t.day);
    date.month = static_cast<unsigned short>(t.month);
    date.year = static_cast<unsigned short>(t.year - 1980);
    time.hours = static_cast<unsigned short>(t.hour);
    time.minutes = static_cast<unsigned short>(t.minute);
    // A leap second (60) is kept as 58, the last the word can hold.
    time.twosecs = static_cast<unsigned short>((t.second > 59 ? 59 : t.second) / 2);
}

Directory::Directory(const char* dir) : entries(0, 0, 64) {
    path = os2FullDir(dir ? CString(dir) : queryCurrentDir(0));
}

Directory::~Directory() {}

int Directory::fill(const char* pattern) {
    RegExp expression = FileExp2RegExp(CString(pattern ? pattern : "*"));
    std::vector<SysDirEntry> found;
    std::string dir(static_cast<const char*>(path));
    const char* sep = pathSeparator();
    if (sep[0] != '/')
        for (char& c : dir)
            if (c == sep[0])
                c = '/';
    // A name without wildcards that names an entry exactly is that entry:
    // one status call instead of a listing (the shell hands over thousands
    // of names one by one), and where names differ by case it is the file
    // the user meant. Only a name that no entry has exactly is looked for in
    // the listing, whose match ignores case.
    // So is a name with "[" but no "*" or "?": "file[1].txt" is the file of
    // that name when there is one (as the shell hands it over), else the
    // pattern it spells.
    if (pattern && *pattern && !std::strpbrk(pattern, "*?/") && std::strcmp(pattern, ".") != 0 &&
        std::strcmp(pattern, "..") != 0 && !dir.empty()) {
        std::string full = dir.back() == '/' ? dir + pattern : dir + "/" + pattern;
        SysFileStatus status;
        if (sysFileStatus(full.c_str(), status)) {
            _FDATE date;
            _FTIME time;
            fileDateTime(static_cast<long>(status.modified), date, time);
            entries.SetDynamic(1);
            entries[entries.Size()] = Dirent(this, pattern, date, time, status.size,
                                             status.attributes, status.symbolicLink);
            entries.SetDynamic(0);
            return entries.Size();
        }
    }
    auto matches = [&expression](const char* name) { return expression.match(name) != 0; };
    if (dir.empty() || !sysReadDir(dir.c_str(), found, matches))
        return entries.Size();

    entries.SetDynamic(1);
    _FDATE date;
    _FTIME time;
    if (!found.empty()) {
        // A directory that does not list "." and ".." still gets them, as
        // the root of a drive did. Names such as "-x" sort before ".", so
        // look for them among all the entries, not only the first.
        bool listed[2] = {false, false};
        for (const SysDirEntry& e : found) {
            if (e.name == ".")
                listed[0] = true;
            else if (e.name == "..")
                listed[1] = true;
        }
        fileDateTime(static_cast<long>(found[0].status.modified), date, time);
        const char* special[2] = {".", ".."};
        for (int k = 0; k < 2; ++k)
            if (!listed[k] && expression.match(special[k]))
                entries[entries.Size()] = Dirent(this, special[k], date, time, 0, 0x11);
    }
    for (const SysDirEntry& e : found) {
        if (!expression.match(e.name.c_str()))
            continue;
        fileDateTime(static_cast<long>(e.status.modified), date, time);
        entries[entries.Size()] = Dirent(this, e.name.c_str(), date, time, e.status.size,
                                         e.status.attributes, e.status.symbolicLink);
    }
    entries.SetDynamic(0);
    return entries.Size();
}

int Directory::sort(int (*compare)(const Dirent*, const Dirent*)) {
    return entries.sort(compare);
}
