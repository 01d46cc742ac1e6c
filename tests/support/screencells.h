// Reading the memory console back in viewer tests.
#pragma once

#include "console/console.h"
#include "ui/screenlock.h"
#include "ui/video.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Columns from..to (1-based, inclusive) of row y as text; NUL shows as '\0'.
inline std::string rowText(int y, int from = 1, int to = 0) {
    if (to == 0)
        to = screenInfo.cols;
    std::vector<unsigned char> cells(2 * static_cast<size_t>(to - from + 1));
    if (!conGetText(from, y, to, y, cells.data()))
        return "<off-screen>";
    std::string s;
    for (size_t i = 0; i < cells.size(); i += 2)
        s += static_cast<char>(cells[i]);
    return s;
}

inline int cellAttr(int x, int y) {
    unsigned char cell[2] = {0, 0};
    conGetText(x, y, x, y, cell);
    return cell[1];
}

inline int cellChar(int x, int y) {
    unsigned char cell[2] = {0, 0};
    conGetText(x, y, x, y, cell);
    return cell[0];
}

inline ConsoleInfo consoleState() {
    ConsoleInfo info;
    conQueryInfo(info);
    return info;
}

// A fresh memory screen of the given size filled with '.' in attribute 0x1E,
// so that untouched cells are told apart from written blanks, measured into
// screenInfo, with the screen lock created.
inline void openScreen(int rows = 25, int cols = 80) {
    conOpenMemory(rows, cols);
    std::vector<unsigned char> fill(2 * static_cast<size_t>(rows) * cols);
    for (size_t i = 0; i < fill.size(); i += 2) {
        fill[i] = '.';
        fill[i + 1] = 0x1E;
    }
    conPutText(1, 1, cols, rows, fill.data());
    conGotoXY(1, 1);
    conSetAttribute(7);
    videoGetInfo(screenInfo);
    createScreenLock();
}

inline std::string dots(int n) {
    return std::string(static_cast<size_t>(n), '.');
}
inline std::string blanks(int n) {
    return std::string(static_cast<size_t>(n), ' ');
}
