#include "console/termsignals.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

std::atomic<int> resized{0};
static_assert(std::atomic<int>::is_always_lock_free, "safe in a signal handler");
std::atomic<bool> resizeNotice{false};

namespace {

int resizePipe[2] = {-1, -1};
volatile sig_atomic_t restoreOnSignal = 0;
volatile sig_atomic_t signalFd = -1;
// The bytes that take the terminal out of the viewer's modes (leave the
// alternate screen, show the cursor, plain attributes, keypad off), made
// when the terminal is opened so that a signal handler only writes them.
char restoreBytes[256];
volatile sig_atomic_t restoreLength = 0;
struct termios signalModes;

// The signals that end the process: sent by others, and those of a fault
// (a crash must not leave the user's terminal raw either).
const int fatalSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                            SIGBUS,  SIGFPE, SIGILL, SIGABRT};
constexpr int fatalSignalCount = int(sizeof fatalSignals / sizeof fatalSignals[0]);
struct sigaction previousActions[fatalSignalCount];
struct sigaction previousWinch;
bool handlersInstalled = false;

void onFatalSignal(int sig) {
    if (restoreOnSignal && signalFd >= 0) {
        ssize_t ignored = write(signalFd, restoreBytes, size_t(restoreLength));
        (void)ignored;
        tcsetattr(signalFd, TCSANOW, &signalModes);
    }
    // The signal goes on to what was there before (the default action, or
    // a sanitizer's report of a fault) once this handler returns.
    for (int i = 0; i < fatalSignalCount; ++i)
        if (fatalSignals[i] == sig)
            sigaction(sig, &previousActions[i], nullptr);
    raise(sig);
}

void onResize(int) {
    int saved = errno;
    resized = 1;
    resizeNotice = true;
    if (resizePipe[1] >= 0) {
        ssize_t ignored = write(resizePipe[1], "r", 1);
        (void)ignored;
    }
    errno = saved;
}

} // namespace

bool terminalSizeOf(int fd, int& rows, int& cols) {
    struct winsize ws {};
    if (ioctl(fd, TIOCGWINSZ, &ws) != 0)
        return false;
    rows = ws.ws_row;
    cols = ws.ws_col;
    if (rows <= 0 || cols <= 0) {
        // A terminal that reports no size (a serial line): the classic one.
        rows = 24;
        cols = 80;
    }
    return true;
}

void installSignalHandlers() {
    if (handlersInstalled)
        return;
    for (int i = 0; i < fatalSignalCount; ++i) {
        struct sigaction old {};
        sigaction(fatalSignals[i], nullptr, &old);
        previousActions[i] = old;
        // A signal the caller chose to ignore (nohup) stays ignored.
        if (old.sa_handler == SIG_IGN)
            continue;
        struct sigaction sa {};
        sa.sa_handler = onFatalSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND;
        sigaction(fatalSignals[i], &sa, nullptr);
    }
    if (resizePipe[0] < 0 && pipe2(resizePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        resizePipe[0] = resizePipe[1] = -1;
    struct sigaction sa {};
    sa.sa_handler = onResize;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &sa, &previousWinch);
    handlersInstalled = true;
}

void removeSignalHandlers() {
    if (!handlersInstalled)
        return;
    for (int i = 0; i < fatalSignalCount; ++i)
        sigaction(fatalSignals[i], &previousActions[i], nullptr);
    sigaction(SIGWINCH, &previousWinch, nullptr);
    handlersInstalled = false;
}

int resizeWakeFd() {
    return resizePipe[0];
}

void drainResizePipe() {
    char bytes[64];
    while (resizePipe[0] >= 0 && read(resizePipe[0], bytes, sizeof bytes) > 0) {
    }
}

void setSignalRestore(int fd, const std::string& bytes, const struct termios& modes) {
    size_t n = bytes.size() < sizeof restoreBytes ? bytes.size() : sizeof restoreBytes - 1;
    std::memcpy(restoreBytes, bytes.data(), n);
    restoreLength = sig_atomic_t(n);
    signalModes = modes;
    signalFd = fd;
}

void armSignalRestore(bool on) {
    restoreOnSignal = on ? 1 : 0;
}

int signalTerminalFd() {
    return signalFd;
}

void forgetSignalTerminal() {
    signalFd = -1;
}
