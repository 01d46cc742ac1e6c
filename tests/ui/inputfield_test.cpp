/*
 * Runs a one-line input field on a memory console and checks the answer, the row it draws, the
 * cursor and the history. A case builds an InputField over a caller's buffer, queues keys and
 * calls edit(), which reads them until Enter, Esc or a quit key. The keys must be queued first,
 * since nothing types while edit() runs. insertMode, messageCountdown and the screen outlive a
 * field, so the fixture sets them anew before each test. The UTF-8 cases look at the field through
 * the screen painter, which runs while the field is still open.
 */
#include "ui/inputfield.h"

#include "console/keys.h"
#include "screencells.h"
#include "ui/messageline.h"
#include "ui/repaint.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

namespace {

class Input : public ::testing::Test {
protected:
    void SetUp() override {
        openScreen(25, 80);
        insertMode = false;
        // Not 0, so that a test can see the opened field set it to 0, which holds the line against
        // the clock.
        messageCountdown = 3;
    }
    static void push(std::initializer_list<int> ks) {
        for (int k : ks)
            conPushKey(k);
    }
};

// A resize while the field is open: the screen's owner draws its screen,
// then the field is drawn again on the new bottom row with its text.
TEST_F(Input, AResizeDrawsTheFieldAgainOnTheNewBottomRow) {
    // A lambda without captures can use a static but no ordinary local. The static keeps its value
    // between runs, so it is zeroed again below.
    static int paints = 0;
    paints = 0;
    ScreenPainter before = bindScreenPainter([] { ++paints; });
    char buffer[11] = "";
    InputField field(10, "Find", buffer);
    conPushKey('a');
    conResizeMemory(30, 90);
    conPushKey('b');
    conPushKey(keys::Enter);
    // Pushed keys come before the resize on the memory console; the resize
    // is taken at the first read, so this types "a" and "b" after it.
    EXPECT_EQ(field.edit(), keys::Enter);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(screenInfo.rows, 30);
    // The painter is bound for the whole program, so the one found at the start is put back for
    // the tests that follow.
    bindScreenPainter(before);
}

TEST_F(Input, ShowsPromptBracketsAndHoldsLine) {
    char buffer[11] = "";
    InputField field(10, "Find", buffer);
    // "Find:[" takes columns 1 to 6, the ten places of the field 7 to 16 and the closing bracket
    // 17. The cursor of an empty field is therefore in column 7.
    EXPECT_EQ(rowText(25, 1, 17), "Find:[" + blanks(10) + "]");
    EXPECT_EQ(rowText(25, 18, 80), blanks(63)) << "the whole row is blanked";
    EXPECT_EQ(consoleState().cursorX, 7);
    EXPECT_EQ(consoleState().cursorY, 25);
    // Shape 2 is the overwrite cursor. Inserting gives shape 1, and 0 is a hidden cursor.
    EXPECT_EQ(conCursorShape(), 2);
    EXPECT_EQ(messageCountdown, 0);
}

struct EditCase {
    const char* name;
    const char* start;
    int width;
    bool insert;
    std::initializer_list<int> keys; // Enter is pushed after them
    const char* answer;
};

TEST_F(Input, EditingKeys) {
    using namespace keys;
    // The cursor starts at 0 whatever the start text. With "ab" in overwrite mode, Left does
    // nothing, x replaces a, End goes to 2, both Rights stop there and y is appended: "xby". A
    // full field takes no insert even in its middle, because the text would pass the width, while
    // overwriting inside it still works as the length stays the same.
    const EditCase cases[] = {
        {"typing into empty overwrite field", "", 8, false, {'a', 'b', 'c'}, "abc"},
        {"full field ignores insert", "abcde", 5, true, {End, 'z', Home, 'y'}, "abcde"},
        {"overwrite at position 2 keeps length", "abcde", 5, false, {Right, Right, 'z'}, "abzde"},
        {"overwrite at end of full field ignored", "abcde", 5, false, {End, 'z'}, "abcde"},
        {"overwrite extends text at its end", "ab", 5, false, {End, 'c'}, "abc"},
        {"insert moves the rest right", "ac", 5, true, {Right, 'b'}, "abc"},
        {"del at end changes nothing", "abc", 5, false, {End, Del}, "abc"},
        {"del under cursor", "abc", 5, false, {Home, Del}, "bc"},
        {"backspace at 0 changes nothing", "abc", 5, false, {Backspace}, "abc"},
        {"backspace deletes before cursor", "abc", 5, false, {End, Backspace, Backspace}, "a"},
        {"backspace in middle", "abcd", 5, false, {Right, Right, Backspace}, "acd"},
        {"left at 0 and right at end stop",
         "ab",
         5,
         false,
         {Left, 'x', End, Right, Right, 'y'},
         "xby"},
        {"start text cut to width", "abcdefgh", 4, false, {}, "abcd"},
        {"tab is a character, LF and F1 ignored", "", 5, false, {Tab, 10, F1, PgUp, 'a'}, "\ta"},
        {"ins switches to insert", "bc", 5, false, {Ins, 'a'}, "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openScreen(25, 80);
        // Set before the field is built, since a field takes its first cursor shape from the mode
        // it finds.
        insertMode = c.insert;
        char buffer[32];
        // strcpy checks no length: a start text in the table must stay below the 32 bytes of the
        // buffer. The longest has 8 characters.
        std::strcpy(buffer, c.start);
        InputField field(c.width, "Line", buffer);
        push(c.keys);
        push({Enter});
        EXPECT_EQ(field.edit(), 13);
        EXPECT_STREQ(buffer, c.answer);
    }
}

TEST_F(Input, EscKeepsBufferAndRestoresBanner) {
    char buffer[11] = "old";
    InputField field(10, "Find", buffer);
    push({'n', 'e', 'w', keys::Esc});
    // Esc leaves the caller's text as it was although three characters were typed over it. The
    // banner comes back with a running countdown, so the line is no longer held.
    EXPECT_EQ(field.edit(), 27);
    EXPECT_STREQ(buffer, "old");
    EXPECT_EQ(rowText(25, 1, 9), "Vistrel/2");
    EXPECT_EQ(messageCountdown, messageHoldTicks);
}

TEST_F(Input, InsModeIsSharedAndSetsCursorShape) {
    {
        // The block ends the first field before the second is built. Its destructor hides the
        // cursor but leaves insertMode on, which is how the mode passes to the next field.
        char buffer[6] = "";
        InputField field(5, "A", buffer);
        push({keys::Ins, keys::Enter});
        field.edit();
        EXPECT_TRUE(insertMode);
        EXPECT_EQ(conCursorShape(), 1);
    }
    EXPECT_EQ(conCursorShape(), 0) << "destruction hides the cursor";
    char buffer[6] = "";
    InputField next(5, "B", buffer);
    EXPECT_EQ(conCursorShape(), 1) << "the next field starts inserting";
}

TEST_F(Input, HistoryWalksBackStopsAtOldestAndForwardAtNewest) {
    using namespace keys;
    InputHistory history = {"one", "two", "three"};
    // Each case gets a new field, so each walk starts behind the newest entry. Four Ups give
    // three, two, one and one again, and a Down from there gives "two". In the last case the entry
    // replaces "zzzzz" and puts the cursor at 0, so T overwrites the t of "three".
    struct {
        const char* name;
        std::initializer_list<int> keys;
        const char* answer;
    } cases[] = {
        {"up loads newest", {Up}, "three"},
        {"fourth up keeps oldest", {Up, Up, Up, Up}, "one"},
        {"down walks forward", {Up, Up, Up, Up, Down}, "two"},
        {"down stops at newest", {Up, Up, Down, Down, Down}, "three"},
        {"down without up keeps typed text", {'x', Down}, "x"},
        {"history entry replaces whole text, cursor at 0",
         {'z', 'z', 'z', 'z', 'z', Up, 'T'},
         "Three"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[11] = "";
        InputField field(10, "Find", buffer, &history, 0);
        push(c.keys);
        push({Enter});
        field.edit();
        EXPECT_STREQ(buffer, c.answer);
        EXPECT_EQ(history.size(), 3u) << "not added without addToHistory";
    }
}

TEST_F(Input, HistoryEntryLongerThanFieldIsCut) {
    InputHistory history = {"abcdefghij"};
    // Room for four characters and the closing zero. An entry of ten copied whole would run past
    // the end.
    char buffer[5] = "";
    InputField field(4, "Line", buffer, &history, 0);
    push({keys::Up, keys::Enter});
    field.edit();
    EXPECT_STREQ(buffer, "abcd");
}

TEST_F(Input, EnterAppendsAnswerToHistoryEvenEmptyOrRepeated) {
    InputHistory history = {"same"};
    char buffer[11] = "";
    {
        // The final 1 asks for the answer to be added. The three fields share buffer and history:
        // the first adds "", the second adds "same" although it is there already, and the third
        // ends with Esc and adds nothing, which makes three entries with the one at the start.
        InputField field(10, "Find", buffer, &history, 1);
        push({keys::Enter});
        field.edit();
    }
    {
        InputField field(10, "Find", buffer, &history, 1);
        push({'s', 'a', 'm', 'e', keys::Enter});
        field.edit();
    }
    {
        InputField field(10, "Find", buffer, &history, 1);
        push({'x', keys::Esc});
        field.edit();
    }
    // Stops the test here if entries are missing, as the lines below index the history.
    ASSERT_EQ(history.size(), 3u);
    EXPECT_STREQ(history[1], "");
    EXPECT_STREQ(history[2], "same");
}

TEST_F(Input, QuitKeysAreHandedBackAndLeaveTheBuffer) {
    for (int key : {keys::ctrl('X'), keys::AltA, keys::AltX}) {
        SCOPED_TRACE(key);
        char buffer[11] = "old";
        // Empty, with adding switched on, so that a quit key which stored the typed text would
        // show.
        InputHistory history;
        InputField field(10, "Find", buffer, &history, 1);
        conPushKey('n');
        conPushKey(key);
        EXPECT_EQ(field.edit(), key);
        EXPECT_STREQ(buffer, "old");
        EXPECT_TRUE(history.empty());
    }
    // Letters are text in a field, never a quit.
    char buffer[11] = "";
    InputField field(10, "Find", buffer);
    // The int casts give the braced list one element type; plain char letters beside keys::Enter
    // would not compile.
    for (int key : {int('q'), int('x'), int('Q'), int('X'), keys::Enter})
        conPushKey(key);
    EXPECT_EQ(field.edit(), 13);
    EXPECT_STREQ(buffer, "qxQX");
}

struct Utf8EditCase {
    const char* name;
    const char* start;
    int width;
    bool insert;
    std::initializer_list<int> keys; // bytes as a UTF-8 terminal sends them
    const char* answer;
    const char* shown; // the field as the terminal shows it, blanks dropped
    int cursor;        // the cursor's column in the field, from 0
};

// What the field shows and where its cursor is, taken when a pushed resize
// repaints the screen under it.
std::string fieldShown;
// Both are outside the test because the painter lambda has no captures and can reach them only
// there.
int fieldCursor = -1;

// In a UTF-8 locale a field edits characters: the bytes of one go in
// together, the cursor, Backspace and Del step over whole characters with
// their marks, and the width counts columns. The answer is UTF-8.
TEST_F(Input, Utf8FieldsEditWholeCharactersAndCountColumns) {
    using namespace keys;
    UiTextIn utf8(true);
    // Traced by columns: at width 3 the first wide character takes two, the second would need four
    // in all and is dropped, and x takes the third. At width 2 a wide character over the a of "ab"
    // would make three columns, so nothing changes. Three wide characters at width 5 are cut to
    // two, which leaves a column blank. Answer and shown differ where a byte is a control or no
    // valid UTF-8: the answer keeps the byte, the screen shows its glyph.
    const Utf8EditCase cases[] = {
        {"a two-byte character goes in whole",
         "",
         5,
         false,
         {0xC3, 0xB6, 'x'},
         "\xC3\xB6x",
         "\xC3\xB6x",
         2},
        {"backspace deletes a whole character",
         "a\xC3\xB6"
         "b",
         5,
         false,
         {End, Backspace, Backspace},
         "a",
         "a",
         1},
        {"right steps over a character, overwrite replaces it",
         "\xC3\xB6\xC3\xBC",
         5,
         false,
         {Right, 'x'},
         "\xC3\xB6x",
         "\xC3\xB6x",
         2},
        {"del deletes the character under the cursor",
         "\xC3\xA4\xC3\xB6\xC3\xBC",
         5,
         false,
         {Right, Del},
         "\xC3\xA4\xC3\xBC",
         "\xC3\xA4\xC3\xBC",
         1},
        {"a wide character takes two columns of the width",
         "",
         3,
         false,
         {0xE6, 0x97, 0xA5, 0xE6, 0x97, 0xA5, 'x'},
         "\xE6\x97\xA5x",
         "\xE6\x97\xA5x",
         3},
        {"overwrite puts a letter over a wide character",
         "\xE6\x97\xA5\xE6\x9C\xAC",
         5,
         false,
         {Home, 'a'},
         "a\xE6\x9C\xAC",
         "a\xE6\x9C\xAC",
         1},
        {"overwrite that would pass the width is ignored",
         "ab",
         2,
         false,
         {Home, 0xE6, 0x97, 0xA5},
         "ab",
         "ab",
         0},
        {"a mark goes with its letter",
         "e\xCC\x81x",
         5,
         false,
         {End, Left, Left, Del},
         "x",
         "x",
         0},
        {"a typed mark joins the letter before it",
         "",
         5,
         true,
         {'e', 0xCC, 0x81, Left, 'x'},
         "xe\xCC\x81",
         "xe\xCC\x81",
         1},
        {"a first byte followed by another key goes in alone",
         "",
         5,
         false,
         {0xC3, 'a'},
         "\xC3"
         "a",
         "\xE2\x94\x9C"
         "a",
         2},
        {"a first byte before an editing key goes in alone",
         "",
         5,
         false,
         {0xC3, Left, 'b'},
         "b",
         "b",
         1},
        {"a broken byte is one character",
         "a\xFF\xFE",
         5,
         false,
         {End, Backspace},
         "a\xFF",
         "a\xC2\xA0",
         2},
        {"a four-byte character",
         "",
         5,
         false,
         {0xF0, 0x9F, 0x98, 0x80, '!'},
         "\xF0\x9F\x98\x80!",
         "\xF0\x9F\x98\x80!",
         3},
        {"the start text is cut to the width between characters",
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
         5,
         false,
         {End},
         "\xE6\x97\xA5\xE6\x9C\xAC",
         "\xE6\x97\xA5\xE6\x9C\xAC",
         4},
        {"a control byte shows as its glyph", "", 5, false, {0x07, 'z'}, "\az", "\xE2\x80\xA2z", 2},
    };
    ScreenPainter before = bindScreenPainter([] {
        // Column 7 is the first behind "Find:[", which fits only because each field here has the
        // four-letter prompt "Find". The cursor is counted from the same column.
        fieldShown = rowShown(25, 7);
        fieldShown.erase(fieldShown.find_last_not_of(' ') + 1);
        fieldCursor = consoleState().cursorX - 7;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openScreen(25, 80);
        insertMode = c.insert;
        // A column can need several bytes, as a letter with its mark does, so the size comes from
        // inputFieldBytes and not from the width plus one.
        char buffer[inputFieldBytes(10)];
        std::strcpy(buffer, c.start);
        InputField field(c.width, "Find", buffer);
        push(c.keys);
        // Resize is queued as a key, so it comes after the edits. A resize by conResizeMemory
        // would be taken at the first read, before any of them.
        push({Resize, Enter});
        // If the painter never runs, the text stays empty and matches no case, instead of passing
        // on what the case before left.
        fieldShown.clear();
        EXPECT_EQ(field.edit(), 13);
        EXPECT_STREQ(buffer, c.answer);
        // Cuts off the closing bracket, then the padding before it. For text that is all blanks
        // find_last_not_of gives npos, and npos + 1 is 0, so everything is erased.
        std::string shown = fieldShown.substr(0, fieldShown.rfind(']'));
        shown.erase(shown.find_last_not_of(' ') + 1);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(fieldCursor, c.cursor);
    }
    bindScreenPainter(before);
}

// Outside a UTF-8 locale the bytes of a UTF-8 character are two characters,
// as they always were.
TEST_F(Input, OutsideUtf8EachByteIsACharacter) {
    UiTextIn cp437(false);
    char buffer[inputFieldBytes(3)] = "";
    // The fourth byte finds the field full and is ignored, so Backspace removes the third.
    InputField field(3, "Find", buffer);
    // Three bytes fill the field; Backspace takes back one of them.
    push({0xC3, 0xB6, 0xC3, 0xBC, keys::Backspace, keys::Enter});
    field.edit();
    EXPECT_STREQ(buffer, "\xC3\xB6");
}

} // namespace
