// Reading the memory console back in viewer tests.
#pragma once

#include "console/console.h"
#include "console/cp437.h"
#include "ui/screenlock.h"
#include "ui/screentext.h"
#include "ui/video.h"
#include "utf8.h"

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

// The cells of columns from..to of row y (to 0: the last column); false when
// they are not all on the screen.
inline bool rowCells(int y, int from, int to, std::vector<Cell>& cells) {
    if (to == 0)
        to = screenInfo.cols;
    cells.assign(static_cast<size_t>(to - from + 1), Cell{});
    return conGetText(from, y, to, y, cells.data()) != 0;
}

// Columns from..to of row y as the terminal shows them, in UTF-8: code page
// 437 bytes as their glyphs, characters with their marks, the right half of
// a wide character as nothing.
inline std::string rowShown(int y, int from = 1, int to = 0) {
    std::vector<Cell> cells;
    if (!rowCells(y, from, to, cells))
        return "<off-screen>";
    std::string s;
    char bytes[4];
    for (const Cell& c : cells) {
        if (c.kind == cellWideRight)
            continue;
        char32_t ch = c.kind == cellByte ? cp437ToUnicode(static_cast<unsigned char>(c.ch)) : c.ch;
        s.append(bytes, static_cast<size_t>(encodeUtf8(ch, bytes)));
        for (char32_t m : c.marks)
            if (m)
                s.append(bytes, static_cast<size_t>(encodeUtf8(m, bytes)));
    }
    return s;
}

// One letter a cell of columns from..to of row y: "b" a code page 437 byte,
// "u" a character, "W" and ">" the halves of a wide one.
inline std::string rowKinds(int y, int from = 1, int to = 0) {
    std::vector<Cell> cells;
    if (!rowCells(y, from, to, cells))
        return "<off-screen>";
    std::string s;
    for (const Cell& c : cells)
        s += c.kind == cellWide        ? 'W'
             : c.kind == cellWideRight ? '>'
             : c.kind == cellUnicode   ? 'u'
                                       : 'b';
    return s;
}

// Texts of the user interface in UTF-8 (or not) for one test's scope.
class UiTextIn {
public:
    explicit UiTextIn(bool utf8) : before(uiTextUtf8) { uiTextUtf8 = utf8; }
    ~UiTextIn() { uiTextUtf8 = before; }
    UiTextIn(const UiTextIn&) = delete;
    UiTextIn& operator=(const UiTextIn&) = delete;

private:
    bool before;
};
