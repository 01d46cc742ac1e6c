// A small program on the console library for the harness test: it draws
// known cells, shows the code of every key it reads, and ends with conClose
// in the mode named by its argument.
//
//   conprobe restore|showpage|clear|plain
//
// Row 1 a title in white on blue, row 2 'A'.. in the 16 foregrounds, row 3
// blanks in the 16 backgrounds, row 4 code page 437 glyphs, row 5 the first
// line of a redirected standard input, row 6 the last key, row 7 the count
// of keys, row 8 the codes of all keys, row 9 the probe's process id, row 10
// the status of the command that the key ! runs, row 11 runs of one
// character, row 12 what conMeasure found before the terminal was opened, and
// a yellow on red Z in the bottom-right corner, drawn last. The key e calls
// exit(3) with the terminal still open, the key @ abort() (a crash); the key
// x ends the program.
#include "console/console.h"
#include "platform/system.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

void putString(int x, int y, const std::string& text, int attribute) {
    if (text.empty())
        return;
    std::vector<unsigned char> cells;
    for (unsigned char c : text) {
        cells.push_back(c);
        cells.push_back((unsigned char)attribute);
    }
    conPutText(x, y, x + int(text.size()) - 1, y, cells.data());
}

void clearRow(int y, int cols) {
    putString(1, y, std::string(size_t(cols), ' '), 7);
}

} // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "restore";
    std::string stdinLine;
    if (!isatty(0)) {
        char buf[256];
        if (std::fgets(buf, sizeof buf, stdin)) {
            stdinLine = buf;
            while (!stdinLine.empty() && (stdinLine.back() == '\n' || stdinLine.back() == '\r'))
                stdinLine.pop_back();
        }
        sysReopenStdinOnTerminal();
    }
    ConsoleInfo measured{};
    int measuredOk = conMeasure(measured);
    if (!conOpenTerminal()) {
        std::fprintf(stderr, "conprobe: no terminal\n");
        return 2;
    }
    ConsoleInfo info;
    conQueryInfo(info);
    conSetAttribute(7);
    conClearScreen();
    char title[80];
    std::snprintf(title, sizeof title, "PROBE %dx%d", info.rows, info.cols);
    putString(1, 1, title, 0x1F);
    for (int i = 0; i < 16; ++i)
        putString(1 + i, 2, std::string(1, char('A' + i)), i);
    for (int i = 0; i < 16; ++i)
        putString(1 + i, 3, " ", i << 4);
    // The blink bit: light grey + 128, shown with a bright background.
    putString(18, 3, "B", 0x87);
    const unsigned char glyphs[] = {0x01, 0x7F, 0xB0, 0xC9, 0xCD, 0xBB, 0xE3, 0x00, 0xFE, 0x80};
    for (size_t i = 0; i < sizeof glyphs; ++i) {
        unsigned char cell[2] = {glyphs[i], 0x0E};
        conPutText(1 + int(i), 4, 1 + int(i), 4, cell);
    }
    putString(1, 5, "stdin: " + stdinLine, 7);
    putString(60, 5, "tty=" + std::to_string(sysIsTerminal(0)), 7);
    putString(1, 9, "pid=" + std::to_string(getpid()), 7);
    std::snprintf(title, sizeof title, "measured %d %dx%d", measuredOk, measured.rows,
                  measured.cols);
    putString(1, 12, title, 7);
    // Runs of one character, which ncurses may send as a repeat.
    putString(1, 11, std::string(30, '\xC4') + std::string(30, 'x'), 0x1E);
    // The bottom-right cell, which a terminal cannot write without care.
    putString(info.cols, info.rows, "Z", 0x4E);
    conGotoXY(1, 6);
    conSetCursorShape(2);

    int count = 0;
    std::string history;
    for (;;) {
        conFlush();
        while (!conWaitKey(1000))
            ;
        int key = conReadKey();
        if (key == 'x' || key == 0)
            break;
        if (key == 'e')
            std::exit(3); // an error exit without conClose
        if (key == '@')
            std::abort();
        if (key == '!') {
            // The command finds the terminal in its normal modes, or exits 1.
            int status = sysRunCommand("printf 'COMMAND RAN\\n'; stty -a | grep -q -- '-icanon' && "
                                       "exit 1; exit 5");
            putString(1, 10, "status=" + std::to_string(status), 7);
            continue;
        }
        ++count;
        char text[64];
        std::snprintf(text, sizeof text, "key=%04X shift=%d ctrl=%d", key, conLastKeyShift(),
                      conLastKeyCtrl());
        clearRow(6, info.cols);
        putString(1, 6, text, 7);
        std::snprintf(text, sizeof text, "keys=%d", count);
        putString(1, 7, text, 7);
        std::snprintf(text, sizeof text, "%04X ", key);
        history += text;
        if (int(history.size()) > info.cols)
            history.erase(0, history.size() - size_t(info.cols));
        putString(1, 8, history, 7);
    }
    if (mode == "showpage")
        conClose(conExitShowPage);
    else if (mode == "clear")
        conClose(conExitClear);
    else if (mode == "plain")
        conClose(conExitPlain);
    else
        conClose(conExitRestore);
    return 0;
}
