#include "console/terminal.h"

#include "console/cp437.h"
#include "console/keydecode.h"
#include "console/terminfo.h"
#include "console/termsignals.h"
#include "utf8.h"

#include <algorithm>
#include <atomic>
#include <bitset>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/wait.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A cell whose contents on the terminal we do not know.
const Cell unknown = [] {
    Cell c;
    c.kind = 0xFF;
    return c;
}();

struct Terminal {
    bool open = false;
    bool suspended = false;
    SCREEN* screen = nullptr;
    FILE* tty = nullptr;
    int fd = -1;
    struct termios savedModes {};
    bool utf8 = false;
    int colours = 0; // 16, 8 or 0 (monochrome)
    int cursorShape = 2;
    int rows = 0; // the terminal's present size
    int cols = 0;
    std::bitset<256> pairsMade; // the colour pairs given to ncurses so far
    std::vector<Cell> shown;
    KeyDecoder decoder;
    std::deque<int> keys;
};

Terminal drv;

// Shared with conWaitKey, which takes no lock.
std::atomic<int> queuedKeys{0};
// A burst was cut off at its limit: ncurses may hold input that a poll on
// the terminal does not see.
std::atomic<bool> moreBuffered{false};
bool atexitRegistered = false;

void appendCapability(std::string& out, const char* name) {
    char* s = tigetstr(name);
    if (s && s != (char*)-1)
        out += s;
}

const char* capability(const char* name) {
    char* s = tigetstr(name);
    return s && s != (char*)-1 ? s : nullptr;
}

void prepareSignalRestore() {
    std::string bytes;
    appendCapability(bytes, "sgr0");
    appendCapability(bytes, "cnorm");
    appendCapability(bytes, "rmkx");
    appendCapability(bytes, "rmcup");
    setSignalRestore(drv.fd, bytes, drv.savedModes);
}

