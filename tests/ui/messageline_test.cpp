/*
 * Checks what the bottom row shows and for how long: messages, errors, hot-key questions and the
 * idle banner, with the fitting of long text and the key reading that goes with them. Text is
 * fitted to the columns before the last ten, drawn in the status colours and given a countdown,
 * which messageTick runs down until a queued error or the banner follows. A countdown of 0 holds
 * the line. The row, the countdown, clearMessageLine and uiColours are shared state, so the
 * fixture sets or saves them for each test. Cells that still read as dots are those nothing has
 * written since openScreen.
 */
#include "ui/messageline.h"

#include "console/keys.h"
#include "screencells.h"
#include "ui/repaint.h"
#include "ui/uicolours.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// An attribute is the foreground plus 16 times the background: 112 here and 127 for a hot key.
// Adding 0x80 makes the cell blink, so an error in these colours is 240.
constexpr int statusAttr = 0 + 16 * 7; // black on light grey
constexpr int hotKeyAttr = 15 + 16 * 7;

class Misc : public ::testing::Test {
protected:
    void SetUp() override {
        openScreen(25, 80);
        saved = uiColours;
        messageCountdown = 0;
        clearMessageLine = false;
    }
    // uiColours holds pointers to the colour values, and one test points it at its own locals.
    // Without this, later tests would read them after they are gone.
    void TearDown() override { uiColours = saved; }
    UiColours saved;
};

TEST_F(Misc, ShowMessagePadsTo70ColumnsAndLeavesClockColumns) {
    showMessage("Configuration information saved");
    // The message has 31 characters, so 39 blanks fill it up to column 70.
    EXPECT_EQ(rowText(25, 1, 70), std::string("Configuration information saved") + blanks(39));
    EXPECT_EQ(rowText(25, 71, 80), dots(10));
    EXPECT_EQ(cellAttr(1, 25), statusAttr);
    EXPECT_EQ(cellAttr(70, 25), statusAttr);
    EXPECT_EQ(messageCountdown, messageHoldTicks);
}

