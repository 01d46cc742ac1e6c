#include "platform/replacefile.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Injection {
    int error = 0;
    int times = 0;
};
Injection injections[static_cast<int>(SysReplaceStep::count)];

// True (errno set) when the test asked this step to fail now.
bool injected(SysReplaceStep step) {
    Injection& i = injections[static_cast<int>(step)];
    if (i.times == 0)
        return false;
    --i.times;
    errno = i.error;
    return true;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A new file of our own beside path, opened for writing. Its name starts
// with a dot and holds the process and a counter, so that two copies of the
// program saving at once never share one; a name left by a crash is
// skipped.
int createTemporary(const std::string& path, mode_t mode, std::string& name) {
    static unsigned counter = 0;
    std::string folder = folderOf(path);
    auto stamp = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + "/." + baseOf(path) + "." + std::to_string(getpid()) + "-" +
               std::to_string(++counter) + "-" + std::to_string(stamp % 100000) + ".tmp";
        if (injected(SysReplaceStep::createTemporary))
            return -1;
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        if (injected(SysReplaceStep::write))
            return false;
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

int sysReplaceFile(const char* path, const void* data, std::size_t size) {
    if (!path || !*path)
        return ENOENT;
    std::string target = path;
    // The old file's permission bits carry over; a new file gets what the
    // umask leaves of 0666, as any file the user makes.
    mode_t mode = 0666;
    bool keepMode = false;
    struct stat old {};
    if (::lstat(path, &old) == 0 && S_ISREG(old.st_mode)) {
        mode = old.st_mode & 07777;
        keepMode = true;
    }
    std::string temporary;
    int fd = createTemporary(target, mode, temporary);
    if (fd < 0)
        return errno;
    int error = 0;
    // open applied the umask; the old file's bits are set as they were.
    if (keepMode && ::fchmod(fd, mode) != 0)
        error = errno;
    if (!error && !writeAll(fd, static_cast<const unsigned char*>(data), size))
        error = errno;
    // Synced before the rename, so that a crash right after it cannot leave
    // an empty file under the old name.
    if (!error && (injected(SysReplaceStep::sync) || ::fsync(fd) != 0))
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && (injected(SysReplaceStep::rename) || ::rename(temporary.c_str(), path) != 0))
        error = errno;
    if (error)
        ::unlink(temporary.c_str());
    return error;
}

int sysMakeDirectories(const char* path) {
    if (!path || !*path)
        return ENOENT;
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    size_t slash = folder.find_last_of('/');
    if (slash != std::string::npos && slash > 0)
        if (int error = sysMakeDirectories(folder.substr(0, slash).c_str()))
            return error;
    if (injected(SysReplaceStep::makeDirectory))
        return errno;
    // Another process may have made it meanwhile.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return errno;
    return 0;
}

int sysDirectoryWritable(const char* path) {
    struct stat st {};
    if (!path || ::stat(path, &st) != 0 || !S_ISDIR(st.st_mode))
        return 0;
    return ::access(path, W_OK | X_OK) == 0 ? 1 : 0;
}

int sysLinkStatus(const char* path, SysLinkStatus& status) {
    status = SysLinkStatus();
    struct stat st {};
    if (!path || ::lstat(path, &st) != 0)
        return 0;
    status.exists = true;
    status.isLink = S_ISLNK(st.st_mode);
    if (status.isLink && ::stat(path, &st) != 0)
        return 1; // a dangling link, or one that loops
    status.targetRegular = S_ISREG(st.st_mode);
    status.targetSize = static_cast<std::int64_t>(st.st_size);
    if (char* full = ::realpath(path, nullptr)) {
        status.target = full;
        std::free(full);
    }
    return 1;
}

void sysInjectReplaceFailure(SysReplaceStep step, int error, int times) {
    injections[static_cast<int>(step)] = Injection{error, times < 0 ? 0 : times};
}

void sysClearReplaceFailures() {
    for (Injection& i : injections)
        i = Injection{};
}
