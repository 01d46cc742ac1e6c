// The viewer on huge files as the user meets it, end to end through a
// pseudo-terminal of 25 x 80, beside less, cat, wc -l and grep -c on the
// same file in the same run:
//
//   first page  from starting `vis FILE` (and `less FILE`) until the file's
//               first line is on screen: the median of several fresh starts
//               of each (--starts, by turns), its spread printed below the
//               table;
//   search      from the Scan key "/" (prompt, the marker word, Enter) until
//               the marker's line, 97% of the way through, is on screen,
//               beside `grep -c MARKER FILE`;
//   End         from the End key, pressed on the first page of a fresh
//               start, until the file's last line is on screen, beside
//               `wc -l FILE`;
//   memory      the viewer's peak RssAnon (and VmHWM, RssFile) over all its
//               runs on the file, polled from /proc/PID/status;
//   quit        from the quit key "q" until the process has ended.
//
// A step ends when the bytes that put its screen there were read from the
// pseudo-terminal (the emulation then goes through them one by one to find
// the first screen that meets the step's condition).
//
// Each of the viewer's figures comes from a run of its own (first page and
// quit, once for each start; first page, search and quit; first page, End
// and quit), so that the search and End start from the state the first
// page leaves. Every step has the file in the page cache (cat reads it
// before the fresh starts, before the search run and before the End run),
// and every step that does not end within the time limit reads "timeout"
// and the run goes on; a viewer that dies reads "died". Nothing is checked
// against the targets: the exit status is 0 whatever the figures.
//
//   bench_bigfile [--vis PATH] [--less PATH] [--sizes 1G,10G] [--dir DIR]
//                 [--timeout SECONDS] [--starts N]
//
// The files (log lines of about 80 bytes, ASCII) are DIR/log-SIZE.txt,
// default /tmp/vis-bigfile; a file of the right size is used again, any
// other is written anew. They are left in place: remove DIR when done.
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "benchfiles.h"
#include "pty_terminal.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char marker[] = "QUETZAL";

struct Options {
    std::string vis = VIS_BIN;
    std::string less = "/usr/bin/less";
    std::string dir = "/tmp/vis-bigfile";
    std::vector<std::string> sizes = {"1G", "10G"};
    int timeoutMs = 600 * 1000;
    int starts = 9; // fresh starts for the first page, of less and of the viewer
};

// "100M", "1G", "30G" (binary units) in bytes; 0 when it is no size.
int64_t parseSize(const std::string& text) {
    char* end = nullptr;
    double n = std::strtod(text.c_str(), &end);
    int shift = 0;
    switch (end && *end ? *end : 'B') {
    case 'K':
    case 'k':
        shift = 10;
        break;
    case 'M':
    case 'm':
        shift = 20;
        break;
    case 'G':
    case 'g':
        shift = 30;
        break;
    case 'B':
        shift = 0;
        break;
    default:
        return 0;
    }
    return n > 0 ? static_cast<int64_t>(n * static_cast<double>(int64_t(1) << shift)) : 0;
}

// Log lines: a timestamp that moves on by a few milliseconds a line, a
// level, a component and one of a few messages with numbers in them.
class LogWriter {
public:
    void line(std::string& out) {
        stamp(out);
        unsigned r = next() % 100;
        out += r < 60 ? " INFO  [" : r < 85 ? " DEBUG [" : r < 97 ? " WARN  [" : " ERROR [";
        static const char* components[] = {"http",  "db",     "cache",  "auth",
                                           "queue", "mailer", "worker", "scheduler"};
        const char* component = components[next() % 8];
        out += component;
        if (std::strcmp(component, "worker") == 0) {
            out += '-';
            number(out, next() % 16, 2);
        }
        out += "] ";
        static const char* users[] = {"alice", "bob", "carol", "dave", "erin", "frank", "grace"};
        static const char* tables[] = {"customers", "orders", "invoices", "sessions", "stock"};
        switch (next() % 8) {
        case 0:
            out += "GET /api/v1/items/";
            number(out, next() % 100000);
            out += next() % 10 ? " 200 " : " 404 ";
            number(out, next() % 900);
            out += "ms";
            break;
        case 1:
            out += "POST /api/v1/orders ";
            number(out, 200 + next() % 60000);
            out += " bytes in ";
            number(out, next() % 2000);
            out += "ms from 10.";
            number(out, next() % 256);
            out += '.';
            number(out, next() % 256);
            out += '.';
            number(out, next() % 256);
            break;
        case 2:
            out += "query took ";
            number(out, next() % 5000);
            out += "ms rows=";
            number(out, next() % 100000);
            out += " table=";
            out += tables[next() % 5];
            break;
        case 3:
            out += "cache miss key=user:";
            number(out, next() % 1000000);
            out += " ttl=";
            number(out, next() % 3600);
            out += "s";
            break;
        case 4:
            out += "login ok user=";
            out += users[next() % 7];
            out += " session=";
            for (int i = 0; i < 16; i++)
                out += "0123456789abcdef"[next() % 16];
            break;
        case 5:
            out += "job ";
            number(out, next() % 10000000);
            out += " finished status=ok queued=";
            number(out, next() % 10000);
            out += "ms ran=";
            number(out, next() % 100000);
            out += "ms";
            break;
        case 6:
            out += "connection reset by peer, retrying in ";
            number(out, 1 + next() % 30);
            out += "s (attempt ";
            number(out, 1 + next() % 5);
            out += " of 5)";
            break;
        default:
            out += "heartbeat ok load=";
            number(out, next() % 100);
            out += '.';
            number(out, next() % 100, 2);
            out += " free=";
            number(out, next() % 32768);
            out += "MB";
            break;
        }
        out += '\n';
    }