// A long message is cut to the columns before the scroll marks (70 on 80
// columns), a path in it shortened in the middle, so that it always shows.
TEST(FitMessage, ShortensAPathInTheMiddleOrCutsTheText) {
    struct Case {
        const char* text;
        int width;
        const char* fitted;
    };
    // The last part of the path and the text around it are kept, and the path's start gets what
    // room is left. In the first path case "/report.txt" takes 11 columns, the rest of the message
    // 27 and the dots 3, so 29 of the 70 remain for "/home/someone/projects/a/very". In the last
    // case the only separator begins the word, so there is no middle to drop. A plain cut keeps 19
    // characters and puts the triangle in column 20.
    const Case cases[] = {
        {"Tab width set to 4", 70, "Tab width set to 4"},
        {"/home/someone/projects/a/very/long/folder/name/report.txt: No such file or directory", 70,
         "/home/someone/projects/a/very.../report.txt: No such file or directory"},
        {"help file /usr/share/doc/vistrel/quick/help/vis.hlp not found", 40,
         "help file /usr/shar.../vis.hlp not found"},
        // The longest word with a separator is the one shortened.
        {"cannot copy /a/b to /srv/archive/of/all/the/files/kept/here/x.txt", 50,
         "cannot copy /a/b to /srv/archive/of/all/t.../x.txt"},
        // No path, or a path too short to give the room: cut, with a triangle.
        {"no path in this rather long sentence at all", 20, "no path in this rat\x10"},
        {"x /abcdefghijklmnopqrstuvwxyz0123456789.txt", 20, "x /abcdefghijklmnop\x10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CString fitted = fitMessage(c.text, c.width);
        EXPECT_EQ(std::string(fitted), c.fitted);
        EXPECT_LE(fitted.length(), c.width);
    }
}

// In a UTF-8 locale a message is measured and cut in the columns it shows
// in, and never between the bytes of a character.
TEST(FitMessage, InUtf8CountsColumnsAndKeepsCharactersWhole) {
    UiTextIn utf8(true);
    struct Case {
        const char* name;
        const char* text;
        int width;
        const char* fitted;
        int columns;
    };
    // The result can be narrower than asked, hence the separate column count. For width 13 the
    // dots and "/a.txt" take 9 and "/" with one wide character 3. That makes 12, and the next wide
    // character needs two. For "ab" and two wide ones at width 4 the triangle takes a column, and
    // of the three left only two can be used.
    const Case cases[] = {
        {"fits by columns though longer in bytes",
         "Gr\xC3\xBC\xC3\x9F"
         "e.txt: gone",
         15,
         "Gr\xC3\xBC\xC3\x9F"
         "e.txt: gone",
         15},
        {"a path shortened in its middle by columns",
         "/h\xC3\xB6\xC3\xB6\xC3\xB6\xC3\xB6\xC3\xB6\xC3\xB6/k\xC3\xB6ln/Gr\xC3\xBC\xC3\x9F"
         "e.txt: no",
         20,
         "/h\xC3\xB6.../Gr\xC3\xBC\xC3\x9F"
         "e.txt: no",
         20},
        {"a wide character that does not fit the shortened start is left out",
         "/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC/a.txt", 13,
         "/\xE6\x97\xA5.../a.txt", 12},
        {"cut without a path, the triangle in the last column",
         "\xC3\xA4\xC3\xB6\xC3\xBC \xC3\xA4\xC3\xB6\xC3\xBC \xC3\xA4\xC3\xB6\xC3\xBC", 6,
         "\xC3\xA4\xC3\xB6\xC3\xBC \xC3\xA4\x10", 6},
        {"a wide character at the cut leaves a column", "ab\xE6\x97\xA5\xE6\x9C\xAC", 4, "ab\x10",
         3},
        {"a mark stays with its letter at the cut", "abe\xCC\x81xyz", 4, "abe\xCC\x81\x10", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CString fitted = fitMessage(c.text, c.width);
        EXPECT_EQ(std::string(fitted), c.fitted);
        // length() counts bytes, so the limit is checked through textColumns here.
        EXPECT_EQ(textColumns(fitted), c.columns);
    }
}

// Names in messages show as themselves in a UTF-8 locale, and whatever
// bytes they hold, none is a control for the terminal: ESC and BEL show as
// their code page 437 glyphs, as a byte that is no UTF-8 does.
TEST_F(Misc, Utf8MessagesShowCharactersAndControlBytesAsGlyphs) {
    UiTextIn utf8(true);
    struct Case {
        const char* name;
        // A pointer to the function that draws, so that one loop checks messages, errors and
        // questions alike. Messages and errors are padded to column 70, a question to 69.
        void (*show)(const char*);
        const char* text;
        const char* shown; // then blanks up to column `padTo`
        int padTo;
        std::string kinds; // the start of the row
    };
    // In the kinds, u is a cell holding a character of its own, W> the two cells of a wide one and
    // b a cell with a single-byte glyph. The broken byte in "K\xF6ln" is therefore b like the
    // letters around it.
    const Case cases[] = {
        {"a message", showMessage,
         "Gr\xC3\xBC\xC3\x9F"
         "e.txt: No such file or directory",
         "Gr\xC3\xBC\xC3\x9F"
         "e.txt: No such file or directory",
         70, "bbuub"},
        {"an error", showError, "no file matches \xE6\x97\xA5*.txt",
         "** no file matches \xE6\x97\xA5*.txt **", 70, "bbbbbbbbbbbbbbbbbbbW>b"},
        {"a hostile name", showMessage, "bad\x1B]52;c;aGk=\x07.txt",
         "bad\xE2\x86\x90]52;c;aGk=\xE2\x80\xA2.txt", 70, "bbbbb"},
        {"a name that is no UTF-8", showMessage, "K\xF6ln", "K\xC3\xB7ln", 70, "bbbb"},
        {"a question", showHotKeyLine,
         "Delete Gr\xC3\xBC\xC3\x9F"
         "e? ~Yes/~No",
         "Delete Gr\xC3\xBC\xC3\x9F"
         "e? Yes/No",
         69, "bbbbbbbbbuub"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openScreen(25, 80);
        c.show(c.text);
        // Padding is counted from the columns of the text, since its bytes are more than its
        // cells.
        EXPECT_EQ(rowShown(25, 1, c.padTo), c.shown + blanks(c.padTo - textColumns(c.shown)));
        EXPECT_EQ(rowKinds(25, 1, static_cast<int>(c.kinds.size())), c.kinds);
        EXPECT_EQ(rowText(25, 71, 80), dots(10)) << "the clock's columns are left alone";
    }
}

// A hot-key mark marks the whole character behind it.
TEST_F(Misc, Utf8HotKeyMarkColoursAWholeCharacter) {
    // The mark takes no column: the first letter is in column 1 though it has two bytes, and the N
    // behind "ffnen " is in column 8.
    UiTextIn utf8(true);
    showHotKeyLine("~\xC3\x96"
                   "ffnen ~Nein");
    EXPECT_EQ(rowShown(25, 1, 11), "\xC3\x96"
                                   "ffnen Nein");
    EXPECT_EQ(cellAttr(1, 25), hotKeyAttr);
    EXPECT_EQ(cellAttr(2, 25), statusAttr);
    EXPECT_EQ(cellAttr(8, 25), hotKeyAttr);
    EXPECT_EQ(rowShown(25, 12, 69), blanks(58));
}

TEST_F(Misc, LongMessagesAreCutToTheColumnsBeforeTheScrollMarks) {
    // 5 + 60 + 9 = 74 characters, and 101 with the error text. Of 70 columns the kept end takes 39
    // with its dots, which leaves 31 for the start of the path.
    std::string longName = "/tmp/" + std::string(60, 'd') + "/file.txt";
    std::string message = longName + ": No such file or directory";
    showMessage(message.c_str());
    std::string row = rowText(25, 1, 70);
    EXPECT_TRUE(row.ends_with(".../file.txt: No such file or directory")) << row;
    EXPECT_TRUE(row.starts_with("/tmp/ddd")) << row;
    EXPECT_EQ(rowText(25, 71, 80), dots(10));

    // The stars and their blanks take six columns of the same 70, so the path gives up six more
    // and both pairs of stars stay visible.
    showError(message.c_str());
    row = rowText(25, 1, 70);
    EXPECT_TRUE(row.starts_with("** /tmp/ddd")) << row;
    EXPECT_TRUE(row.ends_with(".../file.txt: No such file or directory **")) << row;
    EXPECT_EQ(rowText(25, 71, 80), dots(10));

    std::string question = "Delete " + longName + " ~Yes/~No";
    showHotKeyLine(question.c_str());
    row = rowText(25, 1, 70);
    // The hot-key marks are not counted in the width: the fitted question reaches column 70 with
    // its answers whole.
    EXPECT_TRUE(row.ends_with(".../file.txt Yes/No")) << row;
}

TEST_F(Misc, OnAWideScreenALongMessageUsesTheRowAndTheNextOneClearsIt) {
    // On 120 columns the text may use 110, so a message of 100 is not cut. It is not padded
    // either, as padding ends at column 70.
    openScreen(25, 120);
    std::string message(100, 'm');
    showMessage(message.c_str());
    EXPECT_EQ(rowText(25, 1, 100), message);
    EXPECT_EQ(rowText(25, 101, 120), dots(20));
    showMessage("short");
    EXPECT_EQ(rowText(25, 1, 70), "short" + blanks(65));
    // What the long one left behind column 70 is blanked in the colours of
    // the row where no message writes.
    EXPECT_EQ(rowText(25, 71, 100), blanks(30));
    EXPECT_EQ(cellAttr(71, 25), 7);
    EXPECT_EQ(rowText(25, 101, 120), dots(20));
}

TEST_F(Misc, ResizeGivesTheNewSizeAndTheMessageLineIsDrawnAgainThere) {
    showError("Bottom of list");
    conResizeMemory(30, 100);
    conPushKey('a');
    // The resize comes before the key pushed after it, and that key is not lost: the last getKey
    // of this part returns it.
    EXPECT_EQ(getKey(), keys::Resize);
    EXPECT_EQ(screenInfo.rows, 30);
    EXPECT_EQ(screenInfo.cols, 100);
    // The old bottom row is now row 25 of the cells.
    EXPECT_EQ(rowText(25, 1, 20), "** Bottom of list **");
    // Draws what the line last showed, with its blinking colours, on the new bottom row.
    redrawMessageLine();
    EXPECT_EQ(rowText(30, 1, 20), "** Bottom of list **");
    EXPECT_EQ(cellAttr(1, 30), statusAttr | 0x80);
    EXPECT_EQ(getKey(), 'a');

    // Smaller: the banner on the new bottom row, cut to its span.
    redrawIdleLine();
    conResizeMemory(10, 50);
    EXPECT_EQ(getKey(), keys::Resize);
    redrawMessageLine();
    // With 50 columns the span is 40: 39 characters of the banner and the triangle.
    EXPECT_EQ(rowText(10, 1, 40), "Vistrel/2 for Linux, v2.11, text-mode f\x10");
    // What was on that row before is gone from the marks' and the clock's
    // columns too: blank, as on a fresh screen.
    EXPECT_EQ(rowText(10, 41, 50), blanks(10));
    EXPECT_EQ(cellAttr(50, 10), 7);
}

TEST_F(Misc, AnAnswerKeyWaitsOnAfterAResizeAndTheQuestionComesBack) {
    int painted = 0;
    // The lambda can capture nothing, so it reaches the test's counter through a static pointer,
    // set anew on each run.
    static int* paints;
    paints = &painted;
    ScreenPainter before = bindScreenPainter([] {
        ++*paints;
        // The question is on the message line, so a painter that draws the whole screen has to
        // draw that line too.
        redrawMessageLine();
    });
    conResizeMemory(20, 90);
    conPushKey('y');
    // askHotKey deals with the resize itself: it has the screen painted once and goes on waiting,
    // so the caller sees just the answer.
    EXPECT_EQ(askHotKey("Delete file \"a\" ~Yes/~No"), 'y');
    EXPECT_EQ(painted, 1);
    bindScreenPainter(before);
}

TEST_F(Misc, QueuedErrorsFollowEachOtherAsTheClockTicks) {
    redrawIdleLine();
    showError("no file matches a");
    queueError("no file matches b");
    // One full countdown takes the first error away and brings the queued one, which gets a full
    // countdown of its own before the banner returns.
    for (int tick = 0; tick < messageHoldTicks; ++tick)
        messageTick();
    EXPECT_EQ(rowText(25, 1, 23), "** no file matches b **");
    for (int tick = 0; tick < messageHoldTicks; ++tick)
        messageTick();
    EXPECT_EQ(rowText(25, 1, 9), "Vistrel/2");
    // A held line (a question waiting) is left alone.
    queueError("later");
    // With the countdown at 0 a tick changes nothing, even with an error in the queue.
    messageCountdown = 0;
    messageTick();
    EXPECT_EQ(rowText(25, 1, 9), "Vistrel/2");
}

TEST_F(Misc, MessageRestartsHeldCountdown) {
    messageCountdown = 0;
    showMessage("Searching...");
    EXPECT_EQ(messageCountdown, 3);
}

TEST_F(Misc, HotKeyLineColoursMarkedLettersAndPadsTo69) {
    showHotKeyLine("Delete file \"a.c\" ~Yes/~No");
    const std::string shown = "Delete file \"a.c\" Yes/No";
    EXPECT_EQ(rowText(25, 1, 69), shown + blanks(69 - static_cast<int>(shown.size())));
    EXPECT_EQ(rowText(25, 70, 80), dots(11));
    // find counts from 0, columns from 1.
    const int yes = static_cast<int>(shown.find("Yes")) + 1;
    const int no = static_cast<int>(shown.find("No")) + 1;
    for (int x = 1; x <= 69; x++) {
        SCOPED_TRACE(x);
        // Just the letter behind a mark is coloured; the rest of the word and the padding keep the
        // status colours.
        EXPECT_EQ(cellAttr(x, 25), x == yes || x == no ? hotKeyAttr : statusAttr);
    }
    EXPECT_EQ(messageCountdown, 3);
}

TEST_F(Misc, HotKeyLineMarkInsideWord) {
    showHotKeyLine("~View C~hdir M~kdir");
    EXPECT_EQ(rowText(25, 1, 16), "View Chdir Mkdir");
    EXPECT_EQ(cellAttr(1, 25), hotKeyAttr);
    EXPECT_EQ(cellAttr(2, 25), statusAttr);
    EXPECT_EQ(cellAttr(7, 25), hotKeyAttr);  // h of Chdir
    EXPECT_EQ(cellAttr(13, 25), hotKeyAttr); // k of Mkdir
}

TEST_F(Misc, ShowErrorBlinksOnBlankedLine) {
    showMessage(std::string(70, 'x').c_str());
    showError("Bottom of list");
    const std::string shown = "** Bottom of list **";
    EXPECT_EQ(rowText(25, 1, 70), shown + blanks(70 - static_cast<int>(shown.size())));
    EXPECT_EQ(rowText(25, 71, 80), dots(10));
    // The first and last column of the text and the last of the padding: the blink covers the
    // blanks as well.
    for (int x : {1, 20, 70})
        EXPECT_EQ(cellAttr(x, 25), statusAttr | 0x80);
    EXPECT_EQ(messageCountdown, 3);
}

TEST_F(Misc, IdleLineIsTheBannerAndClearsWholeRowOnceAfterProgram) {
    const CString banner = bannerText();
    EXPECT_EQ(std::string(banner), "Vistrel/2 for Linux, v2.11, text-mode file viewer and browser");
    // A longer banner would make the count given to blanks() below negative.
    ASSERT_LE(banner.length(), 70);

    lockScreen();
    showIdleLine();
    unlockScreen();
    EXPECT_EQ(rowText(25, 1, 70), std::string(banner) + blanks(70 - banner.length()));
    EXPECT_EQ(rowText(25, 71, 80), dots(10)) << "the clock's columns are not touched";

    // Asks for the whole row to be cleared once, clock columns included. Drawing the idle line
    // uses the request up, so the flag is false afterwards.
    clearMessageLine = true;
    redrawIdleLine();
    EXPECT_EQ(rowText(25, 71, 80), blanks(10));
    EXPECT_EQ(cellAttr(80, 25), statusAttr);
    EXPECT_FALSE(clearMessageLine);
}

TEST_F(Misc, MessageColoursFollowTheBoundColours) {
    int32_t statusFg = 7, statusBg = 7, hotKeyFg = 12, hotKeyBg = 2;
    uiColours.status = {&statusFg, &statusBg};
    uiColours.hotKey = {&hotKeyFg, &hotKeyBg};
    // A bound colour changed later shows at the next draw.
    statusFg = 14;
    statusBg = 1;
    showHotKeyLine("~Q");
    EXPECT_EQ(cellAttr(1, 25), 12 + 16 * 2);
    EXPECT_EQ(cellAttr(2, 25), 14 + 16 * 1);
    showError("x");
    // 14 + 128 + 16 = 158, the bound status colours with the blink bit.
    EXPECT_EQ(cellAttr(1, 25), (14 + 128 + 16 * 1) & 0xFF);
}

TEST_F(Misc, GetKeyPassesCodesThroughAndGivesEscWhenInputEnds) {
    // 255 is among them to show that it arrives as a key and is not mistaken for the end of input.
    const int pushed[] = {'a', 255, keys::Up, keys::F1, keys::AltX, keys::Enter};
    for (int k : pushed)
        conPushKey(k);
    for (int k : pushed)
        EXPECT_EQ(getKey(), k);
    // With nothing left to read the answer is Esc, so a loop waiting for a key can end.
    EXPECT_EQ(getKey(), keys::Esc);
    EXPECT_EQ(screenLockDepth(), 0);
}

TEST_F(Misc, AskHotKeyHoldsQuestionThenRestoresBanner) {
    conPushKey('y');
    EXPECT_EQ(askHotKey("Delete file \"a\" ~Yes/~No"), 'y');
    EXPECT_EQ(rowText(25, 1, 9), "Vistrel/2");
    EXPECT_EQ(messageCountdown, messageHoldTicks);
}

} // namespace
