// Cells made from UTF-8 texts and read back as code page 437 bytes.
#include "console/cell.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8ToCells, DrawsATextAsItsCharactersAndNeverCutsAWideOne) {
    Cell cells[8];
    // The literal is split before the e because a hex escape takes in every hex digit that
    // follows, and e is one.
    std::string text = "a\xC3\xBC\xE6\x97\xA5"
                       "e\xCC\x81\x1B";
    int n = utf8ToCells(text.data(), int(text.size()), 0x1E, cells, 8);
    // Ten bytes make six cells: one each for a and ü, two for the wide character, one for e with
    // its combining accent, which takes no cell of its own, and one for the control.
    ASSERT_EQ(n, 6);
    EXPECT_EQ(cells[0], byteCell('a', 0x1E));
    EXPECT_EQ(cells[1], charCell(U'ü', 0x1E));
    EXPECT_EQ(cells[2], charCell(U'日', 0x1E, cellWide));
    EXPECT_EQ(cells[3].kind, cellWideRight);
    EXPECT_EQ(cells[4].ch, U'e');
    EXPECT_EQ(cells[4].kind, cellUnicode);
    EXPECT_EQ(cells[4].marks[0], char32_t(0x301));
    EXPECT_EQ(cells[5], byteCell(0x1B, 0x1E)); // a control as its code page glyph

    // One cell left: the wide character is left out rather than halved.
    EXPECT_EQ(utf8ToCells(text.data(), int(text.size()), 7, cells, 3), 2);
}

TEST(CellByteOf, GivesCodePageBytesWhereTheCodePageHasTheCharacter) {
    // The same byte 0xB3 comes back from a byte cell and from the character it stands for in code
    // page 437. Characters the page lacks, and both halves of a wide one, give a question mark.
    EXPECT_EQ(cellByteOf(byteCell(0xB3, 7)), 0xB3);
    EXPECT_EQ(cellByteOf(charCell(U'ü', 7)), 0x81);
    EXPECT_EQ(cellByteOf(charCell(U'│', 7)), 0xB3);
    EXPECT_EQ(cellByteOf(charCell(U'x', 7)), 'x');
    EXPECT_EQ(cellByteOf(charCell(U'€', 7)), '?');
    EXPECT_EQ(cellByteOf(charCell(U'日', 7, cellWide)), '?');
    EXPECT_EQ(cellByteOf(charCell(0, 7, cellWideRight)), '?');
}

TEST(CellGlyph, SendsOnlyPrintableCharactersWhateverACellHolds) {
    const struct {
        const char* name;
        Cell cell;
        char32_t shows;
        int width;
    } cases[] = {
        {"a code page byte", byteCell(0x1B, 7), U'←', 1},
        {"NUL", byteCell(0, 7), U' ', 1},
        {"a character", charCell(U'ü', 7), U'ü', 1},
        {"a wide character", charCell(U'日', 7, cellWide), U'日', 2},
        {"ESC as a character", charCell(0x1B, 7), 0xFFFD, 1},
        {"a C1 control", charCell(0x9B, 7), 0xFFFD, 1},
        {"a bidirectional override", charCell(0x202E, 7), 0xFFFD, 1},
        {"a wide character in a narrow cell", charCell(U'日', 7), 0xFFFD, 1},
        {"a narrow character in a wide cell", charCell(U'a', 7, cellWide), 0xFFFD, 1},
        {"beyond Unicode", charCell(0x110000, 7), 0xFFFD, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Room for the base character, all marks and the terminating zero.
        char32_t text[maxCellMarks + 2];
        EXPECT_EQ(cellGlyph(c.cell, text), c.width);
        EXPECT_EQ(text[0], c.shows);
        EXPECT_EQ(text[1], char32_t(0));
    }
    // Marks go with their base; a control posing as a mark does not.
    Cell e = charCell(U'e', 7);
    e.marks[0] = 0x301;
    e.marks[1] = 0x1B;
    char32_t text[maxCellMarks + 2];
    EXPECT_EQ(cellGlyph(e, text), 1);
    // The string is built up to the first zero, so equality also shows that the ESC mark was left
    // out.
    EXPECT_EQ(std::u32string(text), U"e\u0301");
}

} // namespace
