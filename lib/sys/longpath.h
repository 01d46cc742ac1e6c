// Paths of any length. The kernel takes at most PATH_MAX bytes of a path in
// one call, but a file deep in a tree may have a longer absolute name while
// it is still reachable (by a relative name, say). Such a path is walked
// through directory handles: each part shorter than PATH_MAX is opened
// relative to the one before, and the last part is handed to the *at call.
//
// Header-only, for the library's file-system calls and for the programs'
// own (platform/), which cannot reach the library's hidden calls through the
// shared library.
#pragma once

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

// A directory handle and the rest of the path relative to it, for openat,
// fstatat and the like. The handle is AT_FDCWD for a path short enough to
// be taken whole; otherwise it is open and closed by the destructor.
class SysPathAt {
public:
    explicit SysPathAt(const char* path) {
        const size_t length = std::strlen(path);
        if (length < PATH_MAX) {
            rest = path;
            return;
        }
        const char* p = path;
        if (*p == '/') {
            fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
            while (*p == '/')
                ++p;
        } else {
            fd = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
        while (fd >= 0 && std::strlen(p) >= PATH_MAX) {
            // The longest leading part that the kernel takes and that ends
            // at a separator.
            const char* cut = nullptr;
            for (const char* q = p; q < p + PATH_MAX - 1 && *q; ++q)
                if (*q == '/')
                    cut = q;
            if (!cut) { // one name longer than any path: it cannot exist
                ::close(fd);
                fd = -1;
                errno = ENAMETOOLONG;
                break;
            }
            const std::string part(p, static_cast<size_t>(cut - p));
            const int next = ::openat(fd, part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            const int error = errno;
            ::close(fd);
            fd = next;
            errno = error;
            p = cut;
            while (*p == '/')
                ++p;
        }
        rest = fd >= 0 ? p : "";
        if (fd < 0)
            fd = badFd; // every *at call on it fails (EBADF)
    }
    ~SysPathAt() {
        if (fd >= 0)
            ::close(fd);
    }
    SysPathAt(const SysPathAt&) = delete;
    SysPathAt& operator=(const SysPathAt&) = delete;

    int dir() const { return fd; }
    const char* name() const { return *rest ? rest : "."; }

private:
    static constexpr int badFd = -2; // neither a handle nor AT_FDCWD
    int fd = AT_FDCWD;
    const char* rest = "";
};
