#include "viewer/view/searching.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "viewer/view/navigation.h"
#include "viewer/view/viewkeys.h"
#include "viewfixture.h"

namespace {

TEST(LineMatcher, PlainAndRegularExpressionMatches) {
    std::string longLine = std::string(150000, 'x') + "needle";
    struct Case {
        const char* pattern;
        bool ignoreCase, regular;
        std::string text;
        int64_t column, length; // column -1: no match
    } cases[] = {
        {"word", true, false, "A WORD here", 2, 4},
        {"word", false, false, "A WORD here", -1, 0},
        {"word", false, false, "a word, word", 2, 4},
        {"\xE9t\xE9", true, false, "caf\xC9T\xE9 \xE9T\xE9", 7, 3}, // only ASCII folds
        {"needle", false, false, longLine, 150000, 6},
        {"^#", false, true, "#include", 0, 1},
        {"^#", false, true, " #include", -1, 0},
        {"in.*de", false, true, "#include x", 1, 7},
        {"b[a-z]*", true, true, "xxBAR9", 2, 3},
        {"b[a-z]*", false, true, "xxBAR9", -1, 0},
        {"e*d", true, true, longLine, 150001, 3}, // leftmost: "eed"
        {"x$", false, true, "axbx", 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern << (c.ignoreCase ? " ignoring case" : "")
                                        << (c.regular ? " regexp" : " plain"));
        LineMatcher matcher(c.pattern, c.ignoreCase, c.regular);
        ASSERT_TRUE(matcher.valid());
        int64_t length = 0;
        // Only the line's own bytes: no NUL after them.
        std::vector<char> bytes(c.text.begin(), c.text.end());
        bytes.push_back('x');
        const char* hit = matcher.find(bytes.data(), static_cast<int64_t>(c.text.size()), length);
        if (hit)
            hit = c.text.c_str() + (hit - bytes.data());
        if (c.column < 0) {
            EXPECT_EQ(hit, nullptr);
            continue;
        }
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit - c.text.c_str(), c.column);
        EXPECT_EQ(length, c.length);
    }
}

// A scan of a large block asks between its steps whether to go on: a scan
// that reads gigabytes from a disk is stopped with Esc like a long match.
TEST(LineMatcher, ScanOfALargeBlockAsksWhetherToGoOn) {
    const std::string block(16 << 20, 'a');
    for (bool goOn : {true, false}) {
        SCOPED_TRACE(goOn);
        LineMatcher matcher("needle", false, false);
        struct Answer {
            bool goOn;
            int asked = 0;
        } answer{goOn};
        matcher.askWhileMatching(
            [](void* context) {
                auto* a = static_cast<Answer*>(context);
                a->asked++;
                return a->goOn;
            },
            &answer);
        EXPECT_EQ(matcher.findInBlock(block.data(), block.data() + block.size()), nullptr);
        EXPECT_EQ(matcher.stopped(), !goOn);
        // Stopped at the first answer; asked more than once otherwise.
        EXPECT_EQ(answer.asked > 1, goOn);
    }
}

TEST(LineMatcher, PatternThatDoesNotCompileSaysWhy) {
    struct Case {
        const char* pattern;
        const char* reason;
    } cases[] = {
        {"a\\(b", "\\( \\) do not pair"},
        {"[abc", "[ not closed by ]"},
        {"x\\{3,1\\}", "minimum above maximum in \\{ \\}"},
        {"ab\\", "\\ at the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        LineMatcher matcher(c.pattern, false, true);
        EXPECT_FALSE(matcher.valid());
        EXPECT_EQ(std::string(matcher.error()), std::string("Bad regular expression: ") + c.reason);
        int64_t length = 0;
        EXPECT_EQ(matcher.find("anything", 8, length), nullptr);
    }
    // The same text is an ordinary plain search.
    EXPECT_TRUE(LineMatcher("a\\(b", false, false).valid());
}

class Search : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        lastSearch = "";
        searchForward = 1;
    }
    // Types the answer at the prompt that the key opens.
    void search(FileBuffer& b, int key, const std::string& text) {
        pushText(text);
        push({13});
        handleViewKey(b, key);
    }
    static void expectMark(const FileBuffer& b, int64_t line, int64_t column, int64_t length) {
        EXPECT_EQ(b.foundLine, line);
        EXPECT_EQ(b.foundColumn, column);
        EXPECT_EQ(b.foundLength, length);
    }
};

