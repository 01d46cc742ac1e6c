/*
 * Wraps the system calls the programs need: examining, opening, reading and writing files, running
 * shell commands, and reading pipes or redirected input. Commands share execShell in the child and
 * waitFor in the parent, which turns the wait status into one number. sysOpenPipe records its
 * stream and process in a list guarded by a mutex, so that stream must be closed with sysClosePipe
 * or sysEndPipe, which find the process there. Reads made directly on a descriptor start again
 * when a signal interrupts them.
 */
#include "platform/system.h"

#include "console/console.h"
#include "lib/sys/longpath.h"
#include "lib/sys/statusof.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstring>
#include <locale.h>

#include <fcntl.h>
#include <langinfo.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Blocks until this one child has ended and reaps it. A signal that arrives meanwhile (EINTR) only
// restarts the wait; any other failure, such as a child already reaped, gives -1.
int waitFor(pid_t pid) {
    int st = 0;
    for (;;) {
        pid_t r = waitpid(pid, &st, 0);
        if (r == pid)
            return sysExitStatus(st);
        if (r < 0 && errno != EINTR)
            return -1;
    }
}

// Replaces the process with the shell and so runs only in a forked child. Without an environment
// the command inherits the current one.
[[noreturn]] void execShell(const char* commandLine, char* const* environment = nullptr) {
    if (environment) {
        char sh[] = "sh", dashC[] = "-c";
        char* const argv[] = {sh, dashC, const_cast<char*>(commandLine), nullptr};
        execve("/bin/sh", argv, environment);
    } else {
        execl("/bin/sh", "sh", "-c", commandLine, static_cast<char*>(nullptr));
    }
    // Reached only when exec failed. _exit leaves the exit handlers and the stdio buffers copied
    // from the parent alone; exit would run and write them a second time. 127 is also what a shell
    // returns for a command it cannot find.
    _exit(127);
}

// The environment of a filter: ours, with COLUMNS and LINES the size of the
// screen. A filter writes into a pipe and has no terminal to ask, so a
// program that lays out its output (man) learns the width from them. Made
// before the fork: the child of a threaded process may not allocate.
struct FilterEnvironment {
    std::vector<std::string> texts;
    // Points into texts, so it is filled only once texts is complete: a later push_back could move
    // the strings and leave these pointers dangling. The object must outlive the exec call that
    // uses it.
    std::vector<char*> pointers;

    FilterEnvironment() {
        ConsoleInfo screen{};
        conQueryInfo(screen);
        bool sized = conIsTerminal() && screen.rows > 0 && screen.cols > 0;
        for (char** e = environ; e && *e; ++e) {
            // Inherited sizes are dropped only when new ones replace them, so that neither name
            // appears twice. Without a known screen size the inherited values pass through.
            bool size = std::strncmp(*e, "COLUMNS=", 8) == 0 || std::strncmp(*e, "LINES=", 6) == 0;
            if (!(sized && size))
                texts.push_back(*e);
        }
        if (sized) {
            texts.push_back("COLUMNS=" + std::to_string(screen.cols));
            texts.push_back("LINES=" + std::to_string(screen.rows));
        }
        for (std::string& t : texts)
            pointers.push_back(t.data());
        pointers.push_back(nullptr);
    }
};

// The commands behind the streams of sysOpenPipe.
struct PipeChild {
    FILE* stream;
    pid_t pid;
};
std::mutex pipesLock;
// Guarded by pipesLock. An entry stays from sysOpenPipe until the stream is closed, and holds the
// only record of which process to wait for.
std::vector<PipeChild> pipes;

} // namespace

std::string sysExecutablePath() {
    std::vector<char> buf(PATH_MAX);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0)
            return std::string();
        // readlink cuts a long path silently and adds no terminating zero. A result that fills the
        // buffer may therefore be cut: 4096 bytes in a buffer of 4096 lead to another try with
        // 8192.
        if (size_t(n) < buf.size())
            return std::string(buf.data(), size_t(n));
        buf.resize(buf.size() * 2);
    }
}

