#include "viewer/view/indexwait.h"

#include <gtest/gtest.h>

#include <string>

#include "console/keys.h"
#include "seams/seams.h"
#include "viewer/view/navigation.h"
#include "viewer/view/searching.h"
#include "viewer/view/viewkeys.h"
#include "viewfixture.h"

namespace {

// The top line's count field: ten columns, with a "+" while counting.
std::string countField(int64_t count, bool counting) {
    std::string n = std::to_string(count) + (counting ? "+" : "");
    return std::string(10 - n.size(), ' ') + n;
}
std::string shownCount() {
    return rowText(1, 14, 23);
}

// A file of 100,000 lines whose index is built in the background in rounds
// of 4 KiB and up, held after the first page (a few rounds go on, never
// enough to reach line 90,000).
class IndexBeingBuilt : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        testBackgroundIndexBytes = 0;
        testChunkBytes = 4096;
        holdIndexBuilder(true, 3);
        lastSearch = "";
        searchForward = 1;
    }
    void TearDown() override {
        // The builder reads the seams: it ends before they are put back.
        buffer.reset();
        holdIndexBuilder(false);
        testBackgroundIndexBytes = savedBackground;
        testChunkBytes = savedChunk;
        ViewFixture::TearDown();
    }
    FileBuffer& loadLines() {
        FileBuffer& b = load(numberedLines(100000));
        EXPECT_EQ(b.indexing(), 1);
        EXPECT_GE(b.lineCount, 1000);
        EXPECT_LT(b.lineCount, 100000);
        return b;
    }

    int64_t savedBackground = testBackgroundIndexBytes;
    int64_t savedChunk = testChunkBytes;
};

TEST_F(IndexBeingBuilt, FirstPageShowsWithTheLinesCountedSoFar) {
    FileBuffer& b = loadLines();
    EXPECT_EQ(rowText(2, 1, 6), "line 1");
    EXPECT_EQ(rowText(24, 1, 7), "line 23");
    // The count so far, with a "+": more are coming.
    EXPECT_EQ(shownCount(), countField(b.lineCount, true));
    // Keys that need no more than that work at once.
    handleViewKey(b, keys::PgDn);
    EXPECT_EQ(b.textTop, 23);
    EXPECT_EQ(rowText(2, 1, 7), "line 24");
    holdIndexBuilder(false);
    b.waitForIndex(viewerSink(), INT64_MAX, -1);
    EXPECT_EQ(b.indexing(), 0);
    showTopLine(b, 0);
    EXPECT_EQ(shownCount(), countField(100000, false));
}

TEST_F(IndexBeingBuilt, TheLineCountGrowsBetweenKeys) {
    FileBuffer& b = loadLines();
    const int64_t first = b.lineCount;
    holdIndexBuilder(true, 2);
    // The command loop's wait takes what came and shows it.
    while (b.lineCount == first)
        showIndexProgress(b);
    EXPECT_GT(b.lineCount, first);
    EXPECT_EQ(shownCount(), countField(b.lineCount, true));
}

