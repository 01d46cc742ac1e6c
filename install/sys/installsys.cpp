#include "install/sys/installsys.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

int sysMakeDirectory(const std::string& path) {
    return mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
}

int sysIsDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

namespace {

// Writes the whole buffer, resuming after interruptions and short writes.
bool writeAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        ssize_t n = write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// Copies the open source into the open target; false with errno set.
bool copyContents(int from, int to) {
    std::vector<char> buffer(1 << 16);
    for (;;) {
        ssize_t n = read(from, buffer.data(), buffer.size());
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (!writeAll(to, buffer.data(), static_cast<size_t>(n)))
            return false;
    }
}

// The folder part of a path, with its last separator ("" for a bare name).
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

int sysCopyFile(const std::string& source, const std::string& destination, int& error) {
    error = 0;
    int from = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) {
        error = errno;
        return 0;
    }
    struct stat st;
    if (fstat(from, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    if (error != 0) {
        close(from);
        return 0;
    }
    // A hidden name of our own beside the destination: rename only replaces
    // within one file system, and a half-written file never takes the
    // destination's name.
    size_t slash = destination.rfind('/');
    std::string base = slash == std::string::npos ? destination : destination.substr(slash + 1);
    std::string temporary = folderOf(destination) + "." + base + ".install-XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    int to = mkostemp(name.data(), O_CLOEXEC);
    if (to < 0) {
        error = errno;
        close(from);
        return 0;
    }
    bool ok = copyContents(from, to) && fchmod(to, st.st_mode & 07777) == 0;
    if (ok) {
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        ok = futimens(to, times) == 0;
    }
    // Data not on the disk yet could still be lost after the rename has
    // replaced the earlier file.
    ok = ok && fsync(to) == 0;
    if (!ok)
        error = errno;
    if (close(to) != 0 && ok) {
        error = errno;
        ok = false;
    }
    close(from);
    if (ok && rename(name.data(), destination.c_str()) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok)
        unlink(name.data());
    return ok ? 1 : 0;
}

std::string sysGetEnv(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

int sysSetEnv(const char* name, const std::string& value) {
    return setenv(name, value.c_str(), 1) == 0 ? 1 : 0;
}

std::string sysHomeDirectory() {
    std::string home = sysGetEnv("HOME");
    if (!home.empty())
        return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir)
        return found->pw_dir;
    return "";
}

std::string sysErrorText(int error) {
    return std::strerror(error);
}