int sysIsTerminal(int fd) {
    return isatty(fd) ? 1 : 0;
}

int sysStat(const char* path, SysFileStatus& status) {
    // Reset before anything can fail, so that a caller does not see values of an earlier call.
    status = SysFileStatus();
    struct stat st {};
    if (!path)
        return 0;
    SysPathAt at(path);
    if (fstatat(at.dir(), at.name(), &st, 0) != 0)
        return 0;
    status = sysStatusOf(st, false);
    return 1;
}

int sysIsSpecialFile(const char* path) {
    struct stat st {};
    if (!path)
        return 0;
    SysPathAt at(path);
    // A loop of links cannot be followed to a file, yet the name exists, so it counts as special.
    // Other failures, a missing name among them, give 0.
    if (fstatat(at.dir(), at.name(), &st, 0) != 0)
        return errno == ELOOP ? 1 : 0;
    return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode) ? 0 : 1;
}

int sysIsExecutableFile(const char* path) {
    struct stat st {};
    if (!path || stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    // One execute bit of the three is enough; whether this user is the one it applies to is not
    // asked.
    return (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0 ? 1 : 0;
}

std::string sysFindOnPath(const std::string& name) {
    const char* variable = std::getenv("PATH");
    std::string path = variable ? variable : "";
    size_t start = 0;
    // For "/bin:/usr/bin" (13 characters) the entries end at 4 and 13. The start then becomes 14,
    // past the size, which ends the loop even though the last entry has no colon after it.
    while (start <= path.size()) {
        size_t stop = path.find(':', start);
        if (stop == std::string::npos)
            stop = path.size();
        std::string dir = path.substr(start, stop - start);
        // Only absolute directories: an empty or relative entry names the
        // current directory, whatever folder that happens to be.
        if (!dir.empty() && dir[0] == '/') {
            std::string candidate = dir + (dir.back() == '/' ? "" : "/") + name;
            if (sysIsExecutableFile(candidate.c_str()))
                return candidate;
        }
        start = stop + 1;
    }
    return std::string();
}

void SysFileCloser::operator()(std::FILE* file) const {
    std::fclose(file);
}

SysFile sysOpenForReading(const char* path) {
    if (!path) {
        errno = ENOENT;
        return nullptr;
    }
    // Opened without waiting, so that a FIFO (which would wait for a writer)
    // can be told apart and refused; a device such as /dev/zero would never
    // end. The flag goes again before anything is read.
    SysPathAt at(path);
    int fd = openat(at.dir(), at.name(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    // The open descriptor is examined, not the path, so the file checked is the one that will be
    // read even if the name is changed meanwhile.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // Worked out before close, which may change errno itself. When fstat fails, st is still
        // zeroed and the error is EINVAL.
        const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        close(fd);
        errno = error;
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "rb");
    if (!file)
        close(fd);
    return SysFile(file);
}

int sysReadFile(const char* path, std::string& contents) {
    contents.clear();
    SysFile file = sysOpenForReading(path);
    if (!file)
        return 0;
    char block[4096];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file.get())) > 0)
        contents.append(block, got);
    // fread returns 0 both at the end and on an error; only ferror tells them apart. A partly read
    // file is not handed out.
    if (std::ferror(file.get())) {
        contents.clear();
        return 0;
    }
    return 1;
}

int sysWriteFile(const char* path, const void* bytes, std::size_t size) {
    std::FILE* file = path ? std::fopen(path, "wb") : nullptr;
    if (!file)
        return 0;
    bool written = std::fwrite(bytes, 1, size, file) == size;
    // Closed in a statement of its own, so that the stream is released even when the write fell
    // short.
    bool closed = std::fclose(file) == 0;
    return written && closed ? 1 : 0;
}

int sysExitStatus(int waitStatus) {
    // A command that ends with exit 3 gives 3; one ended by SIGTERM (15) gives 143.
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus))
        return 128 + WTERMSIG(waitStatus);
    return -1;
}

