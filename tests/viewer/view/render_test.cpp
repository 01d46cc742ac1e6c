#include "viewer/view/render.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "console/console.h"
#include "ui/video.h"
#include "viewer/app/settings.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/view/showbuffer.h"

namespace fs = std::filesystem;

namespace {

constexpr int rows = 25;
constexpr int cols = 80;
constexpr int normal = 7;      // light grey on black
constexpr int selected = 0x70; // black on light grey

struct Shown {
    unsigned char c;
    unsigned char a;
};

class RenderTest : public testing::Test {
protected:
    void SetUp() override {
        conOpenMemory(rows, cols);
        screenInfo.rows = rows;
        screenInfo.cols = cols;
        saved = settings;
        settings = Settings();
        settings.view.displayMode = 0;
        path = (fs::temp_directory_path() / ("vis_render_" + std::to_string(getpid()))).string();
    }
    void TearDown() override {
        settings = saved;
        settings.view.displayMode = 0;
        std::remove(path.c_str());
    }

    std::unique_ptr<FileBuffer> loaded(const std::string& bytes) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        auto b = std::make_unique<FileBuffer>(
            new FileInfo(fs::path(path).parent_path().c_str(), fs::path(path).filename().c_str(),
                         path.c_str(), static_cast<int64_t>(bytes.size()), Time(), Date(), 0));
        loadBuffer(*b);
        return b;
    }

    static std::vector<Shown> row(int y) {
        unsigned char cells[2 * cols];
        EXPECT_EQ(conGetText(1, y, cols, y, cells), 1);
        std::vector<Shown> out;
        for (int i = 0; i < cols; i++)
            out.push_back({cells[2 * i], cells[2 * i + 1]});
        return out;
    }
    static std::string text(int y) {
        std::string s;
        for (Shown c : row(y))
            s += static_cast<char>(c.c);
        return s;
    }
    // The row drawn for one line, as text and attributes.
    static std::string drawn(FileBuffer& b, int64_t line) {
        drawTextLine(b, line, 2);
        return text(2);
    }

    Settings saved;
    std::string path;
};

std::string padded(const std::string& s) {
    return s + std::string(cols - s.size(), ' ');
}

} // namespace

TEST_F(RenderTest, TabsExpandToTheNextStopOrShowAsCharacterNine) {
    settings.view.tabWidth = 8;
    auto b = loaded("\tx\n\t\ty\nab\tc\n");
    EXPECT_EQ(drawn(*b, 0), padded("        x"));
    EXPECT_EQ(drawn(*b, 1), padded("                y"));
    EXPECT_EQ(drawn(*b, 2), padded("ab      c"));
    settings.view.expandTabs = 0;
    EXPECT_EQ(drawn(*b, 0), padded("\tx"));
}

TEST_F(RenderTest, HighBitFilterClearsBitSevenButNotInABinaryBuffer) {
    settings.view.highBitFilter = 1;
    settings.view.tabWidth = 4;
    auto text = loaded("\xE9t\xE9\n");
    EXPECT_EQ(drawn(*text, 0), padded("iti"));
    auto binary = loaded(std::string("\xE9\t.\0", 4));
    ASSERT_EQ(binary->binary, 1);
    EXPECT_EQ(drawn(*binary, 0), padded("\xE9\t."));
}

TEST_F(RenderTest, OverstrikeShowsUnderlineAndBoldColours) {
    auto b = loaded("_\bx\nx\bx\nab\bc\n\bq\n");
    EXPECT_EQ(drawn(*b, 0), padded("x"));
    EXPECT_EQ(row(2)[0].a, 3); // underline colour on black
    EXPECT_EQ(drawn(*b, 1), padded("x"));
    EXPECT_EQ(row(2)[0].a, 15); // bold colour
    EXPECT_EQ(drawn(*b, 2), padded("ac"));
    EXPECT_EQ(row(2)[1].a, normal);
    // A backspace that starts the line is an ordinary character.
    EXPECT_EQ(drawn(*b, 3), padded("\bq"));

    settings.view.textWithLayout = 0;
    EXPECT_EQ(drawn(*b, 0), padded("_\bx"));
}

