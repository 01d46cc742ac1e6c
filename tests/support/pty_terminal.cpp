#include "pty_terminal.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

namespace {

using Clock = std::chrono::steady_clock;

// The terminal's ANSI colour order back to CGA numbers (the map is its own
// inverse: blue and red, cyan and brown swap places).
int cgaFromAnsi(int ansi) {
    static const int dark[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return dark[ansi & 7] + (ansi & 8);
}

// The nearest of the 16 CGA colours to an RGB colour (for 256-colour and
// direct colours, which the console never sends but a program might).
int cgaFromRgb(int r, int g, int b) {
    static const int palette[16][3] = {
        {0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
        {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
        {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
        {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
    int best = 0;
    long bestDist = -1;
    for (int i = 0; i < 16; ++i) {
        long dr = r - palette[i][0], dg = g - palette[i][1], db = b - palette[i][2];
        long d = dr * dr + dg * dg + db * db;
        if (bestDist < 0 || d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

void appendUtf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += char(u);
    } else if (u < 0x800) {
        out += char(0xC0 | (u >> 6));
        out += char(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += char(0xE0 | (u >> 12));
        out += char(0x80 | ((u >> 6) & 0x3F));
        out += char(0x80 | (u & 0x3F));
    } else {
        out += char(0xF0 | (u >> 18));
        out += char(0x80 | ((u >> 12) & 0x3F));
        out += char(0x80 | ((u >> 6) & 0x3F));
        out += char(0x80 | (u & 0x3F));
    }
}

// xterm's modifier parameter for a key name prefix: 2 Shift, 3 Alt, 5 Ctrl.
std::string modified(const std::string& base, int mod) {
    // base is a CSI sequence "\x1b[" params final; SS3 keys become CSI 1;m.
    if (mod == 1)
        return base;
    if (base.size() == 3 && base[1] == 'O')
        return std::string("\x1b[1;") + char('0' + mod) + base[2];
    char final = base.back();
    std::string params = base.substr(2, base.size() - 3);
    if (params.empty())
        params = "1";
    return "\x1b[" + params + ";" + char('0' + mod) + final;
}

std::string plainKey(const std::string& name) {
    static const std::map<std::string, std::string> table = {
        {"Up", "\x1b[A"},    {"Down", "\x1b[B"},  {"Right", "\x1b[C"}, {"Left", "\x1b[D"},
        {"Home", "\x1b[H"},  {"End", "\x1b[F"},   {"PgUp", "\x1b[5~"}, {"PgDn", "\x1b[6~"},
        {"Ins", "\x1b[2~"},  {"Del", "\x1b[3~"},  {"F1", "\x1bOP"},    {"F2", "\x1bOQ"},
        {"F3", "\x1bOR"},    {"F4", "\x1bOS"},    {"F5", "\x1b[15~"},  {"F6", "\x1b[17~"},
        {"F7", "\x1b[18~"},  {"F8", "\x1b[19~"},  {"F9", "\x1b[20~"},  {"F10", "\x1b[21~"},
        {"F11", "\x1b[23~"}, {"F12", "\x1b[24~"},
    };
    auto it = table.find(name);
    return it == table.end() ? std::string() : it->second;
}

// The bytes xterm sends for a key name; empty when the name is no key name.
std::string keyBytes(const std::string& name) {
    static const std::map<std::string, std::string> fixed = {
        {"Esc", "\x1b"},         {"Enter", "\r"},       {"Tab", "\t"},
        {"Shift-Tab", "\x1b[Z"}, {"Backspace", "\x7f"}, {"Space", " "},
    };
    if (auto it = fixed.find(name); it != fixed.end())
        return it->second;
    if (std::string s = plainKey(name); !s.empty())
        return s;
    struct Modifier {
        const char* prefix;
        int mod;
    };
    static const Modifier modifiers[] = {{"Shift-", 2}, {"Alt-", 3}, {"Ctrl-", 5}};
    for (const Modifier& m : modifiers) {
        size_t n = std::strlen(m.prefix);
        if (name.size() <= n || name.compare(0, n, m.prefix) != 0)
            continue;
        std::string rest = name.substr(n);
        if (std::string s = plainKey(rest); !s.empty())
            return modified(s, m.mod);
        if (rest.size() == 1) {
            unsigned char c = (unsigned char)rest[0];
            if (m.mod == 3) // Alt: Esc, then the key (letters lower-case)
                return std::string("\x1b") + char(std::tolower(c));
            if (m.mod == 5 && std::isalpha(c))
                return std::string(1, char(std::toupper(c) & 0x1F));
            if (m.mod == 2)
                return std::string(1, char(std::toupper(c)));
        }
    }
    return std::string();
}

} // namespace

struct PtyTerminal::Impl {
    PtyTerminal* owner = nullptr;
    int master = -1;
    pid_t pid = -1;
    int status = -1;
    bool eof = false;
    std::string slaveName; // the program's side of the pty
    int stdinFd = -1;      // write end of the child's standard input pipe
    std::string stdinPending;
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    VTermState* state = nullptr;
    bool altScreen = false;
    bool cursorVisible = true;
    // Output read from the program that the screen does not show yet:
    // waitFor shows it bit by bit, so that it stops at the first screen
    // that meets its condition, however much more had come; anything else
    // that reads output shows all of it.
    std::string unfed;
    size_t fed = 0; // how much of unfed has been shown
    // When the bytes came: each read's end, counted over all output, and
    // its time; how many bytes have been shown over all.
    std::vector<std::pair<size_t, Clock::time_point>> arrivals;
    size_t shownTotal = 0;
    bool holdBack = false;
    bool feeding = false;
    VTermScreenCallbacks callbacks{};

    static int onTermProp(VTermProp prop, VTermValue* val, void* user) {
        Impl* self = static_cast<Impl*>(user);
        if (prop == VTERM_PROP_ALTSCREEN)
            self->altScreen = val->boolean != 0;
        else if (prop == VTERM_PROP_CURSORVISIBLE)
            self->cursorVisible = val->boolean != 0;
        return 1;
    }

    // libvterm's answers to the program's queries (cursor position, device
    // attributes) go back to the program, as a terminal's would.
    static void onOutput(const char* s, size_t len, void* user) {
        Impl* self = static_cast<Impl*>(user);
        self->writeAll(std::string(s, len));
    }

    void writeAll(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size() && master >= 0) {
            ssize_t n = ::write(master, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += size_t(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno == EAGAIN) {
                // The program is not reading; keep taking its output so
                // that it is not stuck writing to us.
                readAvailable(50);
                continue;
            }
            break;
        }
    }

    void reap() {
        if (pid <= 0 || status >= 0)
            return;
        int st = 0;
        pid_t r = waitpid(pid, &st, WNOHANG);
        if (r == pid) {
            if (WIFEXITED(st))
                status = WEXITSTATUS(st);
            else if (WIFSIGNALED(st))
                status = 128 + WTERMSIG(st);
            else
                status = 255;
        }
    }

    void feedStdin() {
        if (stdinFd < 0)
            return;
        while (!stdinPending.empty()) {
            ssize_t n = ::write(stdinFd, stdinPending.data(), stdinPending.size());
            if (n > 0) {
                stdinPending.erase(0, size_t(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno == EAGAIN)
                return;
            stdinPending.clear(); // the program closed its input
        }
        ::close(stdinFd);
        stdinFd = -1;
    }

    // Waits up to timeoutMs for output (or room in the input pipe), then
    // takes everything there is.
    void readAvailable(int timeoutMs) {
        feedStdin();
        if (master < 0 || eof) {
            reap();
            if (!holdBack)
                feed(std::string::npos);
            return;
        }
        struct pollfd fds[2] = {};
        fds[0].fd = master;
        fds[0].events = POLLIN;
        int nfds = 1;
        if (stdinFd >= 0) {
            fds[1].fd = stdinFd;
            fds[1].events = POLLOUT;
            nfds = 2;
        }
        int r = ::poll(fds, nfds, timeoutMs);
        if (r > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            char buf[65536];
            for (;;) {
                ssize_t n = ::read(master, buf, sizeof buf);
                if (n > 0) {
                    owner->rawOutput.append(buf, size_t(n));
                    unfed.append(buf, size_t(n));
                    arrivals.emplace_back(owner->rawOutput.size(), Clock::now());
                    continue;
                }
                if (n < 0 && errno == EINTR)
                    continue;
                if (n == 0 || (n < 0 && errno != EAGAIN))
                    eof = true; // EIO: the program and its children are gone
                break;
            }
        }
        feedStdin();
        reap();
        if (!holdBack)
            feed(std::string::npos);
    }

    bool allFed() const { return fed >= unfed.size(); }

    // Gives libvterm up to n of the bytes read and not yet shown. Not while
    // it is already at work: its answer to a query can make us read more
    // (so it works on a copy of the piece, as unfed may grow meanwhile).
    void feed(size_t n) {
        if (feeding || allFed())
            return;
        std::string piece = unfed.substr(fed, n);
        fed += piece.size();
        shownTotal += piece.size();
        feeding = true;
        vterm_input_write(vt, piece.data(), piece.size());
        feeding = false;
        if (allFed()) {
            unfed.clear();
            fed = 0;
        }
    }

    // Bytes sent to the program that it has not read yet; 0 when unknown.
    int unreadInput() const {
        if (slaveName.empty())
            return 0;
        int fd = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return 0;
        int n = 0;
        if (ioctl(fd, FIONREAD, &n) != 0)
            n = 0;
        ::close(fd);
        return n;
    }

    // The stat files of the threads of every process in the program's
    // session (forkpty made the program its leader): the program, the
    // threads it started and the programs it runs. Empty without /proc.
    std::vector<std::string> sessionThreads() const {
        namespace fs = std::filesystem;
        std::vector<std::string> out;
        std::error_code ec;
        for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) {
                    return std::isdigit(static_cast<unsigned char>(c)) != 0;
                }))
                continue;
            long session = 0;
            if (!statOf(it->path().string() + "/stat", nullptr, &session) || session != pid)
                continue;
            std::error_code taskError;
            for (fs::directory_iterator task(it->path() / "task", taskError), tasksEnd;
                 !taskError && task != tasksEnd; task.increment(taskError))
                out.push_back(task->path().string() + "/stat");
        }
        return out;
    }

    // The state letter and the session of a /proc stat file.
    static bool statOf(const std::string& path, char* state, long* session) {
        std::ifstream in(path);
        std::string text;
        if (!std::getline(in, text))
            return false;
        size_t close = text.rfind(')'); // the command name may hold anything
        if (close == std::string::npos)
            return false;
        std::istringstream fields(text.substr(close + 1));
        char st = 0;
        long ppid = 0, pgrp = 0, sid = 0;
        if (!(fields >> st >> ppid >> pgrp >> sid))
            return false;
        if (state)
            *state = st;
        if (session)
            *session = sid;
        return true;
    }

    // No thread runs or waits for a processor (nor for the disk); a thread
    // that has gone counts as asleep.
    static bool allAsleep(const std::vector<std::string>& threads) {
        for (const std::string& t : threads) {
            char state = 0;
            if (statOf(t, &state, nullptr) && (state == 'R' || state == 'D'))
                return false;
        }
        return true;
    }

    VTermScreenCell cell(int x, int y) const {
        VTermScreenCell c{};
        VTermPos pos{y - 1, x - 1};
        if (x < 1 || y < 1 || x > owner->ncols || y > owner->nrows ||
            !vterm_screen_get_cell(screen, pos, &c))
            std::memset(&c, 0, sizeof c);
        return c;
    }

    int colour(VTermColor c, bool foreground) const {
        if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c))
            return foreground ? 7 : 0;
        if (VTERM_COLOR_IS_INDEXED(&c) && c.indexed.idx < 16)
            return cgaFromAnsi(c.indexed.idx);
        vterm_screen_convert_color_to_rgb(screen, &c);
        return cgaFromRgb(c.rgb.red, c.rgb.green, c.rgb.blue);
    }
};

PtyTerminal::PtyTerminal() : impl(new Impl) {
    impl->owner = this;
}

PtyTerminal::~PtyTerminal() {
    release();
}

PtyTerminal::PtyTerminal(PtyTerminal&& other) noexcept
    : impl(other.impl), nrows(other.nrows), ncols(other.ncols),
      rawOutput(std::move(other.rawOutput)) {
    other.impl = nullptr;
    if (impl)
        impl->owner = this; // the output pump appends to its owner's copy
}

PtyTerminal& PtyTerminal::operator=(PtyTerminal&& other) noexcept {
    if (this != &other) {
        release();
        impl = other.impl;
        other.impl = nullptr;
        nrows = other.nrows;
        ncols = other.ncols;
        rawOutput = std::move(other.rawOutput);
        if (impl)
            impl->owner = this;
    }
    return *this;
}

void PtyTerminal::release() {
    if (!impl)
        return;
    if (impl->pid > 0 && impl->status < 0) {
        ::kill(impl->pid, SIGKILL);
        int st = 0;
        waitpid(impl->pid, &st, 0);
    }
    if (impl->master >= 0)
        ::close(impl->master);
    if (impl->stdinFd >= 0)
        ::close(impl->stdinFd);
    if (impl->vt)
        vterm_free(impl->vt);
    delete impl;
    impl = nullptr;
}

bool PtyTerminal::start(const std::vector<std::string>& argv, const PtyOptions& options) {
    if (argv.empty() || impl->pid > 0)
        return false;
    // A program that ends without reading all of its piped input must not
    // kill the test with SIGPIPE: the write fails quietly instead.
    std::signal(SIGPIPE, SIG_IGN);
    nrows = options.rows;
    ncols = options.cols;

    int stdinRead = -1;
    if (!options.stdinFile.empty()) {
        stdinRead = ::open(options.stdinFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (stdinRead < 0)
            return false;
    } else if (options.pipeStdin) {
        int p[2];
        if (pipe2(p, O_CLOEXEC) != 0)
            return false;
        stdinRead = p[0];
        impl->stdinFd = p[1];
        fcntl(p[1], F_SETFL, fcntl(p[1], F_GETFL) | O_NONBLOCK);
        impl->stdinPending = options.stdinData;
    }
    // The child reports a failed exec through this pipe; it closes on a
    // successful one.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return false;

    std::vector<std::string> env;
    bool hasLocale = false;
    for (const auto& [k, v] : options.env)
        if (k == "LC_ALL" || k == "LANG" || k == "LC_CTYPE")
            hasLocale = true;
    for (const std::string& k : options.unsetEnv)
        if (k == "LC_ALL" || k == "LANG" || k == "LC_CTYPE")
            hasLocale = true;

    struct winsize ws {};
    ws.ws_row = (unsigned short)nrows;
    ws.ws_col = (unsigned short)ncols;
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid < 0) {
        ::close(report[0]);
        ::close(report[1]);
        if (stdinRead >= 0)
            ::close(stdinRead);
        return false;
    }
    if (pid == 0) {
        ::close(report[0]);
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0)
            _exit(127);
        // A size in the environment would override the terminal's own.
        unsetenv("LINES");
        unsetenv("COLUMNS");
        setenv("TERM", "xterm-256color", 1);
        if (!hasLocale)
            setenv("LC_ALL", "C.UTF-8", 1);
        for (const auto& [k, v] : options.env)
            setenv(k.c_str(), v.c_str(), 1);
        for (const std::string& k : options.unsetEnv)
            unsetenv(k.c_str());
        if (stdinRead >= 0) {
            dup2(stdinRead, 0);
            ::close(stdinRead);
        }
        // The program starts as a terminal emulator starts it: every signal
        // at its default and none blocked, whatever the test runner left
        // (a shell ignores SIGINT and SIGQUIT for the commands it puts in
        // the background, and a program keeps an ignored signal ignored).
        for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGHUP, SIGTERM,
                        SIGCHLD, SIGWINCH})
            signal(sig, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        int err = errno;
        ssize_t ignored = ::write(report[1], &err, sizeof err);
        (void)ignored;
        _exit(127);
    }
    ::close(report[1]);
    if (stdinRead >= 0)
        ::close(stdinRead);
    int err = 0;
    ssize_t n;
    do
        n = ::read(report[0], &err, sizeof err);
    while (n < 0 && errno == EINTR);
    ::close(report[0]);
    if (n > 0) {
        int st = 0;
        waitpid(pid, &st, 0);
        ::close(master);
        return false;
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    impl->master = master;
    impl->pid = pid;
    if (const char* name = ptsname(master))
        impl->slaveName = name;

    impl->vt = vterm_new(nrows, ncols);
    vterm_set_utf8(impl->vt, 1);
    vterm_output_set_callback(impl->vt, &Impl::onOutput, impl);
    impl->screen = vterm_obtain_screen(impl->vt);
    impl->state = vterm_obtain_state(impl->vt);
    impl->callbacks.settermprop = &Impl::onTermProp;
    vterm_screen_set_callbacks(impl->screen, &impl->callbacks, impl);
    vterm_screen_enable_altscreen(impl->screen, 1);
    vterm_screen_reset(impl->screen, 1);
    return true;
}

void PtyTerminal::sendBytes(const std::string& bytes) {
    impl->writeAll(bytes);
    impl->readAvailable(0);
}

void PtyTerminal::sendText(const std::string& text) {
    sendBytes(text);
}

void PtyTerminal::sendKeys(const std::string& names) {
    std::istringstream in(names);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    for (size_t i = 0; i < words.size(); ++i) {
        std::string bytes = keyBytes(words[i]);
        if (bytes.empty())
            bytes = words[i];
        sendBytes(bytes);
        if (bytes == "\x1b" && i + 1 < words.size()) {
            // A lone Esc is told from Alt by the gap after it: let the
            // program read it, then let its escape delay run out before
            // the next key (its output is taken meanwhile).
            auto limit = Clock::now() + std::chrono::seconds(5);
            while (impl->unreadInput() > 0 && Clock::now() < limit && !impl->eof)
                impl->readAvailable(10);
            awaitEscapeDelay();
        }
    }
}

void PtyTerminal::awaitEscapeDelay() {
    // The delay is a short sleep of the program (25 ms), but on a busy
    // machine the program may wait far longer for a processor before it
    // even starts it, and a fixed gap would then let the next key join the
    // Esc. So the gap lasts 150 ms and then on until every thread on the
    // terminal has been asleep for 60 ms on end, longer than that sleep:
    // the program is then waiting for its next key. Without /proc only the
    // fixed gap is left.
    using std::chrono::milliseconds;
    const std::vector<std::string> threads = impl->sessionThreads();
    const auto start = Clock::now();
    const auto limit = start + std::chrono::seconds(5);
    auto asleepSince = Clock::time_point::max();
    for (;;) {
        impl->readAvailable(5);
        const auto now = Clock::now();
        if (impl->eof || now >= limit)
            return;
        if (threads.empty()) {
            if (now - start >= milliseconds(150))
                return;
            continue;
        }
        if (!Impl::allAsleep(threads))
            asleepSince = Clock::time_point::max();
        else if (asleepSince == Clock::time_point::max())
            asleepSince = now;
        if (now - start >= milliseconds(150) && asleepSince != Clock::time_point::max() &&
            now - asleepSince >= milliseconds(60))
            return;
    }
}

void PtyTerminal::pump(int timeoutMs) {
    impl->readAvailable(timeoutMs);
}

bool PtyTerminal::waitFor(const std::function<bool()>& cond, int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    struct Hold {
        Impl* impl;
        explicit Hold(Impl* i) : impl(i) { impl->holdBack = true; }
        ~Hold() { impl->holdBack = false; }
    } hold(impl);
    for (;;) {
        pump(0);
        if (cond())
            return true;
        // A byte at a time: the wait ends on the very first screen that
        // meets the condition, with whatever the program drew after it
        // still unseen. A check that follows the wait and reads a part
        // drawn later then fails every time, not once in a while on a busy
        // machine where the pty happens to hand over a half-drawn screen.
        while (!impl->allFed()) {
            impl->feed(1);
            if (cond())
                return true;
        }
        if (impl->eof || impl->master < 0)
            return false; // nothing more can change the screen
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pump(int(std::min<long long>(left, 100)));
    }
}

Clock::time_point PtyTerminal::lastShownArrival() const {
    // The first read that took the last byte shown.
    auto& a = impl->arrivals;
    auto at = std::upper_bound(a.begin(), a.end(), impl->shownTotal - 1,
                               [](size_t offset, const std::pair<size_t, Clock::time_point>& r) {
                                   return offset < r.first;
                               });
    return at == a.end() ? Clock::now() : at->second;
}

bool PtyTerminal::waitForText(const std::string& text, int timeoutMs) {
    return waitFor([&] { return screenText().find(text) != std::string::npos; }, timeoutMs);
}

bool PtyTerminal::waitForRow(int y, const std::string& prefix, int timeoutMs) {
    return waitFor([&] { return row(y).compare(0, prefix.size(), prefix) == 0; }, timeoutMs);
}

bool PtyTerminal::waitExit(int timeoutMs) {
    if (impl->pid <= 0)
        return false;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pump(0);
        if (impl->status >= 0) {
            // Take what the program wrote last, up to the pty's end: its
            // last bytes may still be on their way through the pty when its
            // exit is seen, and a quiet spell proves nothing on a busy
            // machine. The end comes once every process on the terminal has
            // closed it; one left behind that keeps it open is given the
            // rest of the time (and a few seconds at least).
            auto drainUntil = std::max(deadline, Clock::now() + std::chrono::seconds(5));
            while (!impl->eof && impl->master >= 0 && Clock::now() < drainUntil)
                pump(100);
            return true;
        }
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        if (impl->eof) {
            // Output has ended; the program has not been reaped yet.
            struct pollfd none {};
            none.fd = -1;
            ::poll(&none, 0, int(std::min<long long>(left, 20)));
        } else {
            pump(int(std::min<long long>(left, 100)));
        }
    }
}

bool PtyTerminal::running() {
    pump(0);
    return impl->pid > 0 && impl->status < 0;
}

int PtyTerminal::exitStatus() const {
    return impl->status;
}

int PtyTerminal::pid() const {
    return impl->pid;
}

std::string PtyTerminal::row(int y) const {
    std::string out;
    for (int x = 1; x <= ncols; ++x) {
        VTermScreenCell c = impl->cell(x, y);
        if (c.chars[0] == 0xFFFFFFFFu)
            continue; // the right half of a wide character
        if (c.chars[0] == 0) {
            out += ' ';
            continue;
        }
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i)
            appendUtf8(out, c.chars[i]);
    }
    return out;
}

std::string PtyTerminal::rowTrimmed(int y) const {
    std::string r = row(y);
    size_t end = r.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : r.substr(0, end + 1);
}

std::string PtyTerminal::screenText() const {
    std::string out;
    for (int y = 1; y <= nrows; ++y) {
        if (y > 1)
            out += '\n';
        out += row(y);
    }
    return out;
}

std::string PtyTerminal::screenDump() const {
    std::string out = "screen (" + std::to_string(nrows) + "x" + std::to_string(ncols) +
                      ", cursor " + std::to_string(cursorX()) + "," + std::to_string(cursorY()) +
                      (altScreen() ? ", alternate screen" : "") + "):\n";
    for (int y = 1; y <= nrows; ++y) {
        char num[16];
        std::snprintf(num, sizeof num, "%2d|", y);
        out += num + rowTrimmed(y) + "\n";
    }
    return out;
}

std::u32string PtyTerminal::cellChars(int x, int y) const {
    VTermScreenCell c = impl->cell(x, y);
    std::u32string out;
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i] && c.chars[i] != 0xFFFFFFFFu; ++i)
        out += char32_t(c.chars[i]);
    return out;
}

