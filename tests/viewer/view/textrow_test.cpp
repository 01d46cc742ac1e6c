// Text rows of UTF-8 buffers: characters of every length and width,
// combining marks, bytes that are no characters, tabs, the edges of the
// row, colour sequences and overstrike, read back from the memory screen.
#include "viewer/view/render.h"
#include "viewer/view/showbuffer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "console/console.h"
#include "console/cp437.h"
#include "ui/video.h"
#include "utf8.h"
#include "viewer/app/settings.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/view/searching.h"

namespace fs = std::filesystem;

namespace {

constexpr int rows = 25;
constexpr int cols = 80;
constexpr int normal = 0x07;   // light grey on black
constexpr int distinct = 0x70; // the same swapped

class Utf8Rows : public testing::Test {
protected:
    void SetUp() override {
        conOpenMemory(rows, cols);
        screenInfo.rows = rows;
        screenInfo.cols = cols;
        saved = settings;
        settings = Settings();
        settings.view.displayMode = 0;
        settings.view.wordBreak = 0;
        path = (fs::temp_directory_path() / ("vis_textrow_" + std::to_string(getpid()))).string();
    }
    void TearDown() override {
        settings = saved;
        settings.view.wordBreak = 0;
        std::remove(path.c_str());
    }

    std::unique_ptr<FileBuffer> loaded(const std::string& bytes, int charset = charsetUtf8) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        auto b = std::make_unique<FileBuffer>(
            new FileInfo(fs::path(path).parent_path().c_str(), fs::path(path).filename().c_str(),
                         path.c_str(), static_cast<int64_t>(bytes.size()), Time(), Date(), 0));
        b->charset = charset;
        loadBuffer(*b);
        return b;
    }

