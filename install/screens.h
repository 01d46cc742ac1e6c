// The installer's fixed screens: the background, the title and welcome
// boxes, the key legend on the bottom row and the framed boxes of the
// bottom rows (Description, Copying). The layout is made for 80 columns; a
// wider screen keeps it, with the boxes of the bottom rows widened and the
// menu centred.
#pragma once

#include <string>
#include <vector>

// CP437 box-drawing characters.
namespace box {
constexpr unsigned char horizontal = 0xC4, vertical = 0xB3, topLeft = 0xDA, topRight = 0xBF,
                        bottomLeft = 0xC0, bottomRight = 0xD9;
constexpr unsigned char doubleHorizontal = 0xCD, doubleVertical = 0xBA, doubleTopLeft = 0xC9,
                        doubleTopRight = 0xBB, doubleBottomLeft = 0xC8, doubleBottomRight = 0xBC;
constexpr unsigned char shade = 0xB1; // the background's fill
} // namespace box

// The platform's name in the texts.
extern const char* const platformName;

// Fills rows first..last with the shade character, blue on black, over the
// full width.
void fillBackground(int first, int last);
// The whole screen: cleared, then filled (rows 1 to the last).
void drawBackground();
// The title box on rows 1 to 3.
void drawTitle();

// One key of a legend: its name (red) and what it does (black), both on
// light grey.
struct LegendKey {
    const char* name;
    const char* meaning;
};
// Clears the bottom row in light grey and writes the keys from column 1.
void showKeyLegend(const std::vector<LegendKey>& legend);

// Shows the welcome box and its legend; reads keys until Enter or Esc and
// returns that key.
int welcomeScreen();

// Draws a single-line box over the full width on the rows top..bottom in
// light grey on blue, with title in its top border (before and after are
// the lines on either side of it on an 80-column screen), and makes 76
// columns of the rows inside it the text window (columns 3 to 78 on 80
// columns, centred on a wider screen).
void drawBottomBox(int top, int bottom, const char* title, int before, int after);