// End, a line past the count, a backward search wait for the whole index;
// Esc ends the wait and nothing moves. Then, with the builder let go, each
// gets where it goes; so does a forward search for a line not yet counted.
TEST_F(IndexBeingBuilt, KeysThatNeedEveryLineWaitForItAndEscStopsThem) {
    struct Case {
        const char* what;
        int key;
        const char* typed; // into the key's prompt
        int64_t top;       // once the lines are counted
        bool whole;        // it waits for every line, not only up to its own
    } cases[] = {
        {"End", keys::End, "", 100000 - 23, true},
        {"line past the count", 'G', "90000\r", 89999, false},
        // From no mark, backward starts again at the last line.
        {"backward search again", 'A', "", 99998 - 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lastSearch = "line 99999";
        searchForward = 0;
        FileBuffer& b = loadLines();
        pushText(c.typed);
        push({keys::Esc}); // comes while the key waits
        handleViewKey(b, c.key);
        EXPECT_EQ(b.indexing(), 1);
        EXPECT_EQ(b.textTop, 0);
        EXPECT_NE(message().find("Stopped: the lines are still being counted"), std::string::npos)
            << message();
        holdIndexBuilder(false); // the wait ends when the builder does
        pushText(c.typed);
        handleViewKey(b, c.key);
        if (c.whole) {
            EXPECT_EQ(b.indexing(), 0);
            EXPECT_EQ(b.lineCount, 100000);
        }
        EXPECT_GT(b.lineCount, c.top);
        EXPECT_EQ(b.textTop, c.top);
        holdIndexBuilder(true, 3);
    }
}

TEST_F(IndexBeingBuilt, ForwardSearchFindsALineNotYetCounted) {
    FileBuffer& b = loadLines();
    // The scan goes on through the contents; the hit's line is waited for.
    holdIndexBuilder(false);
    pushText("line 19990\r");
    handleViewKey(b, '/');
    EXPECT_EQ(b.foundLine, 19989);
    EXPECT_EQ(b.textTop, 19989 - 20);
    EXPECT_EQ(rowText(22, 1, 10), "line 19990");
}

// A search whose text is far past the lines counted so far shows its page
// while the builder is still held: the lines around the match are counted
// ahead. The keys move among them; a page with lines the builder has still
// to reach waits for them (Esc stops the wait), and so does a search again
// that goes past them.
TEST_F(IndexBeingBuilt, SearchPastTheCountShowsItsPageAtOnce) {
    FileBuffer& b = loadLines();
    pushText("line 90000\r");
    handleViewKey(b, '/');
    EXPECT_EQ(b.indexing(), 1);
    EXPECT_LT(b.lineCount, 50000);
    EXPECT_EQ(b.foundLine, 89999);
    EXPECT_EQ(b.textTop, 89999 - 20);
    EXPECT_EQ(rowText(22, 1, 10), "line 90000");
    EXPECT_EQ(rowText(2, 1, 10), "line 89980");
    // The line numbers are exact; the count is what is known so far.
    EXPECT_EQ(shownCount(), countField(b.knownLines(), true));
    EXPECT_GT(b.knownLines(), 90000 + 23);
    EXPECT_LT(b.knownLines(), 100000);
    handleViewKey(b, keys::PgDn);
    EXPECT_EQ(rowText(2, 1, 10), "line 90003");
    handleViewKey(b, keys::Down);
    EXPECT_EQ(rowText(2, 1, 10), "line 90004");
    handleViewKey(b, keys::PgUp);
    handleViewKey(b, keys::PgUp);
    EXPECT_EQ(rowText(2, 1, 10), "line 89958");
    // Again: the next match is among the lines found ahead.
    lastSearch = "line 9000";
    handleViewKey(b, 'A');
    EXPECT_EQ(b.foundLine, 90000);
    EXPECT_LT(b.lineCount, 50000);
    EXPECT_EQ(b.textTop, 90000 - 20);
    // Up past the first line found ahead waits for the builder.
    handleViewKey(b, keys::PgUp);
    EXPECT_EQ(b.textTop, 90000 - 20 - 23);
    push({keys::Esc});
    handleViewKey(b, keys::PgUp);
    EXPECT_NE(message().find("Stopped: the lines are still being counted"), std::string::npos)
        << message();
    EXPECT_EQ(b.textTop, 90000 - 20 - 23);
    EXPECT_EQ(rowText(2, 1, 10), "line 89958");
    EXPECT_LT(b.lineCount, 50000);
    holdIndexBuilder(false);
    handleViewKey(b, keys::PgUp);
    EXPECT_GT(b.lineCount, b.textTop + 23);
    EXPECT_EQ(rowText(2, 1, 10), "line " + std::to_string(b.textTop + 1));
    EXPECT_EQ(rowText(24, 1, 10), "line " + std::to_string(b.textTop + 23));
}

// The word break key lays a large file out again in the background too: it
// returns with the first page, the page goes back to the top, and the lines
// come as they are counted.
TEST_F(IndexBeingBuilt, WordBreakLaysALargeFileOutAgainInTheBackground) {
    FileBuffer& b = loadLines();
    holdIndexBuilder(false);
    b.waitForIndex(viewerSink(), INT64_MAX, -1);
    handleViewKey(b, keys::PgDn);
    ASSERT_EQ(b.textTop, 23);
    holdIndexBuilder(true, 3);
    handleViewKey(b, 'W');
    EXPECT_EQ(b.inForce().wordBreak, 1);
    EXPECT_EQ(b.indexing(), 1);
    EXPECT_EQ(b.textTop, 0);
    EXPECT_EQ(rowText(2, 1, 6), "line 1");
    EXPECT_EQ(shownCount(), countField(b.lineCount, true));
    holdIndexBuilder(false);
    handleViewKey(b, keys::End);
    EXPECT_EQ(b.indexing(), 0);
    EXPECT_EQ(b.lineCount, 100000); // (no line is long enough to break)
    settings.view.wordBreak = 0;
}

} // namespace