TEST_F(RenderTest, LayoutSwitchesColourTheWordAndTakeNoColumns) {
    auto b = loaded("a \x02word\x02 \x13u\x13 end\x13\nx\x02y\n");
    EXPECT_EQ(drawn(*b, 0), padded("a word u end"));
    std::vector<Shown> r = row(2);
    EXPECT_EQ(r[0].a, normal);
    for (int i = 2; i < 6; i++)
        EXPECT_EQ(r[i].a, 15) << i;
    EXPECT_EQ(r[6].a, normal);
    EXPECT_EQ(r[7].a, 3);
    EXPECT_EQ(r[9].a, normal);
    // The state recorded for the next line carries the open switch.
    EXPECT_EQ(drawn(*b, 1), padded("xy"));
    EXPECT_EQ(row(2)[0].a, 3);  // underline, from the line's start state
    EXPECT_EQ(row(2)[1].a, 10); // bold and underline

    // A UTF-8 "–" ends in 0x93 (19 with bit 7): a byte of a character, drawn
    // in the plain colour, and the next line starts plain too.
    auto u = loaded("a\xE2\x80\x93z\nnext\n");
    EXPECT_EQ(drawn(*u, 0), padded("a\xE2\x80\x93z"));
    r = row(2);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(r[i].a, normal) << i;
    drawn(*u, 1);
    EXPECT_EQ(row(2)[0].a, normal);
}

TEST_F(RenderTest, SearchMarkCoversItsBytesOrTheWholeRow) {
    auto b = loaded("abcdef\x02\x02gh\n");
    b->foundLine = 0;
    b->foundColumn = 2;
    b->foundLength = 3;
    drawTextLine(*b, 0, 2);
    std::vector<Shown> r = row(2);
    const int expected[] = {normal, normal, selected, selected, selected, normal, normal};
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(r[i].a, expected[i]) << i;

    // A mark after a layout switch still lands on the right bytes.
    b->foundColumn = 8;
    b->foundLength = 1;
    drawTextLine(*b, 0, 2);
    EXPECT_EQ(row(2)[6].a, selected); // "g"
    EXPECT_EQ(row(2)[5].a, normal);

    b->foundLength = -1;
    drawTextLine(*b, 0, 2);
    for (Shown c : row(2))
        EXPECT_EQ(c.a, selected);
    drawTextLine(*b, 1, 2); // past the end: cleared in the text colours
    EXPECT_EQ(text(2), padded(""));
    EXPECT_EQ(row(2)[0].a, normal);
}

TEST_F(RenderTest, LeftColumnAndTheCellLimit) {
    std::string line;
    for (int i = 0; i < 3000; i++)
        line += static_cast<char>('0' + i % 10);
    auto b = loaded("0123456789abcdef\n" + line + "\n" + std::string(1020, 'x') + "\tz\n");
    b->leftColumn = 10;
    EXPECT_EQ(drawn(*b, 0), padded("abcdef"));
    b->leftColumn = 1000;
    // Cells 1000..1023 of the line, then blanks: no more than 1024 cells.
    EXPECT_EQ(drawn(*b, 1), padded(line.substr(1000, 24)));
    // A tab at cell 1020 is cut at the limit; the byte after it is not shown.
    settings.view.tabWidth = 8;
    EXPECT_EQ(drawn(*b, 2), padded(std::string(20, 'x')));
}

TEST_F(RenderTest, TextPageDrawsFromTheTopAndClearsBelowTheEnd) {
    auto b = loaded("one\ntwo\nthree\n");
    b->textTop = 1;
    drawTextPage(*b);
    EXPECT_EQ(text(2), padded("two"));
    EXPECT_EQ(text(3), padded("three"));
    for (int y = 4; y < rows; y++)
        EXPECT_EQ(text(y), padded("")) << y;
}

TEST_F(RenderTest, HexRowsShowOffsetDigitsAndCharacters) {
    auto b = loaded("ABCDEFGHIJKLMNOPQRST");
    b->foundOffset = 17;
    b->foundLength = 2;
    settings.view.displayMode = 1;
    redraw(*b);
    std::string r0 = "00000000 \xB3 41 42 43 44  45 46 47 48  49 4A 4B 4C  4D 4E 4F 50 \xB3 "
                     "ABCDEFGHIJKLMNOP";
    EXPECT_EQ(text(2), padded(r0));
    std::string r1 = "00000010 \xB3 51 52 53 54" + std::string(40, ' ') + "\xB3 QRST";
    EXPECT_EQ(text(3), padded(r1));
    std::vector<Shown> r = row(3);
    EXPECT_EQ(r[11].a, normal);              // 51
    EXPECT_EQ(r[14].a, selected);            // 52
    EXPECT_EQ(r[17].a, selected);            // 53
    EXPECT_EQ(r[20].a, normal);              // 54
    EXPECT_EQ(r[r1.size() - 3].a, selected); // "R"
    EXPECT_EQ(text(4), padded(""));
}

