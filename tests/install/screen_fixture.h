// A 25 x 80 memory console for the installer's unit tests, and its rows
// read back as text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "install/textscreen.h"

class InstallScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        conOpenMemory(25, 80);
        measureScreen();
        resetTextWindow();
    }
    // Columns from..to of a row, the CP437 bytes as they stand.
    static std::string text(int row, int from = 1, int to = 80) {
        std::vector<unsigned char> cells(2 * static_cast<size_t>(to - from + 1));
        conGetText(from, row, to, row, cells.data());
        std::string line;
        for (size_t i = 0; i < cells.size(); i += 2)
            line += static_cast<char>(cells[i]);
        return line;
    }
    static int attributeAt(int x, int y) {
        unsigned char cell[2];
        conGetText(x, y, x, y, cell);
        return cell[1];
    }
    static std::vector<unsigned char> wholeScreen() {
        std::vector<unsigned char> cells(2 * 25 * 80);
        conGetText(1, 1, 80, 25, cells.data());
        return cells;
    }
};
