#include "console/terminfo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

// Where this ncurses was built to look (its configuration program says, at
// configure time); empty when that was not known.
#ifndef VIS_TERMINFO_DIRS
#define VIS_TERMINFO_DIRS ""
#endif
#ifndef VIS_TERMINFO
#define VIS_TERMINFO ""
#endif

namespace {

// A compiled entry begins with one of two magic numbers (short and long
// numbers), stored little-endian.
bool looksLikeEntry(const std::string& path) {
    // Never blocks on a pipe that has taken an entry's name.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned char magic[2];
    bool entry = ::read(fd, magic, sizeof magic) == 2 &&
                 ((magic[0] == 0x1A && magic[1] == 0x01) || (magic[0] == 0x1E && magic[1] == 0x02));
    ::close(fd);
    return entry;
}

bool entryIn(const std::string& directory, const char* name) {
    if (directory.empty())
        return false;
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(name[0]));
    return looksLikeEntry(directory + '/' + name[0] + '/' + name) ||
           looksLikeEntry(directory + '/' + hex + '/' + name);
}

bool entryInList(const char* list, const char* name) {
    for (const char* from = list;;) {
        const char* colon = std::strchr(from, ':');
        std::string directory(from, colon ? size_t(colon - from) : std::strlen(from));
        if (entryIn(directory.empty() ? std::string(VIS_TERMINFO) : directory, name))
            return true;
        if (!colon)
            return false;
        from = colon + 1;
    }
}

} // namespace

bool terminfoEntryFound(const char* name) {
    size_t length = name ? std::strlen(name) : 0;
    if (length == 0 || length > 255 || std::strcmp(name, ".") == 0 ||
        std::strcmp(name, "..") == 0 || std::strpbrk(name, "/:"))
        return false;
    if (getuid() == geteuid() && getgid() == getegid()) {
        const char* terminfo = std::getenv("TERMINFO");
        if (terminfo && *terminfo && entryIn(terminfo, name))
            return true;
        const char* home = std::getenv("HOME");
        if (home && entryIn(std::string(home) + "/.terminfo", name))
            return true;
        const char* dirs = std::getenv("TERMINFO_DIRS");
        if (dirs && *dirs && entryInList(dirs, name))
            return true;
    }
    if (*VIS_TERMINFO_DIRS)
        return entryInList(VIS_TERMINFO_DIRS, name);
    return entryIn(VIS_TERMINFO, name);
}