TEST_F(RenderTest, HexRowsOfAFileThatGrewShowOnlyTheBytesRead) {
    auto b = loaded("ABCDEFGHIJKLMNOPQRST");
    std::FILE* f = std::fopen(path.c_str(), "ab");
    std::fputs(std::string(4000, 'z').c_str(), f);
    std::fclose(f);
    ASSERT_EQ(b->hasChanged(), 1); // as the clock thread finds it
    settings.view.displayMode = 1;
    redraw(*b);
    EXPECT_EQ(text(3), padded("00000010 \xB3 51 52 53 54" + std::string(40, ' ') + "\xB3 QRST"));
    EXPECT_EQ(text(4), padded(""));
}

// A buffer loaded while the view is hexadecimal, or kept loaded and shown
// again in the other view, has its line ends as that view wants them.
TEST_F(RenderTest, EachViewShowsTheLineEndsItWants) {
    auto b = loaded("aaa\nbbb\n"); // indexed: the ends are NULs now
    settings.view.displayMode = 1;
    redraw(*b);
    EXPECT_EQ(text(2).substr(0, 35), "00000000 \xB3 61 61 61 0A  62 62 62 0A");
    settings.view.displayMode = 0;
    redraw(*b);
    EXPECT_EQ(text(2), padded("aaa"));
    EXPECT_EQ(text(3), padded("bbb"));
}

TEST_F(RenderTest, ScrollMarksShowWhereMoreLinesAre) {
    std::string many;
    for (int i = 0; i < 40; i++)
        many += "line\n";
    auto b = loaded(many);
    auto marks = [] {
        std::vector<Shown> r = row(rows);
        return std::string{static_cast<char>(r[cols - 10].c), static_cast<char>(r[cols - 9].c)};
    };
    redraw(*b);
    EXPECT_EQ(marks(), "\x19 ");
    EXPECT_EQ(row(rows)[cols - 10].a, 0x70); // status colours
    b->textTop = 10;
    redraw(*b);
    EXPECT_EQ(marks(), "\x19\x18");
    b->textTop = 39;
    redraw(*b);
    EXPECT_EQ(marks(), " \x18");
}

TEST_F(RenderTest, UnloadedBufferShowsEmptyInBothViews) {
    auto b = std::make_unique<FileBuffer>(
        new FileInfo("/nonexistent", "file", "/nonexistent/file", 5000, Time(), Date(), 0));
    loadBuffer(*b); // fails: stays unloaded, with the size of its directory entry
    ASSERT_EQ(b->contents, nullptr);
    for (int mode = 0; mode < 2; mode++) {
        settings.view.displayMode = mode;
        redraw(*b);
        for (int y = 2; y < rows; y++)
            EXPECT_EQ(text(y), padded("")) << y;
    }
}

// On a screen wider than the 80 columns of a hexadecimal row, nothing of the
// page drawn before (a text page of another buffer) stays beside the rows.
TEST_F(RenderTest, HexRowsOnAWideScreenClearTheRestOfTheRow) {
    const int wide = 120;
    conOpenMemory(rows, wide);
    screenInfo.cols = wide;
    auto b = loaded(std::string(200, 'x') + "\n" + std::string(200, 'y') + "\n");
    redraw(*b);
    settings.view.displayMode = 1;
    redraw(*b);
    for (int y = 2; y < rows; y++) {
        unsigned char cells[2 * wide];
        ASSERT_EQ(conGetText(1, y, wide, y, cells), 1);
        for (int x = 80; x < wide; x++) {
            SCOPED_TRACE(testing::Message() << "row " << y << " column " << x + 1);
            EXPECT_EQ(cells[2 * x], ' ');
            EXPECT_EQ(cells[2 * x + 1], normal);
        }
    }
}