    // A line of exactly length bytes, newline included (length 40 to 200).
    void closingLine(std::string& out, size_t length) {
        size_t start = out.size();
        stamp(out);
        out += " INFO  [main] log closed";
        while (out.size() - start < length - 1)
            out += out.size() - start < length - 2 ? " ." : " ";
        out.resize(start + length - 1);
        out += '\n';
    }

    void markerLine(std::string& out) {
        stamp(out);
        out += " WARN  [watchdog] ";
        out += marker;
        out += " threshold crossed on node-7, paging on-call";
        out += '\n';
    }

private:
    unsigned next() {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<unsigned>(seed >> 33);
    }
    static void number(std::string& out, unsigned n, int width = 1) {
        char digits[16];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n > 0 || count < width);
        while (count > 0)
            out += digits[--count];
    }
    void stamp(std::string& out) {
        milliseconds += next() % 40;
        int64_t ms = milliseconds % 1000, s = milliseconds / 1000;
        int64_t day = 1 + (s / 86400) % 28, month = 1 + (s / (86400 * 28)) % 12;
        out += "2024-";
        number(out, static_cast<unsigned>(month), 2);
        out += '-';
        number(out, static_cast<unsigned>(day), 2);
        out += ' ';
        number(out, static_cast<unsigned>(s / 3600 % 24), 2);
        out += ':';
        number(out, static_cast<unsigned>(s / 60 % 60), 2);
        out += ':';
        number(out, static_cast<unsigned>(s % 60), 2);
        out += '.';
        number(out, static_cast<unsigned>(ms), 3);
    }

    uint64_t seed = 20240311;
    int64_t milliseconds = 0;
};

// What the measurements look for in a file: its first and last lines and
// the line holding the marker.
struct FileLines {
    std::string first, last, marked;
};

bool writeLog(const std::string& path, int64_t size) {
    std::string temporary = path + ".part";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) {
        std::perror(temporary.c_str());
        return false;
    }
    LogWriter writer;
    std::string block;
    int64_t written = 0, markAt = size / 100 * 97;
    bool marked = false, ok = true;
    while (ok && written < size) {
        block.clear();
        while (block.size() < (4u << 20)) {
            int64_t at = written + static_cast<int64_t>(block.size());
            int64_t left = size - at;
            if (left < 200) {
                // Two closing lines that end the file on the byte.
                if (left >= 80) {
                    writer.closingLine(block, static_cast<size_t>(left / 2));
                    left -= left / 2;
                }
                if (left > 0)
                    writer.closingLine(block, static_cast<size_t>(left));
                break;
            }
            if (!marked && at >= markAt) {
                writer.markerLine(block);
                marked = true;
            } else {
                writer.line(block);
            }
        }
        ok = std::fwrite(block.data(), 1, block.size(), f) == block.size();
        written += static_cast<int64_t>(block.size());
    }
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::perror(temporary.c_str());
        fs::remove(temporary);
        return false;
    }
    fs::rename(temporary, path);
    return true;
}

std::string readAt(const std::string& path, int64_t offset, size_t length) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(offset);
    std::string text(length, '\0');
    in.read(text.data(), static_cast<std::streamsize>(length));
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

