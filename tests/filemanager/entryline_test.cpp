#include "filemanager/entryline.h"

#include <gtest/gtest.h>

#include <string>

#include "country.h"
#include "dir.h"

namespace {

std::string str(const CString& s) {
    return static_cast<const char*>(s);
}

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
    Directory owner("/");
    _FDATE d{5, 3, 44};
    _FTIME t{0, 7, 14};
    Dirent file(&owner, "notes.txt", d, t, 5000000000ULL, 0x20);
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
    EXPECT_EQ(line.substr(39, 3), "...");
    EXPECT_EQ(line.substr(line.size() - 7), "/last/*");
    // A type-ahead text longer than its field still leaves a row that fits.
    EXPECT_EQ(headerLine(1, 2, false, std::string(100, 'x').c_str(), "/", 80).length(), 80);
}

} // namespace