// A forward search scans the contents in one pass for a text that every
// match holds; it must find exactly the line and column that asking every
// line in turn finds.
TEST_F(Search, ForwardSearchAgreesWithALineByLineSearch) {
    unsigned seed = 7;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    const char alphabet[] = "abAB*] \t\r\n";
    struct Pattern {
        const char* text;
        bool regular;
    } patterns[] = {{"ab", false},
                    {"Ab", false},
                    {"a", false},
                    {"ba b", false},
                    {"\nb", false},
                    {"b\r", false},
                    {"abab", false},
                    {"ab*", true},
                    {"Ab.", true},
                    {"^ab", true},
                    {"ab\\{2\\}", true},
                    {"a$", true},
                    {"ba*b", true},
                    {"[ab]b", true},
                    {"b a", true},
                    {"~B", true},
                    // The scan looks for a run inside the expression.
                    {"[ab]ba", true},
                    {"a*bab", true},
                    {"[]a]b ", true},
                    {"[^a]ab", true},
                    {".ab", true},
                    {"\\(a\\)ba", true},
                    {"b\\{1,2\\}ab", true},
                    {"a\\{0\\}b", true},
                    {"*ab", true},
                    {"ab$", true},
                    {"a\\*b", true},
                    {"\\(ab\\)\\1", true}};
    for (int round = 0; round < 40; round++) {
        std::string text;
        int n = static_cast<int>(next() % 300);
        for (int i = 0; i < n; i++)
            text += alphabet[next() % (sizeof alphabet - 1)];
        FileBuffer& b = load(text);
        for (const Pattern& pattern : patterns) {
            for (bool ignoreCase : {false, true}) {
                SCOPED_TRACE(testing::Message() << "round " << round << " pattern " << pattern.text
                                                << " ignoreCase " << ignoreCase);
                int64_t first = b.lineCount ? static_cast<int64_t>(next() % b.lineCount) : 0;
                int64_t expectedLine = -1, expectedColumn = 0;
                SearchExpression plain(pattern.text, ignoreCase);
                RegExp expression(pattern.text, ignoreCase);
                for (int64_t i = first; i < b.lineCount; i++) {
                    const std::string text(b.lineView(i));
                    const char* line = text.c_str();
                    const char* hit = nullptr;
                    if (!pattern.regular)
                        hit = strsrch(line, plain);
                    else if (expression.match(line))
                        hit = expression.FirstMatchingChar();
                    if (hit) {
                        expectedLine = i;
                        expectedColumn = hit - line;
                        break;
                    }
                }
                LineMatcher matcher(pattern.text, ignoreCase, pattern.regular);
                ASSERT_TRUE(matcher.valid());
                int64_t column = 0, length = 0;
                EXPECT_EQ(searchLines(b, matcher, first, true, column, length), expectedLine);
                if (expectedLine >= 0) {
                    EXPECT_EQ(column, expectedColumn);
                }
            }
        }
    }
}