// CGA colour order to the terminal's ANSI order: blue and red, cyan and
// brown swap places.
int ansiColour(int cga) {
    static const int dark[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return dark[cga & 7] + (cga & 8);
}

void initColours() {
    drv.colours = 0;
    drv.pairsMade.reset();
    if (!has_colors() || start_color() == ERR)
        return;
    // Pair 0 stands for white on black, so that pair numbers are
    // (fg ^ 7) + n * bg for every fg, bg.
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    if (COLORS >= 16 && COLOR_PAIRS >= 256)
        drv.colours = 16;
    else if (COLORS >= 8 && COLOR_PAIRS >= 64)
        drv.colours = 8;
    else
        return;
    // The pairs are made when a cell first needs one (usePair): a screen
    // shows a few of them, and making all of them delayed every start.
}

// Makes the colour pair a cell needs, the first time it is needed.
void usePair(short pair) {
    if (pair == 0 || drv.pairsMade.test(size_t(pair)))
        return;
    int n = drv.colours, fg = (pair % n) ^ 7, bg = pair / n;
    init_pair(pair, short(ansiColour(fg)), short(ansiColour(bg)));
    drv.pairsMade.set(size_t(pair));
}

// The ncurses attributes and colour pair of a cell attribute. The blink
// bit is the top bit of the background: it shows as a bright background.
void cellStyle(int attribute, attr_t& attrs, short& pair) {
    int fg = attribute & 15, bg = (attribute >> 4) & 15;
    attrs = A_NORMAL;
    pair = 0;
    switch (drv.colours) {
    case 16:
        pair = short((fg ^ 7) + 16 * bg);
        break;
    case 8:
        pair = short(((fg & 7) ^ 7) + 8 * (bg & 7));
        if (fg & 8)
            attrs |= A_BOLD;
        break;
    default:
        if (bg)
            attrs |= A_REVERSE;
        if (fg & 8)
            attrs |= A_BOLD;
        break;
    }
    usePair(pair);
}

// Draws the cell at (y, x), 0-based; room is the number of columns left on
// the terminal's row. Returns the columns drawn (2 for a wide character).
int drawCell(int y, int x, const Cell& c, int room) {
    attr_t attrs;
    short pair;
    cellStyle(c.attribute, attrs, pair);
    if (drv.utf8) {
        char32_t glyph[maxCellMarks + 2];
        int width = c.kind == cellWideRight ? 1 : cellGlyph(c, glyph);
        if (c.kind == cellWideRight || width > room) {
            glyph[0] = U' '; // a half with no whole beside it on this terminal
            glyph[1] = 0;
            width = 1;
        }
        wchar_t text[maxCellMarks + 2];
        for (int i = 0; i < maxCellMarks + 2; i++)
            text[i] = wchar_t(glyph[i]);
        cchar_t cell;
        setcchar(&cell, text, attrs, pair, nullptr);
        mvwadd_wch(stdscr, y, x, &cell);
        return width;
    }
    unsigned char b = c.kind == cellWideRight ? '?' : cellPlainByte(c);
    chtype ch = (unsigned char)cp437Ascii(b);
    if (char letter = cp437Acs(b))
        if (chtype line = NCURSES_ACS(letter))
            ch = line;
    mvwaddch(stdscr, y, x, ch | attrs | COLOR_PAIR(pair));
    return 1;
}

void resetShown() {
    drv.shown.assign(size_t(drv.rows) * size_t(drv.cols), unknown);
}

// Takes a new terminal size over: ncurses resizes its windows, and the
// whole screen is drawn again.
void applyResize() {
    resized = 0;
    int rows = 0, cols = 0;
    if (!terminalSizeOf(drv.fd, rows, cols))
        return;
    if (rows != drv.rows || cols != drv.cols) {
        resizeterm(rows, cols);
        drv.rows = rows;
        drv.cols = cols;
        resizeNotice = true;
    }
    werase(stdscr);
    clearok(curscr, TRUE);
    resetShown();
}

void bindExtendedKeys() {
    for (const ExtendedKeyName* k = extendedKeyNames(); k->name; ++k) {
        const char* s = capability(k->name);
        if (!s)
            continue;
        int code = key_defined(s);
        if (code > 0)
            drv.decoder.bind(code, k->key);
    }
}

void putUtf8(std::string& out, char32_t u) {
    char bytes[4];
    out.append(bytes, size_t(encodeUtf8(u, bytes)));
}

// The sequence that selects a cell attribute on the normal screen, from the
// terminal's description.
std::string selectAttribute(int attribute) {
    std::string out;
    appendCapability(out, "sgr0");
    int fg = attribute & 15, bg = (attribute >> 4) & 15;
    const char* setaf = capability("setaf");
    const char* setab = capability("setab");
    if (drv.colours && setaf && setab) {
        if (drv.colours == 8) {
            if (fg & 8)
                appendCapability(out, "bold");
            fg &= 7;
            bg &= 7;
        }
        out += tiparm(setaf, ansiColour(fg));
        out += tiparm(setab, ansiColour(bg));
    } else if (bg) {
        appendCapability(out, "rev");
    }
    return out;
}

std::string moveTo(int row0, int col0) {
    const char* cup = capability("cup");
    return cup ? std::string(tiparm(cup, row0, col0)) : std::string();
}

// The last page on the normal screen: rows 1..rows-1 with their colours,
// the bottom row blank in white on black, the cursor at column 1 of row
// rows-1.
std::string pageBytes(const CellScreen& s) {
    std::string out;
    int rows = std::min(s.rows, drv.rows), cols = std::min(s.cols, drv.cols);
    if (rows < 1 || !s.cells)
        return out;
    for (int y = 0; y < rows - 1; ++y) {
        out += moveTo(y, 0);
        int current = -1;
        for (int x = 0; x < cols; ++x) {
            const Cell& cell = s.cells[size_t(y) * s.cols + x];
            if (cell.attribute != current) {
                current = cell.attribute;
                out += selectAttribute(current);
            }
            if (!drv.utf8) {
                out += cp437Ascii(cell.kind == cellWideRight ? '?' : cellPlainByte(cell));
                continue;
            }
            char32_t text[maxCellMarks + 2];
            if (cell.kind == cellWideRight || cellGlyph(cell, text) > cols - x) {
                out += ' ';
                continue;
            }
            for (int i = 0; text[i]; i++)
                putUtf8(out, text[i]);
            if (cell.kind == cellWide)
                x++; // the terminal moved on by two columns
        }
    }
    out += moveTo(rows - 1, 0);
    out += selectAttribute(7);
    appendCapability(out, "el");
    appendCapability(out, "sgr0");
    out += moveTo(rows - 2 >= 0 ? rows - 2 : 0, 0);
    return out;
}

std::string clearBytes() {
    std::string out = selectAttribute(7);
    appendCapability(out, "clear");
    appendCapability(out, "sgr0");
    return out;
}

void closeAtExit() {
    if (drv.open)
        terminalClose(conExitPlain, CellScreen{});
}

} // namespace

bool terminalMeasure(int& rows, int& cols) {
    if (drv.open) {
        rows = drv.rows;
        cols = drv.cols;
        return true;
    }
    int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = terminalSizeOf(fd, rows, cols);
    ::close(fd);
    return ok;
}

