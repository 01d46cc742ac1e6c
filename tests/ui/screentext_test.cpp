/*
 * Puts a table of awkward strings through textColumns(), textBytesWithin() and textToCells() and
 * requires the three to agree on widths and cuts. The UiTextIn object at the head of each test
 * selects UTF-8 or single-byte text, and the expected numbers hold only in that mode.
 */
#include "ui/screentext.h"

#include "screencells.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct MeasureCase {
    const char* name;
    const char* text;
    int columns;        // in a UTF-8 locale
    int within;         // a width to cut at
    // For "a", a wide character and "b" cut at 2, the wide one would need columns 2 and 3, so the
    // prefix is "a" and one column stays unused.
    const char* prefix; // the whole pieces that fit in it
};

// What a text takes and where it is cut agree with the cells it becomes.
TEST(ScreenText, MeasuresAndCutsByColumnsInWholeCharacters) {
    UiTextIn utf8(true);
    const MeasureCase cases[] = {
        {"ASCII", "hello", 5, 3, "hel"},
        {"two-byte letters",
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         5, 3, "Gr\xC3\xBC"},
        {"wide characters take two", "\xE6\x97\xA5\xE6\x9C\xAC", 4, 2, "\xE6\x97\xA5"},
        {"a wide character is not split",
         "a\xE6\x97\xA5"
         "b",
         4, 2, "a"},
        {"a mark stays with its letter",
         "e\xCC\x81"
         "x",
         2, 1, "e\xCC\x81"},
        {"an emoji with a presentation selector", "\xF0\x9F\x98\x80\xEF\xB8\x8F!", 3, 2,
         "\xF0\x9F\x98\x80\xEF\xB8\x8F"},
        {"broken bytes are one column each", "a\xC3(\xFF", 4, 2, "a\xC3"},
        {"controls are one column each", "\x1B]52;\x07", 6, 1, "\x1B"},
        {"a C1 control shows its two bytes",
         "\xC2\x9B"
         "1m",
         4, 1, "\xC2"},
        {"a lone mark takes no column",
         "\xCC\x81"
         "a",
         1, 0, "\xCC\x81"},
        {"nothing fits in no column", "abc", 3, 0, ""},
        {"the whole text fits", "ab", 2, 10, "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int length = static_cast<int>(std::strlen(c.text));
        EXPECT_EQ(textColumns(c.text), c.columns);
        // The widest case takes 6 columns, so the capacity of 64 never shortens a result.
        std::vector<Cell> cells(64);
        EXPECT_EQ(textToCells(c.text, length, 7, cells.data(), 64), c.columns)
            << "the pieces' columns are the cells drawn";
        // The result counts bytes, not columns: the two-byte letters cut at 3 columns give 4
        // bytes.
        int bytes = textBytesWithin(c.text, length, c.within);
        EXPECT_EQ(std::string(c.text, static_cast<size_t>(bytes)), c.prefix);
        EXPECT_EQ(textToCells(c.text, bytes, 7, cells.data(), 64), textColumns(c.prefix));
    }
}

// Outside a UTF-8 locale every byte is a column, as it always was.
TEST(ScreenText, OutsideUtf8EachByteIsAColumnInCodePage437) {
    UiTextIn cp437(false);
    const char* text = "Gr\xC3\xBC\xC3\x9F"
                       "e\x1B";
    EXPECT_EQ(textColumns(text), 8);
    // The cut falls after G, r and 0xC3, leaving 0xBC behind.
    EXPECT_EQ(textBytesWithin(text, 8, 3), 3) << "a UTF-8 sequence is cut like any bytes";
    std::vector<Cell> cells(8);
    ASSERT_EQ(textToCells(text, 8, 0x17, cells.data(), 8), 8);
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(cells[size_t(i)].kind, cellByte);
        // Where char is signed, 0xC3 would compare as -61 without the cast.
        EXPECT_EQ(cells[size_t(i)].ch, static_cast<unsigned char>(text[i]));
        EXPECT_EQ(cells[size_t(i)].attribute, 0x17);
    }
}

} // namespace
