// The installer's input field: its editing keys in both modes, Enter and
// Esc, the cells it covers given back, and texts longer than the field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "install/installfield.h"
#include "screen_fixture.h"

namespace {

using InstallFieldTest = InstallScreenTest;

// The target holds start before editing and must hold answer after Enter. The cursor begins behind
// the text, so in "abc" Left and Backspace remove the 'b'.
struct EditCase {
    const char* name;
    const char* start;
    std::vector<int> keys; // Enter is added
    const char* answer;
};

TEST_F(InstallFieldTest, EditsTheTextAsEachKeyAsks) {
    using namespace keys;
    const EditCase cases[] = {
        {"overwrite is the start mode", "abc", {Home, 'X'}, "Xbc"},
        {"overwrite extends the text at its end", "abc", {'d', 'e'}, "abcde"},
        {"insert after Ins", "abc", {Ins, Home, 'X'}, "Xabc"},
        {"Ins twice is overwrite again", "abc", {Ins, Ins, Home, 'X'}, "Xbc"},
        {"Backspace removes before the cursor", "abc", {Left, Backspace}, "ac"},
        {"Backspace at the start does nothing", "abc", {Home, Backspace}, "abc"},
        {"Del removes at the cursor", "abc", {Home, Del}, "bc"},
        {"Del at the end does nothing", "abc", {Del}, "abc"},
        {"Left stops at the start", "ab", {Left, Left, Left, 'X'}, "Xb"},
        {"Right stops at the end", "ab", {Home, Right, Right, Right, 'X'}, "abX"},
        {"End goes behind the text", "ab", {Home, End, 'X'}, "abX"},
        {"line feed and other extended keys do nothing", "ab", {10, F1, Up, PgDn}, "ab"},
        {"blanks are characters", "", {'a', ' ', 'b'}, "a b"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The mode is a global that outlives the field; without this, the case that ends in insert
        // mode would change the ones after it.
        fieldInsertMode = false;
        std::string target = c.start;
        // edit() reads its keys from the console's queue, so they must all be waiting, with Enter
        // last to end it.
        for (int key : c.keys)
            conPushKey(key);
        conPushKey(Enter);
        InstallField field(64, 6, target);
        EXPECT_EQ(field.edit(), Enter);
        EXPECT_EQ(target, c.answer);
    }
}

TEST_F(InstallFieldTest, EscKeepsTheTargetAndEitherKeyGivesTheCellsBack) {
    setTextColor(1, 0);
    // Fills the screen with a pattern in other colours, so a covered cell that is not given back
    // shows up in the comparison.
    for (int y = 1; y <= 25; ++y) {
        gotoXY(1, y);
        writeRepeated(0xB1, 80);
    }
    // Taken before the field exists, since the constructor already draws the frame and the text.
    const std::vector<unsigned char> before = wholeScreen();
    for (int end : {keys::Esc, keys::Enter}) {
        SCOPED_TRACE(end);
        std::string target = "/home/u/bre";
        {
            // A width of 64 is centred on 80 columns: (80 - 64) / 2 + 1 = 9, up to 72. The frame
            // lies one cell outside, in columns 8 and 73 and rows 5 and 7.
            InstallField field(64, 6, target);
            // The frame: white on light grey around columns 9..72.
            EXPECT_EQ(static_cast<unsigned char>(text(5, 8, 8)[0]), 0xC9);
            EXPECT_EQ(static_cast<unsigned char>(text(7, 73, 73)[0]), 0xBC);
            // The text has 11 characters, so 53 blanks fill the field's 64 cells.
            EXPECT_EQ(text(6, 9, 72), "/home/u/bre" + std::string(53, ' '));
            EXPECT_EQ(attributeAt(9, 6), 15 + 16 * 7);
            EXPECT_EQ(conCursorShape(), 2);
            conPushKey('X');
            conPushKey(end);
            EXPECT_EQ(field.edit(), end);
            // Compared while the field still exists: edit() itself puts the cells back, and the
            // destructor is left with the cursor.
            EXPECT_EQ(wholeScreen(), before);
        }
        EXPECT_EQ(conCursorShape(), 0); // hidden by the destructor
        EXPECT_EQ(target, end == keys::Esc ? "/home/u/bre" : "/home/u/breX");
    }
}

TEST_F(InstallFieldTest, ATextLongerThanTheFieldShowsTheStretchAroundTheCursor) {
    std::string start(100, 'a');
    start.replace(0, 5, "first");
    start.replace(95, 5, "lasts");
    std::string target = start;
    InstallField field(20, 6, target);
    int x = (80 - 20) / 2 + 1;
    // The cursor behind the text: the field ends with its last characters.
    EXPECT_EQ(text(6, x, x + 19), std::string(14, 'a') + "lasts ");
    conPushKey(keys::Home);
    conPushKey('F'); // overwrite the first character
    conPushKey(keys::End);
    conPushKey('!');
    conPushKey(keys::Enter);
    EXPECT_EQ(field.edit(), keys::Enter);
    // 'F' replaced a character, while '!' was added behind the text: 100 + 1.
    EXPECT_EQ(target.size(), 101u);
    EXPECT_EQ(target.substr(0, 5), "First");
    EXPECT_EQ(target.substr(95), "lasts!");
}

TEST_F(InstallFieldTest, InsertModeShowsASolidCursorAndLastsIntoTheNextField) {
    fieldInsertMode = false;
    std::string target = "ab";
    {
        // This block ends the first field, whose destructor hides the cursor, so the shape checked
        // further down comes from the next field. Esc drops the text but not the mode.
        InstallField field(64, 6, target);
        conPushKey(keys::Ins);
        conPushKey(keys::Esc);
        field.edit();
        EXPECT_EQ(conCursorShape(), 1);
    }
    EXPECT_TRUE(fieldInsertMode);
    InstallField next(64, 8, target);
    EXPECT_EQ(conCursorShape(), 1);
    conPushKey(keys::Home);
    conPushKey('X');
    conPushKey(keys::Enter);
    next.edit();
    EXPECT_EQ(target, "Xab");
    // Other tests expect a field to start in overwrite mode, so the global is put back.
    fieldInsertMode = false;
}

} // namespace