    static std::vector<Cell> cells(int y) {
        std::vector<Cell> out(cols);
        EXPECT_EQ(conGetText(1, y, cols, y, out.data()), 1);
        return out;
    }
    // What the row shows, as UTF-8, trailing blanks dropped: code page
    // bytes as their glyphs, characters with their marks, right halves of
    // wide characters as nothing.
    static std::string shown(int y) {
        std::string s;
        char bytes[4];
        for (const Cell& c : cells(y)) {
            if (c.kind == cellWideRight)
                continue;
            char32_t ch =
                c.kind == cellByte ? cp437ToUnicode(static_cast<unsigned char>(c.ch)) : c.ch;
            s.append(bytes, size_t(encodeUtf8(ch, bytes)));
            for (char32_t m : c.marks)
                if (m)
                    s.append(bytes, size_t(encodeUtf8(m, bytes)));
        }
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    // One letter a cell, up to the last that is not a plain blank: "b" a
    // byte in the normal attribute, "!" one in the distinct attribute, "u"
    // a character, "W" and ">" the halves of a wide one.
    static std::string picture(int y) {
        std::string s;
        for (const Cell& c : cells(y))
            s += c.kind == cellWide        ? 'W'
                 : c.kind == cellWideRight ? '>'
                 : c.kind == cellUnicode   ? 'u'
                 : c.attribute == distinct ? '!'
                 : c.ch == ' '             ? ' '
                                           : 'b';
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    static void draw(FileBuffer& b, int64_t line) { drawTextLine(b, line, 2); }

    Settings saved;
    std::string path;
};

TEST_F(Utf8Rows, EachCharacterTakesItsCellsAndEveryOtherByteShowsSetApart) {
    settings.view.tabWidth = 4;
    settings.view.textWithLayout = 0;
    const struct {
        const char* name;
        std::string line;
        std::string shows;
        std::string picture;
    } cases[] = {
        {"ASCII", "hello", "hello", "bbbbb"},
        {"two-byte",
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         "Grüße", "bbuub"},
        {"three-byte",
         "\xE2\x82\xAC"
         "5 \xE2\x80\x94",
         "€5 —", "ub u"},
        {"four-byte, wide",
         "a\xF0\x9F\x98\x80"
         "b",
         "a😀b", "bW>b"},
        {"wide", "\xE6\x97\xA5\xE6\x9C\xAC", "日本", "W>W>"},
        {"combining mark over its letter", "e\xCC\x81x", "e\xCC\x81x", "ub"},
        {"combining mark over a wide one", "\xE6\x97\xA5\xE3\x82\x99", "日゙", "W>"},
        {"combining mark with no letter", "\xCC\x81x", " ́x", "ub"},
        {"joiner and presentation selector",
         "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xEF\xB8\x8F", "👨👩", "W>W>"},
        {"invalid byte", "a\xE9z", "aΘz", "b!b"},
        {"truncated by ASCII", "\xE6\xBCx", "µ╝x", "!!b"},
        {"truncated by the line end", "x\xE6\xBC", "xµ╝", "b!!"},
        {"stray continuation", "\x80x", "Çx", "!b"},
        {"overlong", "\xC0\xAF", "└»", "!!"},
        {"surrogate", "\xED\xA0\x80", "φáÇ", "!!!"},
        {"C1 control", "\xC2\x85\xC2\x9B", "┬à┬¢", "!!!!"},
        {"noncharacter", "\xEF\xB7\x90", "∩╖É", "!!!"},
        {"right-to-left override",
         "a\xE2\x80\xAE"
         "b",
         "aΓÇ«b", "b!!!b"},
        {"C0 controls and DEL", "\x1B[2J\x07\x7F", "←[2J•⌂", "!bbb!!"},
        {"tab after a wide character", "\xE6\x97\xA5\tx", "日  x", "W>  b"},
        {"tab after a combined letter", "e\xCC\x81\tx", "e\xCC\x81   x", "u   b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = loaded(c.line + "\n");
        draw(*b, 0);
        EXPECT_EQ(shown(2), c.shows);
        EXPECT_EQ(picture(2), c.picture);
    }
}

TEST_F(Utf8Rows, ACodePage437BufferShowsEveryByteAsItsGlyph) {
    auto b = loaded("Gr\xC3\xBC\xE6\x97\xA5\x1B\n", charsetCp437);
    draw(*b, 0);
    EXPECT_EQ(shown(2), "Gr├╝µùÑ←");
    EXPECT_EQ(picture(2), "bbbbbbbb");
    // The high-bit filter still clears bit 7 in a UTF-8 buffer.
    settings.view.highBitFilter = 1;
    auto u = loaded("Gr\xC3\xBC"
                    "e\n");
    draw(*u, 0);
    EXPECT_EQ(shown(2), "GrC<e");
}

TEST_F(Utf8Rows, AWideCharacterIsNeverCutByTheRowsEdges) {
    std::string nine = "123456789";
    auto b = loaded(nine + "\xE6\x97\xA5x\n" + std::string(79, 'a') + "\xE6\x97\xA5\n" +
                    std::string(1023, 'a') + "\xE6\x97\xA5z\n");
    // The scroll column falls on its right half: a blank, then the rest.
    b->leftColumn = 10;
    draw(*b, 0);
    EXPECT_EQ(picture(2), " b");
    EXPECT_EQ(cells(2)[0].ch, U' ');
    b->leftColumn = 0;
    draw(*b, 0);
    EXPECT_EQ(picture(2), "bbbbbbbbbW>b");
    // Its left half in the last column: a blank there.
    draw(*b, 1);
    EXPECT_EQ(picture(2), std::string(79, 'b'));
    // At the cell limit a wide character that does not fit ends the row.
    b->leftColumn = 1000;
    draw(*b, 2);
    EXPECT_EQ(picture(2), std::string(23, 'b'));
}

TEST_F(Utf8Rows, ColourSequencesColourTheTextUntilTheLineEnds) {
    const struct {
        const char* name;
        std::string line;
        std::string shows;
        int attribute; // of the first cell shown
    } cases[] = {
        {"red", "\x1b[31mX", "X", 0x04},
        {"bright", "\x1b[91mX", "X", 0x0C},
        {"bold brightens a colour", "\x1b[1;34mX", "X", 0x09},
        {"bold without colour: the bold colour", "\x1b[1mX", "X", 15},
        {"underline: the underline colour", "\x1b[4mX", "X", 3},
        {"background", "\x1b[44mX", "X", 0x17},
        {"256 colours", "\x1b[38;5;196mX", "X", 0x04},
        {"24-bit", "\x1b[38;2;255;255;85mX", "X", 0x0E},
        {"reverse", "\x1b[7mX", "X", 0x70},
        {"reset", "\x1b[31;44m\x1b[mX", "X", normal},
        {"other sequences show", "\x1b[2JX", "←[2JX", distinct},
        {"an escape of its own shows",
         "\x1b"
         "7X",
         "←7X", distinct},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = loaded(c.line + "\n");
        draw(*b, 0);
        EXPECT_EQ(shown(2), c.shows);
        EXPECT_EQ(cells(2)[0].attribute, c.attribute);
    }

    // A colour left open does not run on into the next line, however the
    // page is drawn; the search mark wins over a colour.
    auto b = loaded("a\x1b[32mgreen\nnext\n");
    b->textTop = 1;
    drawTextPage(*b);
    EXPECT_EQ(cells(2)[0].attribute, normal);
    b->textTop = 0;
    b->foundLine = 0;
    b->foundColumn = 7;
    b->foundLength = 2;
    drawTextPage(*b);
    EXPECT_EQ(shown(2), "agreen");
    EXPECT_EQ(shown(3), "next");
    EXPECT_EQ(cells(2)[1].attribute, 0x02);
    EXPECT_EQ(cells(2)[2].attribute, 0x70);
    EXPECT_EQ(cells(2)[3].attribute, 0x70);
    EXPECT_EQ(cells(2)[4].attribute, 0x02);
    EXPECT_EQ(cells(3)[0].attribute, normal);

    // Without text with layout the sequence shows as it stands.
    settings.view.textWithLayout = 0;
    b->foundLine = -1;
    draw(*b, 0);
    EXPECT_EQ(shown(2), "a←[32mgreen");
}

TEST_F(Utf8Rows, OverstrikeTakesWholeCharacters) {
    auto b = loaded("\xE2\x80\x90\b\xE2\x80\x90x\n_\b\xE6\x97\xA5y\n\xE6\x97\xA5\b\xE6\x97\xA5\n"
                    "\xC3\xA9\b\xC3\xA8\n");
    draw(*b, 0); // a bold hyphen, as man writes it
    EXPECT_EQ(shown(2), "‐x");
    EXPECT_EQ(cells(2)[0].attribute, 15);
    EXPECT_EQ(cells(2)[1].attribute, normal);
    draw(*b, 1); // an underlined wide character
    EXPECT_EQ(picture(2), "W>b");
    EXPECT_EQ(cells(2)[0].attribute, 3);
    EXPECT_EQ(cells(2)[2].ch, U'y');
    draw(*b, 2);
    EXPECT_EQ(picture(2), "W>");
    EXPECT_EQ(cells(2)[0].attribute, 15);
    draw(*b, 3); // a different character replaces the one before
    EXPECT_EQ(shown(2), "è");
    EXPECT_EQ(cells(2)[0].attribute, normal);
}

TEST_F(Utf8Rows, MatchesAreFoundInTheCellsTheyTake) {
    auto b = loaded("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E x\xCC\x81y\n");
    // "x" with its accent is bytes 10..12: cells 7, one cell.
    CellSpan s = cellSpanOf(*b, 0, 10, 3);
    EXPECT_EQ(s.start, 7);
    EXPECT_EQ(s.end, 8);
    s = cellSpanOf(*b, 0, 3, 3); // the second wide character
    EXPECT_EQ(s.start, 2);
    EXPECT_EQ(s.end, 4);
    b->foundLine = 0;
    b->foundColumn = 3;
    b->foundLength = 3;
    draw(*b, 0);
    EXPECT_EQ(cells(2)[1].attribute, normal);
    EXPECT_EQ(cells(2)[2].attribute, 0x70);
    EXPECT_EQ(cells(2)[3].attribute, 0x70);
    EXPECT_EQ(cells(2)[4].attribute, normal);
}

TEST_F(Utf8Rows, TheViewMovesToAMatchByTheCellsBeforeIt) {
    std::string wide;
    for (int i = 0; i < 60; i++)
        wide += "\xE6\x97\xA5";
    auto b = loaded(wide + "x\n");
    b->foundLine = 0;
    b->foundColumn = 180; // cell 120
    b->foundLength = 1;
    moveTextViewToMark(*b, 80, 25);
    EXPECT_EQ(b->leftColumn, 50);
    b->leftColumn = 0;
    b->charset = charsetCp437; // there the byte offset is the column
    moveTextViewToMark(*b, 80, 25);
    EXPECT_EQ(b->leftColumn, 110);
}

TEST_F(Utf8Rows, WordBreakCountsTheColumnsCharactersTake) {
    // 30 letters of two bytes, a blank, 45 more: 76 columns, 151 bytes.
    std::string umlauts;
    for (int i = 0; i < 30; i++)
        umlauts += "\xC3\xBC";
    std::string more;
    for (int i = 0; i < 45; i++)
        more += "\xC3\xB6";
    settings.view.wordBreak = 1;
    auto u = loaded(umlauts + " " + more + "\n");
    EXPECT_EQ(u->lineCount, 1);
    auto p = loaded(umlauts + " " + more + "\n", charsetCp437);
    EXPECT_EQ(p->lineCount, 2); // as bytes the second word passes the edge
    // Wide characters count two: 39 of them after "ab " reach column 80.
    std::string wide;
    for (int i = 0; i < 39; i++)
        wide += "\xE6\x97\xA5";
    auto w = loaded("ab " + wide + "\n");
    EXPECT_EQ(w->lineCount, 2);
}

} // namespace
