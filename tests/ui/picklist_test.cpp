/*
 * Walks a full-screen pick list with pushed keys and checks the result, the first entry shown and
 * the rows drawn. On 25 rows the title is on row 1, the page of 23 entries on rows 2 to 24, and
 * row 25 belongs to the messages, so entry i is on row i - top + 2. pick() starts at the index
 * given and ends with Enter, Esc or a quit key. The list keeps top between calls, which several
 * tests use to go on from the page the last call left.
 */
#include "ui/picklist.h"

#include "console/keys.h"
#include "screencells.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>

namespace {

constexpr int entryAttr = 7; // light grey on black
constexpr int selectedAttr = 0 + 16 * 7;

class Pick : public ::testing::Test {
protected:
    void SetUp() override { openScreen(25, 80); }
    void fill(int n) {
        for (int i = 0; i < n; i++) {
            char name[32];
            std::snprintf(name, sizeof name, "entry %d", i);
            list.append(name);
        }
    }
    // Runs pick with the keys, then Enter; returns the result.
    int run(std::initializer_list<int> ks, int start = 0) {
        // Keys a test pushed before calling run() come first, as these are added behind them.
        for (int k : ks)
            conPushKey(k);
        conPushKey(keys::Enter);
        // pick takes the index by reference, so it is a member that tests can look at after the
        // call.
        index = start;
        return list.pick("Select Buffer", index);
    }
    // The text shown on a row, behind the marker column, without padding.
    static std::string entryOnRow(int y) {
        // Column 1 holds the marker and is left out. A blank row gives an empty string, as npos +
        // 1 is 0.
        std::string s = rowText(y, 2, 80);
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    PickList list;
    int index = 0;
};

// After a resize the list is drawn at the new size and pages by it.
TEST_F(Pick, AResizeRedrawsTheListAndPagesByTheNewSize) {
    fill(40);
    conResizeMemory(10, 60);
    // The resize is taken before PgDn, which then moves to the last of the 8 entries on the
    // smaller page, entry 7 on row 9.
    EXPECT_EQ(run({keys::PgDn}), 7) << "a page of 10 - 2 entries";
    EXPECT_EQ(screenInfo.rows, 10);
    EXPECT_EQ(rowText(1, 1, 60).find("Select Buffer"), (60 - 13) / 2);
    EXPECT_EQ(rowText(9, 2, 8), "entry 7");
    EXPECT_EQ(rowText(10, 1, 9), "Vistrel/2");
    // Grown with the cursor low in the list: the page still shows it.
    index = 30;
    conResizeMemory(20, 80);
    conPushKey(keys::Enter);
    EXPECT_EQ(list.pick("Select Buffer", index), 30);
    bool shown = false;
    // Looks on all rows of the page, 2 to 19, since only being visible with the marker matters
    // here, not the row.
    for (int y = 2; y <= 19; ++y)
        shown = shown || rowText(y, 1, 9) == std::string("\x10") + "entry 30";
    EXPECT_TRUE(shown);
}

TEST_F(Pick, ShowsTitleCentredAndPageWithCursorEntry) {
    fill(3);
    EXPECT_EQ(run({}), 0);
    const std::string title = "Select Buffer";
    // The title has 13 characters: (80 - 13) / 2 = 33 blanks before it and the odd one behind.
    EXPECT_EQ(rowText(1), blanks(33) + title + blanks(34));
    EXPECT_EQ(cellAttr(1, 1), selectedAttr);
    EXPECT_EQ(cellChar(1, 2), 0x10);
    EXPECT_EQ(entryOnRow(2), "entry 0");
    EXPECT_EQ(cellAttr(2, 2), selectedAttr);
    EXPECT_EQ(cellChar(1, 3), ' ');
    EXPECT_EQ(entryOnRow(4), "entry 2");
    EXPECT_EQ(cellAttr(80, 4), entryAttr);
    // A list shorter than the page leaves the other rows blank in entry colours.
    for (int y = 5; y <= 24; y++) {
        SCOPED_TRACE(y);
        EXPECT_EQ(rowText(y), blanks(80));
        EXPECT_EQ(cellAttr(40, y), entryAttr);
    }
    EXPECT_EQ(rowText(25), dots(80)) << "the message line is not the list's";
}

// In a UTF-8 locale entries show their characters and are cut to cols - 1
// columns of the screen, never inside a character: a wide character that
// would take the last column and one more leaves that column blank.
TEST_F(Pick, Utf8EntriesAreCutByColumnsAndKeepWideCharactersWhole) {
    UiTextIn utf8(true);
    const std::string wide = "\xE6\x97\xA5"; // two columns
    struct Case {
        const char* name;
        std::string text;
        std::string shown; // columns 2 to 80
    };
    auto wides = [&](int n) {
        std::string w;
        for (int i = 0; i < n; i++)
            w += wide;
        return w;
    };
    // An entry has the 79 columns behind the marker. One letter and 39 wide characters fill them
    // exactly. Forty wide ones need 80, so the last is dropped whole and its column stays blank.
    const Case cases[] = {
        {"letters of two bytes",
         "Gr\xC3\xBC\xC3\x9F"
         "e.txt",
         "Gr\xC3\xBC\xC3\x9F"
         "e.txt" +
             blanks(70)},
        {"wide characters to the last column", "a" + wides(39), "a" + wides(39)},
        {"a wide character at the end is left out", wides(40), wides(39) + " "},
        {"control bytes as glyphs", "a\x1B[31mb", "a\xE2\x86\x90[31mb" + blanks(72)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openScreen(25, 80);
        PickList one;
        one.append(c.text.c_str());
        one.append("second");
        conPushKey(keys::Enter);
        // Starts on the second entry, so the entry under test is drawn without marker and in the
        // plain colours.
        int at = 1;
        EXPECT_EQ(one.pick("Select Buffer", at), 1);
        EXPECT_EQ(rowShown(2, 2, 80), c.shown);
        EXPECT_EQ(cellChar(1, 2), ' ');
        EXPECT_EQ(cellAttr(80, 2), entryAttr);
        EXPECT_EQ(rowText(3, 1, 7), "\x10second");
    }
}

TEST_F(Pick, DownScrollsOneRowBelowThePage) {
    fill(30);
    std::initializer_list<int> downs22 = {
        keys::Down, keys::Down, keys::Down, keys::Down, keys::Down, keys::Down,
        keys::Down, keys::Down, keys::Down, keys::Down, keys::Down, keys::Down,
        keys::Down, keys::Down, keys::Down, keys::Down, keys::Down, keys::Down,
        keys::Down, keys::Down, keys::Down, keys::Down};
    // 22 steps from entry 0 reach the last row of the page without scrolling.
    EXPECT_EQ(run(downs22), 22);
    EXPECT_EQ(list.top, 0) << "the 23rd entry is still on the page";
    EXPECT_EQ(entryOnRow(24), "entry 22");

    // Comes before the Enter that run() adds. The list still has its old top, so this one step
    // scrolls by a row.
    conPushKey(keys::Down);
    EXPECT_EQ(run({}, 22), 23);
    EXPECT_EQ(list.top, 1);
    EXPECT_EQ(entryOnRow(2), "entry 1");
    EXPECT_EQ(entryOnRow(23), "entry 22");
    EXPECT_EQ(entryOnRow(24), "entry 23");
    EXPECT_EQ(cellChar(1, 24), 0x10);
    EXPECT_EQ(cellChar(1, 23), ' ') << "the entry left behind loses its marker";
    EXPECT_EQ(cellAttr(5, 23), entryAttr);
}

TEST_F(Pick, UpAboveThePageScrollsBack) {
    fill(30);
    // Entry 25 is below the first page. Centring would put the top at 14, but the last page of 30
    // entries starts at 7, so top is 7.
    EXPECT_EQ(run({}, 25), 25);
    const int top = list.top;
    ASSERT_GT(top, 0);
    // From 25 go up to the top of the page and one further.
    for (int i = 0; i < 25 - top + 1; i++)
        conPushKey(keys::Up);
    EXPECT_EQ(run({}, 25), top - 1);
    EXPECT_EQ(list.top, top - 1);
    EXPECT_EQ(entryOnRow(2), "entry " + std::to_string(top - 1));
    EXPECT_EQ(entryOnRow(3), "entry " + std::to_string(top));
    EXPECT_EQ(entryOnRow(24), "entry " + std::to_string(top + 21));
    EXPECT_EQ(cellChar(1, 3), ' ');
}

TEST_F(Pick, StartIndexBelowPageIsCentred) {
    struct {
        int entries, start, top;
    } cases[] = {
        {100, 40, 29}, {45, 40, 22}, // page ends with the last entry
        {100, 23, 12},               // just below the page
        {100, 22, 0},                // last row of the page: no scroll
        {100, 100, 0},               // invalid: ignored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        // A new list drops the old entries and also the old top, which would otherwise decide
        // whether the start is already on the page.
        list = PickList();
        openScreen(25, 80);
        fill(c.entries);
        int expect = c.start < c.entries ? c.start : 0;
        EXPECT_EQ(run({}, c.start), expect);
        EXPECT_EQ(list.top, c.top);
        EXPECT_EQ(entryOnRow(expect - c.top + 2), "entry " + std::to_string(expect));
    }
    EXPECT_EQ(entryOnRow(24), "entry 22");
}

TEST_F(Pick, SecondPickWithSmallerIndexShowsIt) {
    fill(100);
    // Leaves the list scrolled far down, so the second call has to bring the page back up to an
    // index above it.
    EXPECT_EQ(run({}, 80), 80);
    ASSERT_GT(list.top, 5);
    EXPECT_EQ(run({}, 5), 5);
    EXPECT_EQ(list.top, 0);
    EXPECT_EQ(cellChar(1, 7), 0x10);
}

TEST_F(Pick, PageDownThenPageUpAreAsymmetric) {
    fill(100);
    EXPECT_EQ(run({keys::PgDn}), 22);
    EXPECT_EQ(list.top, 0) << "first PgDn only moves to the last row";
    // The page moves by 22 of its 23 rows, so entry 22, last before, is now first. The cursor
    // stays on the last row: 22 + 22 = 44.
    EXPECT_EQ(run({keys::PgDn}, 22), 44);
    EXPECT_EQ(list.top, 22) << "then the page advances by rows - 3";
    EXPECT_EQ(entryOnRow(2), "entry 22");
    EXPECT_EQ(run({keys::PgUp}, 44), 22) << "first PgUp goes to the page's first row";
    EXPECT_EQ(list.top, 22);
    // From the first row a whole page of 23 is taken off the top, and 22 - 23 is held at 0.
    EXPECT_EQ(run({keys::PgUp}, 22), 0) << "then back by rows - 2, at least 0";
    EXPECT_EQ(list.top, 0);
}

TEST_F(Pick, PageDownNearEndStopsOnLastEntry) {
    fill(30);
    EXPECT_EQ(run({keys::PgDn, keys::PgDn}), 29);
    // 30 entries less a page of 23: the last page is kept full and does not run past the end.
    EXPECT_EQ(list.top, 7);
    EXPECT_EQ(entryOnRow(24), "entry 29");
    PickList shortList;
    for (int i = 0; i < 5; i++)
        shortList.append(CString("s"));
    conPushKey(keys::PgDn);
    conPushKey(keys::Enter);
    int i = 0;
    // A list shorter than its page has no last row to go to, so PgDn ends on the last entry.
    EXPECT_EQ(shortList.pick("t", i), 4);
}

TEST_F(Pick, HomeAndEnd) {
    fill(100);
    EXPECT_EQ(run({keys::End}), 99);
    // 100 - 23, which puts the last entry on row 24.
    EXPECT_EQ(list.top, 77);
    EXPECT_EQ(entryOnRow(24), "entry 99");
    EXPECT_EQ(run({keys::Home}, 99), 0);
    EXPECT_EQ(list.top, 0);
    EXPECT_EQ(entryOnRow(2), "entry 0");
}

TEST_F(Pick, EdgeKeysShowErrorAndChangeNothing) {
    struct {
        int key, start;
        const char* error;
    } cases[] = {
        {keys::Home, 0, "** Top of list **"},    {keys::Up, 0, "** Top of list **"},
        {keys::PgUp, 0, "** Top of list **"},    {keys::End, 9, "** Bottom of list **"},
        {keys::Down, 9, "** Bottom of list **"}, {keys::PgDn, 9, "** Bottom of list **"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        list = PickList();
        openScreen(25, 80);
        fill(10);
        // The error does not end the list: the Enter behind the key still picks the entry it
        // started on.
        EXPECT_EQ(run({c.key}, c.start), c.start);
        EXPECT_EQ(list.top, 0);
        // 20 columns hold the longest of the errors, and the padding behind a shorter one is
        // trimmed.
        std::string row = rowText(25, 1, 20);
        EXPECT_EQ(row.substr(0, row.find_last_not_of(' ') + 1), c.error);
        EXPECT_EQ(cellAttr(1, 25), (0 + 16 * 7) | 0x80);
    }
}

TEST_F(Pick, EscReturnsMinusOneAndKeepsIndex) {
    fill(10);
    conPushKey(keys::Down);
    conPushKey(keys::Esc);
    index = 3;
    EXPECT_EQ(list.pick("Select Buffer", index), -1);
    // The Down had moved the cursor to entry 4, but the caller's index is changed by a pick alone
    // and not by moving.
    EXPECT_EQ(index, 3);
}

TEST_F(Pick, LongEntryIsCutToFitTheRow) {
    list.append(CString(std::string(100, 'L').c_str()));
    EXPECT_EQ(run({}), 0);
    // Column 1 is for the marker, so 79 of the 100 letters show.
    EXPECT_EQ(rowText(2, 2, 80), std::string(79, 'L'));
}

TEST_F(Pick, EmptyListReturnsMinusOne) {
    // Without entries there is nothing to move to or pick, so the answer is that of Esc and the
    // index stays.
    EXPECT_EQ(run({keys::Down, keys::End}), -1);
    EXPECT_EQ(index, 0);
}

TEST_F(Pick, QuitKeysAreHandedBackToTheCaller) {
    fill(3);
    // The letters quit here, while in an input field they are text.
    for (int key :
         {int('q'), int('x'), int('Q'), int('X'), keys::ctrl('X'), keys::AltA, keys::AltX}) {
        SCOPED_TRACE(key);
        conPushKey(keys::Down);
        conPushKey(key);
        int i = 0;
        // pickQuit tells a quit from a plain Esc, and lastQuitKey says which key it was, so the
        // caller can act on it. The Down before it leaves the index at 0.
        EXPECT_EQ(list.pick("t", i), pickQuit);
        EXPECT_EQ(list.lastQuitKey, key);
        EXPECT_EQ(i, 0);
    }
    // Alt-Q is no quit key of a list.
    conPushKey(keys::AltQ);
    conPushKey(keys::Enter);
    int i = 0;
    EXPECT_EQ(list.pick("t", i), 0);
    // The loop above left a quit key in lastQuitKey. A pick that ends with Enter sets it back to
    // 0.
    EXPECT_EQ(list.lastQuitKey, 0);
}

} // namespace