char32_t PtyTerminal::charAt(int x, int y) const {
    VTermScreenCell c = impl->cell(x, y);
    return c.chars[0] == 0xFFFFFFFFu ? 0 : char32_t(c.chars[0]);
}

int PtyTerminal::cellWidth(int x, int y) const {
    return impl->cell(x, y).width;
}

int PtyTerminal::fg(int x, int y) const {
    VTermScreenCell c = impl->cell(x, y);
    return c.attrs.reverse ? impl->colour(c.bg, false) : impl->colour(c.fg, true);
}

int PtyTerminal::bg(int x, int y) const {
    VTermScreenCell c = impl->cell(x, y);
    return c.attrs.reverse ? impl->colour(c.fg, true) : impl->colour(c.bg, false);
}

bool PtyTerminal::bold(int x, int y) const {
    return impl->cell(x, y).attrs.bold != 0;
}

int PtyTerminal::cursorX() const {
    VTermPos pos{0, 0};
    if (impl->state)
        vterm_state_get_cursorpos(impl->state, &pos);
    return pos.col + 1;
}

int PtyTerminal::cursorY() const {
    VTermPos pos{0, 0};
    if (impl->state)
        vterm_state_get_cursorpos(impl->state, &pos);
    return pos.row + 1;
}

bool PtyTerminal::cursorVisible() const {
    return impl->cursorVisible;
}