// The lines of a file written by writeLog; nothing when it holds no marker
// where writeLog puts it.
std::optional<FileLines> findLines(const std::string& path, int64_t size) {
    FileLines lines;
    std::string head = readAt(path, 0, 4096);
    lines.first = head.substr(0, head.find('\n'));
    int64_t tailAt = std::max<int64_t>(0, size - 4096);
    std::string tail = readAt(path, tailAt, 4096);
    if (!tail.empty() && tail.back() == '\n')
        tail.pop_back();
    lines.last = tail.substr(tail.rfind('\n') + 1);
    std::string around = readAt(path, size / 100 * 97, 1 << 16);
    size_t at = around.find(marker);
    if (at == std::string::npos || lines.first.empty() || lines.last.empty())
        return std::nullopt;
    size_t begin = around.rfind('\n', at) + 1, end = around.find('\n', at);
    lines.marked = around.substr(begin, end - begin);
    return lines;
}

// How much of a line the screen is searched for: its start, as far as the
// terminal's width shows it.
std::string onScreen(const std::string& line) {
    return line.substr(0, std::min<size_t>(line.size(), 70));
}

// Whether some row starts with text. Compared from the text's end, where
// lines of the same log differ, so that the wait can afford this check after
// every byte of output.
bool showsRow(const PtyTerminal& term, const std::string& text) {
    for (int y = 1; y <= term.rows(); y++) {
        int i = static_cast<int>(text.size()) - 1;
        for (; i >= 0; i--) {
            char32_t c = term.charAt(i + 1, y);
            if ((c == 0 ? U' ' : c) != static_cast<unsigned char>(text[static_cast<size_t>(i)]))
                break;
        }
        if (i < 0)
            return true;
    }
    return false;
}

