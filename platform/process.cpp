#include "platform/process.h"

#include "platform/system.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The signal dispositions of the caller while a program runs in the
// foreground, and what they were before.
class ForegroundSignals {
public:
    ForegroundSignals() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGINT, &ignore, &oldInt);
        sigaction(SIGQUIT, &ignore, &oldQuit);
        // The terminal library's own stop handler would take the screen back
        // when the job is continued, over the program that still runs: the
        // caller simply stops and goes on with it.
        struct sigaction stop {};
        stop.sa_handler = SIG_DFL;
        sigemptyset(&stop.sa_mask);
        sigaction(SIGTSTP, &stop, &oldTstp);
    }
    ~ForegroundSignals() {
        sigaction(SIGINT, &oldInt, nullptr);
        sigaction(SIGQUIT, &oldQuit, nullptr);
        sigaction(SIGTSTP, &oldTstp, nullptr);
    }
    ForegroundSignals(const ForegroundSignals&) = delete;
    ForegroundSignals& operator=(const ForegroundSignals&) = delete;

    // In the child: a handler of ours becomes the default (exec would do so
    // too, but a signal could come before it), an ignored signal stays
    // ignored. Only async-signal-safe calls.
    void resetInChild() const {
        struct sigaction dfl {
        }, ign{};
        dfl.sa_handler = SIG_DFL;
        ign.sa_handler = SIG_IGN;
        sigemptyset(&dfl.sa_mask);
        sigemptyset(&ign.sa_mask);
        sigaction(SIGINT, oldInt.sa_handler == SIG_IGN ? &ign : &dfl, nullptr);
        sigaction(SIGQUIT, oldQuit.sa_handler == SIG_IGN ? &ign : &dfl, nullptr);
        sigaction(SIGTSTP, oldTstp.sa_handler == SIG_IGN ? &ign : &dfl, nullptr);
        sigaction(SIGWINCH, &dfl, nullptr);
        sigaction(SIGPIPE, &dfl, nullptr);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
    }

private:
    struct sigaction oldInt {
    }, oldQuit{}, oldTstp{};
};

// Waits for the child to end. A child that stopped is sent on: either the
// whole job was stopped and has just been continued (then this changes
// nothing), or the child was stopped alone, and no one else would continue
// it while we wait.
int waitForChild(pid_t pid) {
    for (;;) {
        int st = 0;
        pid_t r = waitpid(pid, &st, WUNTRACED);
        if (r == pid && WIFSTOPPED(st)) {
            kill(pid, SIGCONT);
            continue;
        }
        if (r == pid)
            return sysExitStatus(st);
        if (r < 0 && errno != EINTR)
            return -1;
    }
}

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

} // namespace

std::string shellWord(const std::string& text) {
    std::string word = "'";
    for (char c : text)
        if (c == '\'')
            word += "'\\''";
        else
            word += c;
    return word + "'";
}

std::string sysFindProgram(const std::string& name, int& error) {
    error = ENOENT;
    if (name.empty())
        return "";
    if (name.find('/') == std::string::npos) {
        std::string found = sysFindOnPath(name);
        if (!found.empty())
            error = 0;
        return found;
    }
    if (sysIsExecutableFile(name.c_str())) {
        error = 0;
        return name;
    }
    struct stat st {};
    if (stat(name.c_str(), &st) == 0)
        error = EACCES;
    return "";
}

int sysRunForeground(const std::vector<std::string>& argv, int& error) {
    error = 0;
    if (argv.empty()) {
        error = ENOENT;
        return -1;
    }
    std::string program = sysFindProgram(argv[0], error);
    if (program.empty())
        return -1;
    // Everything the child needs is made before the fork: between fork and
    // exec a threaded process may only make async-signal-safe calls.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    // The child reports a failed exec through this pipe; a successful exec
    // closes it unwritten.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        error = errno;
        if (tty >= 0)
            close(tty);
        return -1;
    }

    ForegroundSignals signals;
    pid_t pid = fork();
    if (pid == 0) {
        signals.resetInChild();
        if (tty >= 0)
            for (int fd = 0; fd <= 2; ++fd)
                if (!isatty(fd))
                    dup2(tty, fd);
        execv(program.c_str(), args.data());
        int e = errno;
        ssize_t ignored = write(report[1], &e, sizeof e);
        (void)ignored;
        _exit(127);
    }
    if (tty >= 0)
        close(tty);
    close(report[1]);
    if (pid < 0) {
        error = errno;
        close(report[0]);
        return -1;
    }
    int execError = 0;
    ssize_t n;
    do
        n = read(report[0], &execError, sizeof execError);
    while (n < 0 && errno == EINTR);
    close(report[0]);
    int status = waitForChild(pid);
    if (n == static_cast<ssize_t>(sizeof execError)) {
        error = execError;
        return -1;
    }
    return status;
}

int sysWriteTerminal(const std::string& text) {
    int fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    bool written = writeAll(fd, text);
    close(fd);
    return written ? 1 : 0;
}

int sysAwaitEnter(const std::string& prompt) {
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    ForegroundSignals signals;
    if (writeAll(fd, prompt))
        for (;;) {
            char c = 0;
            ssize_t n = read(fd, &c, 1);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0 || c == '\n' || c == '\r')
                break;
        }
    close(fd);
    return 1;
}