bool PtyTerminal::altScreen() const {
    return impl->altScreen;
}

void PtyTerminal::resize(int rows, int cols) {
    if (rows < 1 || cols < 1)
        return;
    nrows = rows;
    ncols = cols;
    if (impl->vt)
        vterm_set_size(impl->vt, rows, cols);
    if (impl->master >= 0) {
        struct winsize ws {};
        ws.ws_row = (unsigned short)rows;
        ws.ws_col = (unsigned short)cols;
        ioctl(impl->master, TIOCSWINSZ, &ws); // the kernel sends SIGWINCH
    }
    pump(0);
}

void PtyTerminal::kill(int signal) {
    if (impl->pid > 0 && impl->status < 0)
        ::kill(impl->pid, signal);
}

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/vistest-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()))
        dir = buf.data();
}

TempDir::~TempDir() {
    remove();
}

TempDir::TempDir(TempDir&& other) noexcept : dir(std::move(other.dir)) {
    other.dir.clear();
}

TempDir& TempDir::operator=(TempDir&& other) noexcept {
    if (this != &other) {
        remove();
        dir = std::move(other.dir);
        other.dir.clear();
    }
    return *this;
}

void TempDir::remove() {
    if (dir.empty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    dir.clear();
}

std::string TempDir::write(const std::string& name, const std::string& contents) const {
    if (dir.empty())
        return std::string(); // never write beside the root
    std::string path = file(name);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), std::streamsize(contents.size()));
    return path;
}

std::string TempDir::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