// "\{" opening an expression is an ordinary "{", and what follows it is
// read as usual: the scan must not take it for the bounds of an interval and
// look for a text that a match does not hold.
TEST_F(Search, ForwardSearchAfterALeadingOrdinaryBrace) {
    struct Case {
        const char* pattern;
        bool ignoreCase;
        int64_t line, column, length;
    } cases[] = {
        {"\\{[x\\}]ab", false, 2, 1, 4},
        {"^\\{[x\\}]ab", false, 3, 0, 4},
        {"\\{[^\\}]*\\}end", true, 4, 0, 7},
        {"*\\{2\\}z", false, 5, 0, 3}, // an ordinary "*" twice, then "z"
    };
    FileBuffer& b = load("x\n{x}a\n {}ab\n{xab\n{ab}END\n**z\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        LineMatcher matcher(c.pattern, c.ignoreCase, true);
        ASSERT_TRUE(matcher.valid());
        int64_t column = 0, length = 0;
        EXPECT_EQ(searchLines(b, matcher, 0, true, column, length), c.line);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(length, c.length);
    }
}

// A line is given to the expression only when it holds the expression's
// literal runs in their order; lines that hold them out of order, or only
// some, or in another case, must still be judged as the expression judges
// them, in both directions.
TEST_F(Search, ExpressionsAskOnlyLinesWithTheirLiteralRunsInOrder) {
    FileBuffer& b = load("FINCH then ZEBRA\nZEBRA only\na ZEBRA and a FINCH\nzebra, finch\n"
                         "ZEBRAFINCH\nFINCH\n");
    const char* patterns[] = {"ZEBRA.*FINCH",        "^FINCH.*ZEBRA$", "Z[E]BRA \\(and\\) a F",
                              "A\\{0\\}ZEBRA*FINCH", "BRA.*CH$",       "a.*a.*a"};
    for (const char* pattern : patterns) {
        for (bool ignoreCase : {false, true}) {
            for (bool forward : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << pattern << " ignoreCase " << ignoreCase << " forward " << forward);
                RegExp expression(pattern, ignoreCase);
                int64_t expected = -1;
                for (int64_t k = 0; k < b.lineCount && expected < 0; k++) {
                    int64_t i = forward ? k : b.lineCount - 1 - k;
                    if (expression.match(std::string(b.lineView(i)).c_str()))
                        expected = i;
                }
                LineMatcher matcher(pattern, ignoreCase, true);
                int64_t column = 0, length = 0;
                int64_t first = forward ? 0 : b.lineCount - 1;
                EXPECT_EQ(searchLines(b, matcher, first, forward, column, length), expected);
            }
        }
    }
}

