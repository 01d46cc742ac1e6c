/*
 * Draws the installer's fixed screens out of runs of CP437 characters, placed with gotoXY and
 * written in the colours set just before. Border lengths are worked out so that corners, lines and
 * title add up to the box's width. The welcome screen also waits for its key, and drawBottomBox
 * leaves a text window set, which stays in force until resetTextWindow.
 */
#include "install/screens.h"

#include "console/keys.h"
#include "install/textscreen.h"

#include <cstring>

// A const at namespace scope is normally private to its source file; the extern declaration in
// screens.h gives this one external linkage.
const char* const platformName = "Linux";

namespace {
constexpr int black = 0, blue = 1, red = 4, lightGrey = 7;

// Column that centres a line of length characters.
int centred(int length) {
    // The + 1 makes the column 1-based: a 64-column box on 80 columns starts at 16 / 2 + 1 = 9 and
    // ends at 72.
    return (screenSize.cols - length) / 2 + 1;
}

std::string padded(const std::string& text, size_t width) {
    std::string line = text;
    // Only lengthens: a text longer than width is returned whole and would push the right border
    // outwards.
    if (line.size() < width)
        line.resize(width, ' ');
    return line;
}
} // namespace

void fillBackground(int first, int last) {
    setTextColor(blue, black);
    for (int y = first; y <= last; ++y) {
        gotoXY(1, y);
        writeRepeated(box::shade, screenSize.cols);
    }
}

void drawBackground() {
    setTextColor(blue, black);
    clearWholeScreen();
    fillBackground(1, screenSize.rows);
}

void drawTitle() {
    std::string text = std::string("Kestrin's Vistrel/2 for ") + platformName + " Installation";
    // The two extra columns are the blanks around the text, and the borders add two more. With
    // "Linux" the text has 42 characters, so the box is 46 wide and starts at column 18 of 80.
    int inner = static_cast<int>(text.size()) + 2;
    int x = centred(inner + 2);
    setTextColor(black, lightGrey);
    gotoXY(x, 1);
    writeRepeated(box::topLeft, 1);
    writeRepeated(box::horizontal, inner);
    writeRepeated(box::topRight, 1);
    gotoXY(x, 2);
    writeRepeated(box::vertical, 1);
    writeText(" " + text + " ");
    writeRepeated(box::vertical, 1);
    gotoXY(x, 3);
    writeRepeated(box::bottomLeft, 1);
    writeRepeated(box::horizontal, inner);
    writeRepeated(box::bottomRight, 1);
}

void showKeyLegend(const std::vector<LegendKey>& legend) {
    gotoXY(1, screenSize.rows);
    setTextColor(black, lightGrey);
    // Blanks in the colours just set and leaves the cursor in column 1, where the first key is
    // written.
    clearToEol();
    for (const LegendKey& key : legend) {
        setTextColor(red, lightGrey);
        writeText(key.name);
        setTextColor(black, lightGrey);
        writeText(key.meaning);
    }
}

int welcomeScreen() {
    drawTitle();
    const int width = 64, inner = width - 2;
    const char* const title = " Installation Utility ";
    const std::string lines[] = {
        std::string("Welcome to Kestrin's Vistrel/2 for ") + platformName + " installation",
        "program. This program will install the Vistrel/2 fileviewer",
        "onto your system. To install requires up to 450k of disk",
        "space. Press ENTER to continue or <ESC> to cancel.",
    };
    int x = centred(width);
    int titleLength = static_cast<int>(std::strlen(title));
    // The title's 22 characters leave 40 of the 62 inner columns, 20 on either side. The right
    // part is computed as the remainder, so an odd difference would still fill the border exactly.
    int before = (inner - titleLength) / 2;
    setTextColor(black, lightGrey);
    gotoXY(x, 9);
    writeRepeated(box::topLeft, 1);
    writeRepeated(box::horizontal, before);
    writeText(title);
    writeRepeated(box::horizontal, inner - before - titleLength);
    writeRepeated(box::topRight, 1);
    int y = 10;
    for (const std::string& line : lines) {
        gotoXY(x, y++);
        writeRepeated(box::vertical, 1);
        writeText(padded(" " + line, inner));
        writeRepeated(box::vertical, 1);
    }
    // After the four lines y is 14, the row of the bottom border.
    gotoXY(x, y);
    writeRepeated(box::bottomLeft, 1);
    writeRepeated(box::horizontal, inner);
    writeRepeated(box::bottomRight, 1);

    showKeyLegend({{" ENTER", "-Continue "}, {" ESC", "-Cancel"}});
    for (;;) {
        int key = getKey();
        if (key == keys::Enter || key == keys::Esc)
            return key;
    }
}

void drawBottomBox(int top, int bottom, const char* title, int before, int after) {
    // A wider screen widens the box and keeps the title where the 80
    // columns put it relative to the middle.
    int extra = screenSize.cols - 80;
    // On 120 columns extra is 40, so 31 and 34 become 51 and 54, and with a 13-character title
    // they fill the 118 inner columns. An odd extra gives its spare column to the right side.
    if (extra > 0) {
        before += extra / 2;
        after += extra - extra / 2;
    }
    int inner = screenSize.cols - 2;
    setTextColor(lightGrey, blue);
    gotoXY(1, top);
    writeRepeated(box::topLeft, 1);
    writeRepeated(box::horizontal, before);
    writeText(title);
    writeRepeated(box::horizontal, after);
    writeRepeated(box::topRight, 1);
    for (int y = top + 1; y < bottom; ++y) {
        gotoXY(1, y);
        writeRepeated(box::vertical, 1);
        writeRepeated(' ', inner);
        writeRepeated(box::vertical, 1);
    }
    gotoXY(1, bottom);
    writeRepeated(box::bottomLeft, 1);
    writeRepeated(box::horizontal, inner);
    writeRepeated(box::bottomRight, 1);
    // 76 columns, one blank inside either border on 80: the descriptions'
    // runs of blanks put their line breaks there, so a wider screen keeps
    // the window that wide, in the middle.
    int left = 3 + (extra > 0 ? extra / 2 : 0);
    // This also puts the cursor in the window's top-left corner, so the next windowPrintf starts
    // there, still in light grey on blue.
    setTextWindow(left, top + 1, left + 75, bottom - 1);
}