// The peaks of a process's memory figures (in kB) while it runs, polled
// every 5 ms from its /proc status.
class MemoryWatch {
public:
    explicit MemoryWatch(int pid) : thread([this, pid] { poll(pid); }) {}
    ~MemoryWatch() { stop(); }
    MemoryWatch(const MemoryWatch&) = delete;
    MemoryWatch& operator=(const MemoryWatch&) = delete;
    void stop() {
        done = true;
        if (thread.joinable())
            thread.join();
    }
    long long rssAnon = 0, rssFile = 0, hwm = 0;

private:
    void poll(int pid) {
        std::string path = "/proc/" + std::to_string(pid) + "/status";
        while (!done) {
            if (std::FILE* f = std::fopen(path.c_str(), "r")) {
                char line[256];
                while (std::fgets(line, sizeof line, f)) {
                    if (std::strncmp(line, "RssAnon:", 8) == 0)
                        rssAnon = std::max(rssAnon, std::atoll(line + 8));
                    else if (std::strncmp(line, "RssFile:", 8) == 0)
                        rssFile = std::max(rssFile, std::atoll(line + 8));
                    else if (std::strncmp(line, "VmHWM:", 6) == 0)
                        hwm = std::max(hwm, std::atoll(line + 6));
                }
                std::fclose(f);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::atomic<bool> done{false};
    std::thread thread;
};

// A figure in seconds, or why there is none.
struct Figure {
    double value = -1;
    const char* failure = "-"; // "timeout", "died", "failed"; "-": not measured
    bool ok() const { return failure == nullptr; }
};

std::string show(const Figure& f, const char* format = "%.3f") {
    if (!f.ok())
        return f.failure;
    char text[32];
    std::snprintf(text, sizeof text, format, f.value);
    return text;
}

// The median of a series of runs; the first failure when one failed.
Figure median(const std::vector<Figure>& runs) {
    std::vector<double> values;
    for (const Figure& f : runs) {
        if (!f.ok())
            return f;
        values.push_back(f.value);
    }
    if (values.empty())
        return Figure{};
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return Figure{n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2, nullptr};
}

// "min..max" of the runs that ended, in milliseconds, and how many failed.
std::string spread(const std::vector<Figure>& runs) {
    double low = 0, high = 0;
    int ended = 0, failed = 0;
    for (const Figure& f : runs) {
        if (!f.ok()) {
            failed++;
            continue;
        }
        low = ended ? std::min(low, f.value) : f.value;
        high = ended ? std::max(high, f.value) : f.value;
        ended++;
    }
    char text[64];
    if (ended)
        std::snprintf(text, sizeof text, "%.1f..%.1f ms", low * 1000, high * 1000);
    else
        std::snprintf(text, sizeof text, "-");
    std::string out = text;
    if (failed)
        out += ", " + std::to_string(failed) + " failed";
    return out;
}

std::string ratio(const Figure& a, const Figure& b) {
    if (!a.ok() || !b.ok() || b.value <= 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", a.value / b.value);
    return text;
}

Figure timeShell(const std::string& command) {
    auto start = Clock::now();
    int status = std::system(command.c_str());
    Figure f{0, nullptr};
    f.value = bench::seconds(start);
    // grep -c exits 1 when it counts nothing; only a signal or a missing
    // program is a failure.
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        f.failure = "failed";
    return f;
}

void warm(const std::string& path) {
    if (std::system(("cat '" + path + "' >/dev/null").c_str()) != 0)
        std::fprintf(stderr, "cat %s failed\n", path.c_str());
}

// Waits for cond, naming the failure: the program ended first or the time
// ran out. On a failure the screen goes to standard error.
Figure timedWait(PtyTerminal& term, Clock::time_point start, const std::function<bool()>& cond,
                 int timeoutMs, const char* what) {
    Figure f{0, nullptr};
    bool met = term.waitFor(cond, timeoutMs);
    // Met: when the bytes that met it came, not when the terminal's
    // emulation, which takes them one by one, got through them.
    f.value = met ? std::chrono::duration<double>(term.lastShownArrival() - start).count()
                  : bench::seconds(start);
    if (!met) {
        f.failure = term.running() ? "timeout" : "died";
        std::fprintf(stderr, "%s: %s", what, f.failure);
        if (!term.running())
            std::fprintf(stderr, " (status %d)", term.exitStatus());
        std::fprintf(stderr, "\n%s", term.screenDump().c_str());
    }
    return f;
}

// From the quit key until the process has ended (a pidfd turns readable
// then; the terminal's own wait reaps it after, once the memory watch,
// which reads /proc by the process's number, has stopped).
Figure timeQuit(PtyTerminal& term, MemoryWatch& memory, int timeoutMs) {
    Figure f{0, nullptr};
    int pidfd = static_cast<int>(syscall(SYS_pidfd_open, term.pid(), 0));
    auto start = Clock::now();
    term.sendKeys("q");
    bool ended;
    if (pidfd >= 0) {
        struct pollfd p = {pidfd, POLLIN, 0};
        int r;
        do
            r = ::poll(&p, 1, timeoutMs);
        while (r < 0 && errno == EINTR);
        f.value = bench::seconds(start);
        ::close(pidfd);
        ended = r > 0;
        memory.stop();
        if (ended)
            term.waitExit(timeoutMs);
    } else {
        // Without pidfds the terminal's wait, which takes a little longer.
        memory.stop();
        ended = term.waitExit(timeoutMs);
        f.value = bench::seconds(start);
    }
    if (!ended)
        f.failure = "timeout"; // the terminal kills it when it goes
    return f;
}

struct Row {
    std::string label;
    int64_t size = 0;
    Figure cat, wc, grep, lessFirst, visFirst, search, end;
    std::vector<Figure> lessStarts, visStarts; // the medians are lessFirst, visFirst
    Figure quit[3];
    long long rssAnon = 0, rssFile = 0, hwm = 0; // kB
};

class Bench {
public:
    explicit Bench(const Options& o) : options(o) {}

    void run(Row& row, const std::string& path, const FileLines& lines) {
        warm(path);
        row.cat = timeShell("cat '" + path + "' >/dev/null");
        row.wc = timeShell("wc -l '" + path + "' >/dev/null");
        row.grep = timeShell(std::string("grep -c ") + marker + " '" + path + "' >/dev/null");
        // One start is mostly noise: fresh starts of less and the viewer by
        // turns, so that a slow spell of the machine falls on both. Each
        // viewer start shows the first page, then quits at once (the index
        // may still be in the making).
        warm(path);
        std::vector<Figure> quits;
        for (int i = 0; i < options.starts; i++) {
            row.lessStarts.push_back(lessFirstPage(path, lines));
            Run run = viewer(row, path, lines, [&](PtyTerminal&) {});
            row.visStarts.push_back(run.first);
            quits.push_back(run.quit);
        }
        row.lessFirst = median(row.lessStarts);
        row.visFirst = median(row.visStarts);
        row.quit[0] = median(quits);
        warm(path);
        row.quit[1] = viewer(row, path, lines, [&](PtyTerminal& t) { search(row, t, lines); }).quit;
        warm(path);
        row.quit[2] = viewer(row, path, lines, [&](PtyTerminal& t) { end(row, t, lines); }).quit;
    }

private:
    // From the Scan key until the marked line is on screen.
    void search(Row& row, PtyTerminal& term, const FileLines& lines) {
        auto start = Clock::now();
        term.sendKeys("/");
        Figure prompt = timedWait(
            term, start, [&] { return term.screenText().find("Scan:[") != std::string::npos; },
            options.timeoutMs, "search prompt");
        if (!prompt.ok()) {
            row.search = prompt;
            return;
        }
        term.sendText(marker);
        term.sendKeys("Enter");
        row.search = timedWait(
            term, start, [&] { return showsRow(term, onScreen(lines.marked)); }, options.timeoutMs,
            "search");
    }

    // From the End key until the last line is on screen.
    void end(Row& row, PtyTerminal& term, const FileLines& lines) {
        auto start = Clock::now();
        term.sendKeys("End");
        row.end = timedWait(
            term, start, [&] { return showsRow(term, onScreen(lines.last)); }, options.timeoutMs,
            "End");
    }

    // What one run of the viewer measured: its first page and its quit.
    struct Run {
        Figure first, quit;
    };

    // The file is in the page cache already.
    Figure lessFirstPage(const std::string& path, const FileLines& lines) {
        PtyTerminal term;
        PtyOptions po;
        po.unsetEnv = {"LESS", "LESSOPEN", "LESSCLOSE", "LESSKEY", "LESSHISTFILE"};
        po.env["LESSHISTFILE"] = "-";
        auto start = Clock::now();
        if (!term.start({options.less, path}, po))
            return Figure{-1, "failed"};
        Figure f = timedWait(
            term, start, [&] { return showsRow(term, onScreen(lines.first)); }, options.timeoutMs,
            "less first page");
        term.sendKeys("q");
        term.waitExit(5000);
        return f;
    }

    // One fresh run of the viewer: first page, then the step, then quit.
    // The file is in the page cache already; the memory peaks go to row.
    template <class Step>
    Run viewer(Row& row, const std::string& path, const FileLines& lines, Step step) {
        TempDir config; // no saved settings of the user's
        PtyOptions po;
        po.env["XDG_CONFIG_HOME"] = config.path();
        PtyTerminal term;
        Run run;
        auto start = Clock::now();
        if (!term.start({options.vis, path}, po)) {
            run.quit = run.first = Figure{-1, "failed"};
            return run;
        }
        MemoryWatch memory(term.pid());
        run.first = timedWait(
            term, start, [&] { return showsRow(term, onScreen(lines.first)); }, options.timeoutMs,
            "vis first page");
        if (run.first.ok())
            step(term);
        if (term.running())
            run.quit = timeQuit(term, memory, options.timeoutMs);
        else
            run.quit = Figure{-1, "died"};
        memory.stop();
        row.rssAnon = std::max(row.rssAnon, memory.rssAnon);
        row.rssFile = std::max(row.rssFile, memory.rssFile);
        row.hwm = std::max(row.hwm, memory.hwm);
        return run;
    }

    const Options& options;
};

void printTable(const std::vector<Row>& rows) {
    std::printf("\n%-5s %7s | %7s %8s %6s | %7s %8s %6s | %7s %8s %6s | %8s %6s | %8s\n", "size",
                "cat s", "less s", "vis s", "x less", "grep s", "search s", "x grep", "wc s",
                "End s", "x wc", "RssAnon", "x file", "quit ms");
    std::printf("%-5s %7s | %7s %8s %6s | %7s %8s %6s | %7s %8s %6s | %8s %6s | %8s\n", "target",
                "", "", "", "<=2", "", "", "<=0.8", "", "", "<=1.5", "MB", "<=0.15", "<10");
    for (const Row& r : rows) {
        Figure quit{0, nullptr};
        for (const Figure& q : r.quit) {
            if (!q.ok()) {
                quit = q;
                break;
            }
            quit.value = std::max(quit.value, q.value * 1000);
        }
        double mb = static_cast<double>(r.rssAnon) / 1024;
        char anon[32], share[32];
        std::snprintf(anon, sizeof anon, "%.0f", mb);
        std::snprintf(share, sizeof share, "%.3f",
                      static_cast<double>(r.rssAnon) * 1024 / static_cast<double>(r.size));
        std::printf("%-5s %7s | %7s %8s %6s | %7s %8s %6s | %7s %8s %6s | %8s %6s | %8s\n",
                    r.label.c_str(), show(r.cat).c_str(), show(r.lessFirst).c_str(),
                    show(r.visFirst).c_str(), ratio(r.visFirst, r.lessFirst).c_str(),
                    show(r.grep).c_str(), show(r.search).c_str(), ratio(r.search, r.grep).c_str(),
                    show(r.wc).c_str(), show(r.end).c_str(), ratio(r.end, r.wc).c_str(), anon,
                    share, show(quit, "%.1f").c_str());
    }
    std::printf("\nfirst page over the fresh starts (the table shows the medians):\n");
    auto milliseconds = [](const Figure& f) {
        return f.ok() ? show(Figure{f.value * 1000, nullptr}, "%.1f ms") : std::string(f.failure);
    };
    for (const Row& r : rows)
        std::printf("  %-5s less %s median of %zu (%s); vis %s median of %zu (%s)\n",
                    r.label.c_str(), milliseconds(r.lessFirst).c_str(), r.lessStarts.size(),
                    spread(r.lessStarts).c_str(), milliseconds(r.visFirst).c_str(),
                    r.visStarts.size(), spread(r.visStarts).c_str());
    std::printf("\nquit ms is the longest of the three runs (after the first page, the median of "
                "its starts; after the search; after End):\n");
    for (const Row& r : rows) {
        std::printf("  %-5s quit", r.label.c_str());
        for (const Figure& q : r.quit)
            std::printf(" %s",
                        q.ok() ? show(Figure{q.value * 1000, nullptr}, "%.1f").c_str() : q.failure);
        std::printf(" ms; peak VmHWM %.0f MB, RssFile %.0f MB\n", static_cast<double>(r.hwm) / 1024,
                    static_cast<double>(r.rssFile) / 1024);
    }
    std::printf("targets: the first page also the same at every size; End on 10G.\n");
}

int usage() {
    std::fprintf(stderr, "usage: bench_bigfile [--vis PATH] [--less PATH] [--sizes 1G,10G] "
                         "[--dir DIR] [--timeout SECONDS] [--starts N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (i + 1 >= argc)
            return usage();
        std::string v = argv[++i];
        if (a == "--vis")
            options.vis = v;
        else if (a == "--less")
            options.less = v;
        else if (a == "--dir")
            options.dir = v;
        else if (a == "--timeout")
            options.timeoutMs = std::atoi(v.c_str()) * 1000;
        else if (a == "--starts")
            options.starts = std::max(1, std::atoi(v.c_str()));
        else if (a == "--sizes") {
            options.sizes.clear();
            for (size_t at = 0; at <= v.size();) {
                size_t comma = std::min(v.find(',', at), v.size());
                options.sizes.push_back(v.substr(at, comma - at));
                at = comma + 1;
            }
        } else
            return usage();
    }
    std::printf("vis %s, less %s, files in %s\n", options.vis.c_str(), options.less.c_str(),
                options.dir.c_str());
    std::error_code ec;
    fs::create_directories(options.dir, ec);
    std::vector<Row> rows;
    Bench bench(options);
    for (const std::string& label : options.sizes) {
        int64_t size = parseSize(label);
        if (size < (1 << 20)) {
            std::fprintf(stderr, "%s: not a size of 1M or more\n", label.c_str());
            continue;
        }
        std::string path = options.dir + "/log-" + label + ".txt";
        std::optional<FileLines> lines;
        if (fs::exists(path) && static_cast<int64_t>(fs::file_size(path)) == size)
            lines = findLines(path, size);
        if (!lines) {
            std::printf("writing %s ...\n", path.c_str());
            std::fflush(stdout);
            auto start = Clock::now();
            if (!writeLog(path, size))
                continue;
            std::printf("  written in %.1f s\n", bench::seconds(start));
            lines = findLines(path, size);
        }
        if (!lines) {
            std::fprintf(stderr, "%s: no marker line\n", path.c_str());
            continue;
        }
        std::printf("%s (%lld bytes) ...\n", path.c_str(), static_cast<long long>(size));
        std::fflush(stdout);
        Row row;
        row.label = label;
        row.size = size;
        bench.run(row, path, *lines);
        rows.push_back(row);
    }
    printTable(rows);
    return 0;
}