TEST_F(Search, MovingTheTextViewToAMatch) {
    // Line 0 holds tabs (width 3): bytes 0, 1 are tabs, so byte 2 is at
    // column 6.
    settings.view.tabWidth = 3;
    FileBuffer& b = load("\t\tX" + std::string(200, 'y') + "\n" + numberedLines(99));
    struct Case {
        const char* what;
        int64_t line, column, length;
        int leftBefore;
        int64_t topBefore;
        int leftAfter;
        int64_t topAfter;
    } cases[] = {
        {"on the page", 0, 2, 1, 0, 0, 0, 0},
        {"tabs counted as columns", 0, 2, 1, 50, 0, 0, 0},
        {"at screen column 100", 0, 96, 5, 0, 0, 30, 0},
        {"ends past the right edge", 0, 73, 10, 0, 0, 20, 0},
        {"left of the page", 0, 20, 4, 100, 0, 0, 0},
        {"below the page", 50, 0, 4, 0, 0, 0, 30},
        {"just on the last row", 23, 0, 4, 0, 1, 0, 1},
        {"one below the last row", 24, 0, 4, 0, 1, 0, 4},
        {"above the page", 5, 0, 4, 0, 40, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b.foundLine = c.line;
        b.foundColumn = c.column;
        b.foundLength = c.length;
        b.leftColumn = c.leftBefore;
        b.textTop = c.topBefore;
        moveTextViewToMark(b, 80, 25);
        EXPECT_EQ(b.leftColumn, c.leftAfter);
        EXPECT_EQ(b.textTop, c.topAfter);
    }
    // On the smallest screens (one or two rows of text) the match becomes
    // the top line instead of falling above the page.
    for (int rows : {3, 4}) {
        SCOPED_TRACE(rows);
        b.foundLine = 50;
        b.foundColumn = 0;
        b.foundLength = 4;
        b.leftColumn = 0;
        b.textTop = 0;
        moveTextViewToMark(b, 80, rows);
        EXPECT_EQ(b.textTop, 50);
    }
    // Without tab expansion the byte offset is the column.
    settings.view.expandTabs = 0;
    b.foundLine = 0;
    b.foundColumn = 96;
    b.foundLength = 5;
    b.leftColumn = 0;
    moveTextViewToMark(b, 80, 25);
    EXPECT_EQ(b.leftColumn, 30);
}

TEST_F(Search, MovingTheHexViewToAMatch) {
    FileBuffer& b = load(std::string(2000, 'x'));
    struct Case {
        int64_t offset, before, after;
    } cases[] = {{0, 0, 0}, {367, 0, 0}, {368, 0, 1}, {100, 10, 6}, {1999, 0, 102}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        b.foundOffset = c.offset;
        b.hexTop = c.before;
        moveHexViewToMark(b, 25);
        EXPECT_EQ(b.hexTop, c.after);
    }
}

TEST_F(Search, FindIgnoresCaseScanRespectsIt) {
    FileBuffer& b = load("alpha\nthe WORD here\nlast\n");
    search(b, 'S', "word");
    EXPECT_EQ(message().substr(0, 15), "** Not found **");
    expectMark(b, -1, 0, 0);
    EXPECT_EQ(settings.lastSearchCaseSensitive, 1);
    search(b, 'f', "word");
    expectMark(b, 1, 4, 4);
    EXPECT_EQ(b.foundOffset, 10);
    EXPECT_EQ(settings.lastSearchCaseSensitive, 0);
    EXPECT_EQ(std::string(lastSearch), "word");
    // The mark shows in the selected colours, the rest of the row not.
    EXPECT_EQ(rowText(3, 5, 8), "WORD");
    EXPECT_EQ(cellAttr(5, 3), 0x70);
    EXPECT_EQ(cellAttr(8, 3), 0x70);
    EXPECT_EQ(cellAttr(9, 3), 0x07);
    EXPECT_EQ(cellAttr(4, 3), 0x07);
    // The banner replaced "Searching...".
    EXPECT_EQ(message().substr(0, 9), "Vistrel/2");
}

TEST_F(Search, PromptedSearchContinuesWithTheNextLineRepeatInTheMarkedLine) {
    FileBuffer& b = load("ab ab\nxx\nab\n");
    search(b, 'f', "ab");
    expectMark(b, 0, 0, 2);
    search(b, '\\', "ab"); // the next prompted Find starts on the next line
    expectMark(b, 2, 0, 2);
    handleViewKey(b, keys::Home);
    b.foundLine = 0;
    b.foundColumn = 0;
    handleViewKey(b, 'a'); // the repeat looks further along line 0 first
    expectMark(b, 0, 3, 2);
    handleViewKey(b, 12);
    expectMark(b, 2, 0, 2);
    handleViewKey(b, 'A');
    EXPECT_EQ(message().substr(0, 15), "** Not found **");
    expectMark(b, -1, 0, 0);
    handleViewKey(b, 'A'); // no mark: forward from line 0
    expectMark(b, 0, 0, 2);
}

TEST_F(Search, BackwardSearchesAndTheWrapOfTheRepeat) {
    FileBuffer& b = load("one\ntwo\none\nthree\n");
    b.textTop = 3;
    search(b, keys::AltF, "one");
    EXPECT_EQ(searchForward, 0);
    expectMark(b, 2, 0, 3);
    handleViewKey(b, 'a');
    expectMark(b, 0, 0, 3);
    // Repeat backward with the mark on line 0 goes on from the last line.
    handleViewKey(b, 'a');
    expectMark(b, 2, 0, 3);
    // A prompted backward search from line 0 finds nothing.
    b.foundLine = 0;
    search(b, keys::AltS, "one");
    EXPECT_EQ(message().substr(0, 15), "** Not found **");
    expectMark(b, -1, 0, 0);
}

TEST_F(Search, RepeatNeedsAPreviousSearch) {
    FileBuffer& b = load("text\n");
    handleViewKey(b, 'a');
    EXPECT_EQ(message().substr(0, 31), "** No previous search string **");
    // Esc and an empty answer leave it so.
    pushText("te");
    push({27});
    handleViewKey(b, 's');
    push({13});
    handleViewKey(b, 's');
    handleViewKey(b, 'a');
    EXPECT_EQ(message().substr(0, 31), "** No previous search string **");
    EXPECT_EQ(b.foundLine, -1);
}

TEST_F(Search, RepeatAfterGoToLineSearchesThatLineFromItsSecondByte) {
    FileBuffer& b = load("xaxa\n" + numberedLines(30) + "xa\n");
    search(b, 'f', "xa"); // mark on line 0, column 0
    pushText("1");
    push({13});
    handleViewKey(b, 'g'); // whole line 0 marked: column 0, length -1
    expectMark(b, 0, 0, -1);
    handleViewKey(b, 'a');
    expectMark(b, 0, 2, 2);
    handleViewKey(b, 'a');
    expectMark(b, 31, 0, 2);
    // Below the page: the line lands on the third row from the bottom.
    EXPECT_EQ(b.textTop, 31 - 25 + 5);
    EXPECT_EQ(rowText(22, 1, 2), "xa");
}

TEST_F(Search, RegularExpressionsAndTheirErrors) {
    settings.regexpSearch = 1;
    FileBuffer& b = load("int x;\n##define A 1\n  #if\n#endif\n");
    search(b, 's', "^#");
    expectMark(b, 1, 0, 1);
    // The repeat does not take the second "#" for a line start.
    handleViewKey(b, 'a');
    expectMark(b, 3, 0, 1);
    search(b, 'f', "D[A-Z]*");
    EXPECT_EQ(b.foundLine, -1); // searched from line 4 on: nothing
    search(b, 'f', "D[A-Z]*");
    expectMark(b, 1, 2, 6);

    // A broken pattern: the reason, and nothing moves.
    b.textTop = 1;
    search(b, 'f', "a\\(b");
    EXPECT_EQ(message().substr(0, 46), "** Bad regular expression: \\( \\) do not pair *");
    expectMark(b, 1, 2, 6);
    EXPECT_EQ(b.textTop, 1);
    handleViewKey(b, 'a');
    EXPECT_EQ(message().substr(0, 26), "** Bad regular expression:");
    expectMark(b, 1, 2, 6);

    // Nor does a backward repeat, which also looks at the rest of the
    // marked line first.
    FileBuffer& r = load("##a\nx\n##b\n");
    search(r, keys::AltS, "^#"); // no mark: from the top line, line 0
    expectMark(r, 0, 0, 1);
    handleViewKey(r, 'a'); // backward from line 0: again at the last line
    expectMark(r, 2, 0, 1);

    // Plain mode takes the same text literally.
    settings.regexpSearch = 0;
    FileBuffer& p = load("x\na\\(b\n");
    search(p, 'f', "a\\(b");
    expectMark(p, 1, 0, 4);
}

// An expression that backtracks over long lines can search for minutes:
// Esc stops it, and nothing moves.
TEST_F(Search, EscStopsALongSearch) {
    settings.regexpSearch = 1;
    std::string text;
    for (int i = 0; i < 400; i++)
        text += std::string(120, 'a') + "\n";
    FileBuffer& b = load(text);
    b.textTop = 5;
    pushText(".*.*.*[xy]");
    push({13, keys::Esc}); // the Esc waits while the search runs
    handleViewKey(b, 's');
    EXPECT_EQ(message().substr(0, 24), "** Search interrupted **");
    EXPECT_EQ(b.foundLine, -1);
    EXPECT_EQ(b.textTop, 5);
    EXPECT_EQ(conWaitKey(0), 0) << "the Esc was taken";
}

// The prompt blanks the whole bottom row; a search that ends without
// drawing a page must still bring the scroll marks back.
TEST_F(Search, ScrollMarksStayAfterASearchThatMovesNothing) {
    settings.regexpSearch = 1;
    FileBuffer& b = load(numberedLines(100));
    handleViewKey(b, keys::PgDn);
    struct Case {
        const char* what;
        int key;
        const char* answer;
        int end; // the key that ends the prompt
    } cases[] = {
        {"bad expression", 'f', "a\\(b", 13},
        {"Esc at the prompt", 's', "line", 27},
        {"empty answer", keys::AltS, "", 13},
        {"Esc at the Line prompt", 'g', "5", 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pushText(c.answer);
        push({c.end});
        handleViewKey(b, c.key);
        EXPECT_EQ(b.textTop, 23);
        EXPECT_EQ(cellChar(71, 25), 25);
        EXPECT_EQ(cellChar(72, 25), 24);
    }
}

TEST_F(Search, HexViewSearchMarksTheBytesAndMovesToTheirRow) {
    FileBuffer& b = load(numberedLines(200) + "TARGET\n" + numberedLines(5));
    handleViewKey(b, 'H');
    ASSERT_EQ(b.inForce().displayMode, 1);
    search(b, 'f', "target");
    ASSERT_EQ(b.foundLine, 200);
    int64_t offset = b.foundOffset;
    EXPECT_EQ(b.contents[offset], 'T');
    // The line ends are the raw bytes again.
    EXPECT_EQ(b.contents[offset + 6], '\n');
    int64_t row = offset / 16;
    EXPECT_GE(row, b.hexTop);
    EXPECT_LE(row, b.hexTop + 22);
    int y = static_cast<int>(2 + row - b.hexTop);
    int i = static_cast<int>(offset % 16);
    // Hexadecimal digits (3 columns a byte, a blank every 4) and characters.
    int hexColumn = 12 + 3 * i + i / 4;
    EXPECT_EQ(rowText(y, hexColumn, hexColumn + 1), "54");
    EXPECT_EQ(cellAttr(hexColumn, y), 0x70);
    EXPECT_EQ(rowText(y, 65 + i, 65 + i), "T");
    EXPECT_EQ(cellAttr(65 + i, y), 0x70);
    // The text view went there too (below the page: third row from the
    // bottom); back in text view the page starts where the hexadecimal one
    // did.
    EXPECT_EQ(b.textTop, 200 - 20);
    int64_t hexTop = b.hexTop;
    handleViewKey(b, 'H');
    EXPECT_EQ(b.textTop, lineForHexTop(b, hexTop));
}

TEST_F(Search, MatchFarIntoALongLineKeepsThePageDrawable) {
    FileBuffer& b = load(std::string(150000, 'x') + "needle\n");
    search(b, 'f', "needle");
    expectMark(b, 0, 150000, 6);
    // The line shows its first 1024 cells: the page stays where Right can
    // bring it, and is drawn.
    EXPECT_EQ(b.leftColumn, 940);
    EXPECT_EQ(rowText(2, 1, 3), "xxx");
}

TEST_F(Search, ClearFoundRemovesTheMark) {
    FileBuffer& b = load("abc\n");
    search(b, 'f', "b");
    ASSERT_EQ(cellAttr(2, 2), 0x70);
    clearFound(b);
    expectMark(b, -1, 0, 0);
    EXPECT_EQ(cellAttr(2, 2), 0x07);
}

// The attributes of columns from..to of row y, one per cell.
std::vector<int> attrs(int y, int from, int to) {
    std::vector<int> out;
    for (int x = from; x <= to; x++)
        out.push_back(cellAttr(x, y));
    return out;
}

// After a search every other match on the page shows in the quieter
// colour, the found one in the selected colours; plain and regular
// expressions alike, kept while scrolling, gone after "C" and replaced by
// the next search.
TEST_F(Search, EveryMatchOnThePageIsMarkedTheFoundOneInItsOwnColour) {
    const int other = 0x60; // black on brown
    const int found = 0x70;
    const int normal = 0x07;
    for (int regexp : {0, 1}) {
        SCOPED_TRACE(regexp);
        settings.regexpSearch = regexp;
        FileBuffer& b = load("xx ab ab\nno\nab\n" + numberedLines(40));
        search(b, 's', regexp ? "a[b]" : "ab");
        expectMark(b, 0, 3, 2);
        EXPECT_EQ(attrs(2, 3, 8), (std::vector<int>{normal, found, found, normal, other, other}));
        EXPECT_EQ(attrs(3, 1, 2), (std::vector<int>{normal, normal}));
        EXPECT_EQ(attrs(4, 1, 3), (std::vector<int>{other, other, normal}));
        handleViewKey(b, 0xFF50); // Down: the rows move, the marks stay
        EXPECT_EQ(attrs(3, 1, 2), (std::vector<int>{other, other}));
        handleViewKey(b, 0xFF48);
        handleViewKey(b, 'a'); // the repeat: the next match is found
        expectMark(b, 0, 6, 2);
        EXPECT_EQ(attrs(2, 4, 8), (std::vector<int>{other, other, normal, found, found}));
        search(b, 's', "no");
        EXPECT_EQ(attrs(4, 1, 2), (std::vector<int>{normal, normal}));
        EXPECT_EQ(cellAttr(1, 3), found);
        clearFound(b);
        EXPECT_EQ(attrs(2, 4, 5), (std::vector<int>{normal, normal}));
    }
}

// An expression anchored at the line start marks no later text of a line;
// an empty match marks nothing and ends nothing.
TEST_F(Search, OtherMatchesOfAnchoredAndEmptyExpressions) {
    settings.regexpSearch = 1;
    FileBuffer& b = load("#x #y\n#z\n");
    search(b, 's', "^#");
    EXPECT_EQ(cellAttr(1, 2), 0x70);
    EXPECT_EQ(cellAttr(4, 2), 0x07);
    EXPECT_EQ(cellAttr(1, 3), 0x60);
    search(b, 's', "z*");
    EXPECT_EQ(cellAttr(2, 3), 0x60);
    EXPECT_EQ(cellAttr(1, 3), 0x07);
}

// In hexadecimal view the other matches mark their bytes too, also a match
// that a row boundary splits; on a line of a megabyte only the part a row
// can show is looked at, and the rows are drawn.
TEST_F(Search, OtherMatchesInTheHexViewAndOnVeryLongLines) {
    FileBuffer& b = load("needle.........needle\nneedle\n");
    handleViewKey(b, 'H');
    search(b, 'f', "needle");
    EXPECT_EQ(cellAttr(12, 2), 0x70); // offset 0: the found one
    // Offset 15 ("n" of the second) is the last byte of row 0, the rest on row 1.
    int last = 12 + 3 * 15 + 15 / 4;
    EXPECT_EQ(cellAttr(last, 2), 0x60);
    EXPECT_EQ(cellAttr(65 + 15, 2), 0x60);
    EXPECT_EQ(cellAttr(12, 3), 0x60);
    EXPECT_EQ(cellAttr(12 + 3 * 5 + 5 / 4, 3), 0x07); // the line end after it
    EXPECT_EQ(cellAttr(12 + 3 * 6 + 6 / 4, 3), 0x60); // the third one
    handleViewKey(b, 'H');

    std::string longLine;
    for (int i = 0; i < 100000; i++)
        longLine += "word needle ";
    FileBuffer& l = load(longLine + "\n" + longLine + "\n");
    search(l, 'f', "needle");
    EXPECT_EQ(cellAttr(6, 2), 0x70);
    EXPECT_EQ(cellAttr(18, 2), 0x60);
    EXPECT_EQ(cellAttr(18, 3), 0x60);
    EXPECT_EQ(cellAttr(17, 3), 0x07);
}

} // namespace