int sysRunCommand(const char* commandLine) {
    if (!commandLine)
        return -1;
    // As system() does: the terminal's interrupt keys belong to the command.
    struct sigaction ignore {
    }, oldInt{}, oldQuit{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // Set before the fork, so that there is no moment at which the command already runs and an
    // interrupt key still ends this program.
    sigaction(SIGINT, &ignore, &oldInt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
    // Pending output goes out first, so that it appears before the command's own.
    std::fflush(nullptr);
    bool terminal = conIsTerminal();
    if (terminal)
        conSuspend();
    pid_t pid = fork();
    if (pid == 0) {
        // Ignored signals stay ignored across exec. Without this reset the command could not be
        // interrupted from the keyboard.
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        sigaction(SIGINT, &dfl, nullptr);
        sigaction(SIGQUIT, &dfl, nullptr);
        execShell(commandLine);
    }
    // A failed fork gives -1 but does not return here: the terminal and both signal actions must
    // still be restored below.
    int status = pid < 0 ? -1 : waitFor(pid);
    if (terminal)
        conResume();
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    return status;
}

FILE* sysOpenPipe(const char* commandLine) {
    if (!commandLine)
        return nullptr;
    int p[2];
    // Close-on-exec keeps both ends out of other commands started meanwhile. A stray copy of the
    // writing end would hold back the end of the input.
    if (pipe2(p, O_CLOEXEC) != 0)
        return nullptr;
    FilterEnvironment environment;
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        close(p[0]);
        close(p[1]);
        return nullptr;
    }
    if (pid == 0) {
        // The writing end is already descriptor 1 when the program runs with standard output
        // closed. dup2 onto itself would change nothing, so the close-on-exec flag is cleared by
        // hand.
        if (p[1] != 1) {
            dup2(p[1], 1); // dup2 clears close-on-exec on the copy
        } else {
            fcntl(1, F_SETFD, 0);
        }
        execShell(commandLine, environment.pointers.data());
    }
    // The parent's copy must go, or reading would not come to an end after the command has
    // finished.
    close(p[1]);
    FILE* stream = fdopen(p[0], "rb");
    if (!stream) {
        close(p[0]);
        waitFor(pid);
        return nullptr;
    }
    std::lock_guard<std::mutex> hold(pipesLock);
    pipes.push_back({stream, pid});
    return stream;
}

namespace {

// Takes the entry out under the lock but waits without it, so that a slow command does not hold up
// other threads' pipes. The entry goes before fclose, after which a new stream could get the same
// address.
int closePipe(FILE* stream, bool end) {
    pid_t pid = -1;
    {
        std::lock_guard<std::mutex> hold(pipesLock);
        for (size_t i = 0; i < pipes.size(); ++i)
            if (pipes[i].stream == stream) {
                pid = pipes[i].pid;
                pipes.erase(pipes.begin() + long(i));
                break;
            }
    }
    if (pid < 0)
        return -1;
    // Closed before the wait: a command blocked on a full pipe would otherwise stay blocked, and
    // the wait with it. Its next write fails instead.
    std::fclose(stream);
    if (end)
        kill(pid, SIGTERM);
    return waitFor(pid);
}

} // namespace

int sysClosePipe(FILE* stream) {
    return closePipe(stream, false);
}

int sysEndPipe(FILE* stream) {
    return closePipe(stream, true);
}

int sysReadAll(int fd, std::vector<char>& buffer) {
    // Bytes up to used are content, the rest is room to read into; the final resize trims it. From
    // an empty buffer that keeps filling, the size goes 65536, 131072, 262144.
    size_t used = buffer.size();
    for (;;) {
        // Room doubles as it fills, so a large input costs few copies.
        if (buffer.size() - used < 65536)
            buffer.resize(std::max(used + 65536, 2 * buffer.size()));
        ssize_t n = read(fd, buffer.data() + used, buffer.size() - used);
        if (n > 0) {
            used += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        buffer.resize(used);
        return n == 0 ? 1 : 0;
    }
}

std::int64_t sysReadSome(std::FILE* stream, char* into, std::int64_t length, int timeoutMs,
                         int& error) {
    const int fd = fileno(stream);
    pollfd wanted{fd, POLLIN, 0};
    for (;;) {
        const int ready = poll(&wanted, 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            return -2;
        break; // readable, at its end, or an error the read reports
    }
    for (;;) {
        const ssize_t n = read(fd, into, static_cast<size_t>(length));
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        // On a non-blocking descriptor the read may still find nothing after poll; that counts as
        // nothing having come.
        if (errno == EAGAIN)
            return -2;
        error = errno;
        return -1;
    }
}

std::int64_t sysReadAt(std::FILE* file, std::int64_t offset, char* into, std::int64_t length,
                       int& error) {
    int fd = fileno(file);
    std::int64_t got = 0;
    // Short reads are continued until length is reached or the file ends. An error discards the
    // count, even after some bytes were read.
    while (got < length) {
        // One call reads at most about 2 GiB.
        size_t ask = static_cast<size_t>(std::min<std::int64_t>(length - got, 1 << 30));
        ssize_t n = pread(fd, into + got, ask, static_cast<off_t>(offset + got));
        if (n > 0) {
            got += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            return -1;
        }
        break; // end of the file
    }
    return got;
}

int sysReopenStdinOnTerminal() {
    // freopen closes stdin when it fails: make sure first that it cannot.
    int fd = open("/dev/tty", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    close(fd);
    return std::freopen("/dev/tty", "rb", stdin) ? 1 : 0;
}

int sysLocaleIsUtf8() {
    locale_t user = newlocale(LC_CTYPE_MASK, "", locale_t(0));
    if (user == locale_t(0))
        return 0;
    const char* codeset = nl_langinfo_l(CODESET, user);
    // Compared before freelocale, since the codeset string may belong to the locale object.
    int utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
    freelocale(user);
    return utf8;
}

int sysTakeStandardInput() {
    // Takes the lowest free descriptor from 3 up, so the copy cannot land on one of the three
    // standard descriptors.
    return fcntl(0, F_DUPFD_CLOEXEC, 3);
}

std::int64_t sysReadAvailable(int fd, char* into, std::int64_t length, int& error) {
    pollfd p{fd, POLLIN, 0};
    int ready;
    while ((ready = poll(&p, 1, 0)) < 0 && errno == EINTR) {
    }
    if (ready < 0) {
        error = errno;
        return -1;
    }
    if (ready == 0)
        return 0;
    // POLLHUP without POLLIN: the writer has gone and nothing is left, which
    // the read below sees as the end.
    size_t ask = static_cast<size_t>(std::min<std::int64_t>(length, 1 << 30));
    for (;;) {
        ssize_t n = read(fd, into, ask);
        if (n > 0)
            return n;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return 0;
        error = n < 0 ? errno : 0;
        return -1;
    }
}

void sysCloseDescriptor(int fd) {
    // A negative value is accepted, so the result of a failed sysTakeStandardInput can be passed
    // on unchecked.
    if (fd >= 0)
        close(fd);
}

void sysEndProgramNow(int status) {
    // _exit does not flush stdio, so it is done here.
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // The leak check a normal end would run under the address sanitizer.
    __lsan_do_leak_check();
#endif
    _exit(status);
}

std::int64_t sysOpenFileSize(std::FILE* file) {
    struct stat st {};
    if (!file || fstat(fileno(file), &st) != 0)
        return -1;
    return static_cast<std::int64_t>(st.st_size);
}

SysFileId sysFileIdOf(std::FILE* file) {
    struct stat st {};
    if (!file || fstat(fileno(file), &st) != 0)
        return {};
    // Both numbers are needed, since an inode number is unique only within its device.
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}
