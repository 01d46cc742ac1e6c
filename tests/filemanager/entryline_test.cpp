/*
 * Checks the exact text of a file list's rows and of the header line above them, comparing whole
 * strings so that a shift of one column fails. The fields are tested first, the name cut or padded
 * to a fixed width and the size scaled to fit, and then the full rows that hold such fields.
 * Widths count bytes by default; a test that needs terminal columns creates a UiTextIn before its
 * first call. The date layout is likewise set ahead of the call, not passed to it.
 */
#include "filemanager/entryline.h"

#include <gtest/gtest.h>

#include <string>

#include "country.h"
#include "dir.h"
#include "screencells.h"

namespace {

// The copy owns its characters, so it stays valid after the temporary CString is gone, and
// EXPECT_EQ then compares contents and not pointers.
std::string str(const CString& s) {
    return static_cast<const char*>(s);
}

// A name of 13 bytes is kept whole; one of 14 keeps its first 12 and gives the last cell to the
// \x10 mark.
TEST(NameField, PadsOrCutsToThirteenBytes) {
    struct Case {
        const char* name;
        const char* shown;
    };
    const Case cases[] = {
        {"a", "a            "},
        {"\x18..", "\x18..          "},
        {"exactly13.txt", "exactly13.txt"},
        {"fourteen14.txt", "fourteen14.t\x10"},
        // Bytes are cells: a UTF-8 name is cut by bytes, an escape stays a byte.
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\x10"},
        {"e\x1b[7m", "e\x1b[7m        "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(str(nameField(c.name)), c.shown);
        EXPECT_EQ(nameField(c.name).length(), nameFieldWidth);
    }
}

// In a UTF-8 locale the field is thirteen columns as the name shows: a
// character is never split, a wide one that would pass the cut leaves a
// blank, and a control byte is a column of its own.
TEST(NameField, InUtf8PadsOrCutsToThirteenColumns) {
    // Has to come before the nameField calls: seven two-byte letters are cut when bytes count, but
    // here twelve of them fit beside the mark.
    UiTextIn utf8(true);
    struct Case {
        const char* name;
        const char* shown;
    };
    const Case cases[] = {
        {"Gr\xC3\xBC\xC3\x9F"
         "e.txt",
         "Gr\xC3\xBC\xC3\x9F"
         "e.txt    "},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\x10"},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5",
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\x10"},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"
         "ab",
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\x10"},
        {"a\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5",
         "a\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\x10 "},
        {"e\x1b]52;c;QQ\x07", "e\x1b]52;c;QQ\x07  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(str(nameField(c.name)), c.shown);
        // Columns, not length(): twelve two-byte letters and the mark are 25 bytes but 13 columns.
        EXPECT_EQ(textColumns(nameField(c.name)), nameFieldWidth);
    }
}

// The size is divided by 1024, rounding down, until number and unit fit: 10240000000 gives
// 10000000K, nine characters, so it goes one step further to 9765M.
TEST(SizeText, FitsEightCharactersAtAnySize) {
    struct Case {
        std::uint64_t size;
        const char* shown;
    };
    const Case cases[] = {
        {0, "0"},
        {99999999, "99999999"},
        {100000000, "97656K"},
        {5000000000ULL, "4882812K"},
        {10240000000ULL, "9765M"},
        {~0ULL, "16383P"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(str(sizeText(c.size)), c.shown);
        EXPECT_LE(sizeText(c.size).length(), 8);
    }
}

TEST(EntryLine, IsFortyCharacters) {
    setCountrySettings(2, 0); // yyyy-mm-dd, 24 hours
    // Both entries hold its address, so it is declared before them and destroyed after them.
    Directory owner("/");
    _FDATE d{5, 3, 44};
    _FTIME t{0, 7, 14};
    Dirent file(&owner, "notes.txt", d, t, 5000000000ULL, 0x20);
    // The size 4096 does not show: <DIR> stands right-aligned in its place.
    Dirent sub(&owner, "\x19src", d, t, 4096, 0x10);
    EXPECT_EQ(str(entryLine(file)), "notes.txt     4882812K 2024-03-05 14:07\xB0");
    EXPECT_EQ(str(entryLine(sub)), "\x19src             <DIR> 2024-03-05 14:07\xB0");
    EXPECT_EQ(entryLine(file).length(), entryWidth);
}

TEST(HeaderLine, ShowsCountsSearchAndAShortenedDirectory) {
    EXPECT_EQ(str(headerLine(3, 120, true, "ab", "/home/u/*.txt", 80)),
              "    3 \xB3   120*\xB3 ab                   \xB3 /home/u/*.txt");
    std::string longDir = "/" + std::string(60, 'd') + "/last/*";
    std::string line = str(headerLine(1, 2, false, "", longDir.c_str(), 80));
    EXPECT_EQ(line.size(), 80u);
    // The columns before the path take 39 cells, leaving 41: the dots and the last 38 characters
    // of the path.
    EXPECT_EQ(line.substr(39, 3), "...");
    EXPECT_EQ(line.substr(line.size() - 7), "/last/*");
    // A type-ahead text longer than its field still leaves a row that fits.
    EXPECT_EQ(headerLine(1, 2, false, std::string(100, 'x').c_str(), "/", 80).length(), 80);
}

// In a UTF-8 locale the header pads the search text and shortens the path
// in columns, from a character's start.
TEST(HeaderLine, InUtf8CountsColumnsAndKeepsCharactersWhole) {
    UiTextIn utf8(true);
    EXPECT_EQ(str(headerLine(3, 120, true, "\xC3\xB6", "/h\xC3\xB6me/*.txt", 80)),
              "    3 \xB3   120*\xB3 \xC3\xB6                    \xB3 /h\xC3\xB6me/*.txt");
    std::string longDir = "/";
    for (int i = 0; i < 30; i++)
        longDir += "\xE6\x97\xA5";
    longDir += "/last/*";
    std::string line = str(headerLine(1, 2, false, "", longDir.c_str(), 80));
    EXPECT_EQ(textColumns(line.c_str()), 79)
        << "a wide character that would pass the edge is left out";
    EXPECT_TRUE(line.ends_with("/last/*"));
    size_t dots = line.find("...");
    // Stops here when there are no dots, as npos + 3 would wrap round to 2 and compare unrelated
    // text.
    ASSERT_NE(dots, std::string::npos);
    EXPECT_EQ(line.substr(dots + 3, 3), "\xE6\x97\xA5");
}

} // namespace
