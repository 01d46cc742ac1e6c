/*
 * Draws a boxed menu of four items and runs the key loop that moves the highlight, edits a folder,
 * switches the build or ends the menu. Item lines are built from installDir, dllDir and dllVersion
 * each time they are drawn, so a change shows as soon as the loop draws the item again. The rows
 * and columns from itemRow and menuLeft must agree with the box that drawMenuBox draws.
 */
#include "install/installmenu.h"

#include "console/keys.h"
#include "install/installer.h"
#include "install/installfield.h"
#include "install/screens.h"
#include "install/textscreen.h"

#include <string>

namespace {
constexpr int black = 0, lightGrey = 7, white = 15;
constexpr int itemCount = 4;
constexpr int lineWidth = 67;   // inside the menu box
constexpr int valueColumn = 31; // where "[ " starts in an item's line (0-based)
// The brackets and their blanks take four columns, which leaves 67 - 31 - 4 = 32 for the value.
constexpr int valueRoom = lineWidth - valueColumn - 4;
constexpr int fieldWidth = 64;

// The menu box's left column: column 7 on 80 columns, centred on wider ones.
int menuLeft() {
    // On 100 columns this gives 7 + 10 = 17.
    return 7 + (screenSize.cols > 80 ? (screenSize.cols - 80) / 2 : 0);
}

// The row of item 1..4 (the separator is on row 9).
int itemRow(int item) {
    return item == 4 ? 10 : 5 + item;
}

// A folder longer than the value field shows its end, after ".../".
std::string fitted(const std::string& value) {
    if (static_cast<int>(value.size()) <= valueRoom)
        return value;
    // The prefix counts towards the room: 4 + the last 28 characters make 32, so the closing
    // bracket stays inside the line.
    return ".../" + value.substr(value.size() - (valueRoom - 4));
}

std::string itemLine(int item) {
    std::string line;
    auto withValue = [&](const char* label, const std::string& value) {
        line = std::string(" ") + label;
        // Pads the label so that the brackets of the items line up; a label longer than 31
        // characters would be cut here.
        line.resize(valueColumn, ' ');
        line += "[ " + fitted(value) + " ]";
    };
    switch (item) {
    case 1:
        withValue("Vistrel/2 directory...", installDir);
        break;
    case 2:
        withValue("DLL Installation", dllVersion ? "Yes" : "No");
        break;
    case 3:
        withValue("DLL Directory...", dllDir);
        break;
    default:
        line = " Start Installation";
        break;
    }
    // The full width makes the highlight span the box and overwrites whatever a longer value left
    // on the row.
    line.resize(lineWidth, ' ');
    return line;
}

void drawItem(int item, bool current) {
    if (current)
        setTextColor(white, black);
    else
        setTextColor(black, lightGrey);
    gotoXY(menuLeft() + 1, itemRow(item));
    writeText(itemLine(item));
}

void drawMenuBox() {
    int left = menuLeft();
    setTextColor(black, lightGrey);
    gotoXY(left, 5);
    writeRepeated(box::doubleTopLeft, 1);
    writeRepeated(box::doubleHorizontal, lineWidth);
    writeRepeated(box::doubleTopRight, 1);
    for (int y = 6; y <= 10; ++y) {
        gotoXY(left, y);
        writeRepeated(box::doubleVertical, 1);
        if (y == 9)
            writeRepeated(box::horizontal, lineWidth);
        else
            writeRepeated(' ', lineWidth);
        writeRepeated(box::doubleVertical, 1);
    }
    gotoXY(left, 11);
    writeRepeated(box::doubleBottomLeft, 1);
    writeRepeated(box::doubleHorizontal, lineWidth);
    writeRepeated(box::doubleBottomRight, 1);
    for (int item = 1; item <= itemCount; ++item)
        drawItem(item, false);
}

const char* description(int item) {
    switch (item) {
    case 1:
        return "Press ENTER to specify the directory where the Vistrel/2 2.11 files should  be "
               "placed.";
    case 2:
        return dllVersion ? "Press ENTER to select the non-DLL based version of Vistrel/2 2.11"
                          : "Press ENTER to select the DLL based version of Vistrel/2 2.11";
    case 3:
        return "Press ENTER to specify the directory where the Vistrel/2 2.11 DLL files     "
               "should be placed.";
    default:
        return "Press ENTER to begin installation of Vistrel/2 2.11. This will copy the     "
               "relevant files to the directories specified above.";
    }
}

void editFolder(std::string& folder, int row) {
    std::string answer = folder;
    // The field keeps a reference to answer, so answer is declared first and outlives it.
    InstallField field(fieldWidth, row, answer);
    if (field.edit() == keys::Enter)
        folder = answer;
}
} // namespace

void showDescription(const char* text) {
    // On 80 columns the 31 + 13 + 34 characters of the top border fill the 78 between the corners.
    // On 25 rows the box takes rows 20 to 24, with three rows of text inside.
    drawBottomBox(screenSize.rows - 5, screenSize.rows - 1, " Description ", 31, 34);
    windowPrintf("%s", text);
    resetTextWindow();
}

int runMenu() {
    showKeyLegend({{" I", "-Start Installation "}, {" ENTER", "-Select "}, {" ESC", "-Cancel"}});
    // Stops short of the title's rows and of the legend just written on the last row.
    fillBackground(4, screenSize.rows - 1);
    drawMenuBox();
    int item = 1;
    for (;;) {
        drawItem(item, true);
        showDescription(description(item));
        int key = getKey();
        // The item the highlight has moved away from, or 0 when it stays; only that one needs
        // redrawing in plain colours.
        int left = 0;
        if (key == keys::Up) {
            left = item;
            item = item == 1 ? itemCount : item - 1;
        } else if (key == keys::Down) {
            left = item;
            item = item == itemCount ? 1 : item + 1;
        } else if (key == keys::Enter) {
            // After an edit or a switch left is still 0, and the top of the loop redraws the item
            // with its new value. The switch, 1 - dllVersion, relies on dllVersion being 0 or 1.
            if (item == 1)
                editFolder(installDir, itemRow(1));
            else if (item == 3)
                editFolder(dllDir, itemRow(3));
            else if (item == 2)
                dllVersion = 1 - dllVersion;
            else
                return keys::Enter;
        } else if (key == 'I' || key == 'i') {
            return keys::Enter;
        } else if (key == keys::Esc) {
            return keys::Esc;
        }
        if (left)
            drawItem(left, false);
    }
}