// Whether terminfo describes the terminal type of TERM. ncurses keeps (and
// never frees) what it allocated for a type it cannot find, so the viewer
// would end with that allocation lost: the viewer asks ncurses only about a
// type it knows. An entry found where ncurses looks is known; any other type
// is looked up by ncurses in a child process that ends at once (a fork and
// a second load of the description, which the usual start does without).
bool terminalTypeKnown(int fd) {
    if (terminfoEntryFound(std::getenv("TERM")))
        return true;
    const pid_t child = fork();
    if (child < 0)
        return true; // let newterm find out
    if (child == 0) {
        int error = 0;
        _exit(setupterm(nullptr, fd, &error) == OK ? 0 : 1);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool terminalOpen(int& rows, int& cols) {
    if (drv.open)
        return false;
    std::setlocale(LC_ALL, "");
    const char* codeset = nl_langinfo(CODESET);
    drv.utf8 = codeset && std::strcmp(codeset, "UTF-8") == 0;

    int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    FILE* tty = fdopen(fd, "r+");
    if (!tty) {
        ::close(fd);
        return false;
    }
    struct termios modes {};
    if (tcgetattr(fd, &modes) != 0) {
        std::fclose(tty);
        return false;
    }
    // Ours go in first, so ncurses leaves SIGINT, SIGTERM and SIGWINCH to us.
    installSignalHandlers();
    // The terminal's own size, never a LINES or COLUMNS left in the
    // environment from before a resize: the size was checked on the
    // terminal, and the screen must be what is checked.
    use_tioctl(TRUE);
    SCREEN* screen = terminalTypeKnown(fd) ? newterm(nullptr, tty, tty) : nullptr;
    if (!screen) {
        removeSignalHandlers();
        std::fclose(tty);
        return false;
    }
    set_term(screen);
    // A terminal that cannot place the cursor (TERM=dumb, a printing
    // terminal) cannot show a full screen: refuse it like an unknown one.
    char* moveCursor = tigetstr(const_cast<char*>("cup"));
    if (moveCursor == nullptr || moveCursor == reinterpret_cast<char*>(-1)) {
        endwin();
        delscreen(screen);
        tcsetattr(fd, TCSANOW, &modes);
        removeSignalHandlers();
        std::fclose(tty);
        return false;
    }
    drv.screen = screen;
    drv.tty = tty;
    drv.fd = fd;
    drv.savedModes = modes;
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    set_escdelay(25);
    initColours();
    drv.decoder = KeyDecoder();
    bindExtendedKeys();
    drv.keys.clear();
    queuedKeys = 0;
    drv.rows = LINES;
    drv.cols = COLS;
    resizeNotice = false;
    // The new screen's window is blank, as cells of blanks in attribute 7
    // draw (white on black, pair 0): the first flush draws only the others,
    // after the clear that ncurses begins a screen with.
    drv.shown.assign(size_t(drv.rows) * size_t(drv.cols), byteCell(' ', 7));
    prepareSignalRestore();
    armSignalRestore(true);
    drv.open = true;
    drv.suspended = false;
    if (!atexitRegistered) {
        std::atexit(closeAtExit);
        atexitRegistered = true;
    }
    rows = drv.rows;
    cols = drv.cols;
    return true;
}

bool terminalIsOpen() {
    return drv.open;
}

void terminalClose(ConsoleExit mode, const CellScreen& screen) {
    if (!drv.open)
        return;
    armSignalRestore(false);
    if (!drv.suspended) {
        curs_set(1);
        endwin();
    }
    std::string after;
    if (mode == conExitShowPage)
        after = pageBytes(screen);
    else if (mode == conExitClear)
        after = clearBytes();
    if (!after.empty())
        std::fwrite(after.data(), 1, after.size(), drv.tty);
    std::fflush(drv.tty);
    tcsetattr(drv.fd, TCSADRAIN, &drv.savedModes);
    delscreen(drv.screen);
    std::fclose(drv.tty);
    removeSignalHandlers();
    drv.screen = nullptr;
    drv.tty = nullptr;
    drv.fd = -1;
    forgetSignalTerminal();
    drv.open = false;
    drv.suspended = false;
    drv.keys.clear();
    queuedKeys = 0;
    moreBuffered = false;
}

void terminalInvalidate() {
    if (drv.open)
        resetShown();
}

void terminalRepaint() {
    if (drv.open && !drv.suspended)
        resized = 1; // the next flush clears and draws everything
}

void terminalFlush(const CellScreen& s) {
    if (!drv.open || drv.suspended)
        return;
    if (resized)
        applyResize();
    int rows = std::min(s.rows, drv.rows), cols = std::min(s.cols, drv.cols);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            const Cell& cell = s.cells[size_t(y) * s.cols + x];
            Cell& seen = drv.shown[size_t(y) * drv.cols + x];
            if (seen == cell)
                continue;
            int width = drawCell(y, x, cell, cols - x);
            seen = cell;
            if (width == 2) {
                // The terminal's next column is the right half just drawn.
                ++x;
                drv.shown[size_t(y) * drv.cols + x] = s.cells[size_t(y) * s.cols + x];
            } else if (cell.kind == cellWide) {
                // Drawn as one column: the right half is not known to match.
                if (x + 1 < cols)
                    drv.shown[size_t(y) * drv.cols + x + 1] = unknown;
            }
        }
    int cx = std::min(s.cursorX, drv.cols) - 1, cy = std::min(s.cursorY, drv.rows) - 1;
    if (cx >= 0 && cy >= 0)
        wmove(stdscr, cy, cx);
    wrefresh(stdscr);
}

void terminalSetCursorShape(int shape) {
    drv.cursorShape = shape;
    if (!drv.open || drv.suspended)
        return;
    if (shape == 0)
        curs_set(0);
    else if (shape == 1 && curs_set(2) != ERR)
        ;
    else
        curs_set(1);
}

int terminalWaitKey(int timeoutMs) {
    if (queuedKeys > 0 || moreBuffered || resizeNotice)
        return 1;
    int fd = signalTerminalFd();
    if (fd < 0)
        return 0;
    struct pollfd p[2] = {};
    p[0].fd = fd;
    p[0].events = POLLIN;
    p[1].fd = resizeWakeFd();
    p[1].events = POLLIN;
    int n = poll(p, p[1].fd >= 0 ? 2 : 1, timeoutMs < 0 ? -1 : timeoutMs);
    if (n > 0 && (p[1].revents & POLLIN))
        return 1; // the notice is set; the pipe is emptied when the size is taken
    if (resizeNotice)
        return 1;
    return n > 0 && (p[0].revents & (POLLIN | POLLHUP | POLLERR)) ? 1 : 0;
}

bool terminalTakeSize(int& rows, int& cols) {
    rows = drv.rows;
    cols = drv.cols;
    if (!drv.open || drv.suspended || !resizeNotice)
        return false;
    drainResizePipe();
    if (resized)
        applyResize();
    resizeNotice = false;
    rows = drv.rows;
    cols = drv.cols;
    return true;
}

int terminalWaitKeyOrInput(int fd, int timeoutMs) {
    if (queuedKeys > 0 || moreBuffered || resizeNotice)
        return 1;
    struct pollfd p[3] = {};
    p[0].fd = signalTerminalFd();
    p[0].events = POLLIN;
    p[1].fd = resizeWakeFd();
    p[1].events = POLLIN;
    p[2].fd = fd;
    p[2].events = POLLIN;
    // A descriptor below 0 is not watched.
    int n = poll(p, 3, timeoutMs < 0 ? -1 : timeoutMs);
    if (resizeNotice || (n > 0 && (p[1].revents & POLLIN)))
        return 1;
    if (n <= 0)
        return 0;
    if (p[0].fd >= 0 && (p[0].revents & (POLLIN | POLLHUP | POLLERR)))
        return 1;
    return p[2].revents ? 2 : 0;
}

int terminalReadKey() {
    if (!drv.open)
        return 0;
    while (drv.keys.empty()) {
        wtimeout(stdscr, -1);
        errno = 0;
        int c = wgetch(stdscr);
        if (c == ERR) {
            // The terminal is gone (hang-up): nothing more will come.
            if (errno != EINTR) {
                struct pollfd p {};
                p.fd = drv.fd;
                p.events = POLLIN;
                if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR)))
                    return 0;
            }
            continue;
        }
        // Everything that came with it makes one burst, so that Esc and the
        // key after it are seen together.
        std::vector<int> burst{c};
        wtimeout(stdscr, 0);
        moreBuffered = false;
        for (;;) {
            if (burst.size() >= 4096) {
                moreBuffered = true;
                break;
            }
            int more = wgetch(stdscr);
            if (more == ERR)
                break;
            burst.push_back(more);
        }
        for (int key : drv.decoder.decode(burst))
            drv.keys.push_back(key);
        queuedKeys = int(drv.keys.size());
    }
    int key = drv.keys.front();
    drv.keys.pop_front();
    queuedKeys = int(drv.keys.size());
    return key;
}

void terminalUnreadKey(int key) {
    drv.keys.push_front(key);
    queuedKeys = int(drv.keys.size());
}

void terminalBeep() {
    if (drv.open && !drv.suspended)
        beep();
}

void terminalSuspend() {
    if (!drv.open || drv.suspended)
        return;
    def_prog_mode();
    curs_set(1);
    endwin();
    armSignalRestore(false);
    drv.suspended = true;
}

void terminalResume() {
    if (!drv.open || !drv.suspended)
        return;
    reset_prog_mode();
    drv.suspended = false;
    armSignalRestore(true);
    // The program may have left anything on the screen, and the terminal
    // may have changed its size meanwhile.
    resized = 1;
    applyResize();
    terminalSetCursorShape(drv.cursorShape);
    wrefresh(stdscr);
}
