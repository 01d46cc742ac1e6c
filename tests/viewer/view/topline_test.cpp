/*
 * Checks the status row above the viewed text from the inside out: first the reading percentage,
 * then the fitting of a file name into a fixed field, then whole rows as drawn on an 80-column
 * screen. The first two parts call plain functions on tables of cases. The row tests share a
 * fixture that resets the global settings and builds a buffer by hand, then draw with showTopLine
 * and read the cells back. A full draw has to come before a quick one, since the quick one leaves
 * most of the row standing.
 */
#include "viewer/view/topline.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "country.h"
#include "platform/system.h"
#include "screencells.h"
#include "viewer/app/settings.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/buffer/fileinfo.h"

namespace {

// One byte for one column, so in the row tests an offset into the row string is the screen column
// less one.
const std::string bar = "\xB3";

// Beyond the last page the expected values follow two truncating divisions: q = (lines - 1) *
// 10000 / (top + rows - 2), then 1000000 / q. For 1000 lines, top 500 and 25 rows, q is 9990000 /
// 523 = 19101, which gives 52.
TEST(TopLinePercent, FollowsTheReadingProgressFormula) {
    struct Case {
        int64_t lines, top;
        int rows;
        int64_t percent;
    } cases[] = {
        {0, 0, 25, 0},        // nothing indexed
        {1, 0, 25, 100},      // one empty line
        {23, 0, 25, 100},     // exactly one page
        {24, 0, 25, 100},     // 23 < 0 + 23 fails only from 25 lines on
        {25, 0, 25, 95},      // 24 * 10000 / 23 = 10434 -> 95
        {1000, 0, 25, 2},     // 1000000 / 434347
        {1000, 977, 25, 100}, // 999 < 1000: last line on the page
        {1000, 976, 25, 100}, // q = 10000
        {1000, 500, 25, 52},  // 9990000 / 523 = 19101 -> 52
        {1000000, 0, 25, 0},  // 1000000 / 434782173
        {1000, 0, 50, 4},     // 9990000 / 48 = 208125 -> 4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines, top " << c.top);
        EXPECT_EQ(topLinePercent(c.lines, c.top, c.rows), c.percent);
    }
}

// Size, time and date stay at neutral values because the name tests depend on the three name
// strings alone.
FileInfo info(const char* dir, const char* name, const char* full) {
    return FileInfo(dir, name, full, 0, Time(), Date(), 0);
}

TEST(TopLineName, FitsEveryNameIntoItsField) {
    struct Case {
        const char* dir;
        const char* name;
        const char* full;
        bool stdinBuffer;
        int width;
        // Exactly width characters, padding included. In the case with the arrow, ".../" takes 4,
        // the cut name 17 and the arrow 1, which makes 22.
        std::string field;
    } cases[] = {
        {"", "<stdin>", "", true, 22, "<stdin>" + std::string(15, ' ')},
        {"/tmp", "a.txt", "/tmp/a.txt", false, 22, "/tmp/a.txt" + std::string(12, ' ')},
        {"/tmp", "a.txt", "/tmp/a.txt", false, 10, "/tmp/a.txt"},
        // 30 characters, file name of 6, field of 22: 12 of the directory.
        {"/home/someone/src23", "main.c", "/home/someone/src23/main.c", false, 22,
         "/home/someon.../main.c"},
        // The name alone does not fit: cut, with the arrow at the end.
        {"/d", "a_very_long_file_name_indeed.txt", "/d/a_very_long_file_name_indeed.txt", false, 22,
         ".../a_very_long_file_\x10"},
        // No room for any of the directory, but the name fits behind "...".
        {"/dir", "abcdefghijklmnopqr", "/dir/abcdefghijklmnopqr", false, 22,
         ".../abcdefghijklmnopqr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.full);
        FileInfo i = info(c.dir, c.name, c.full);
        CString field = topLineName(i, c.stdinBuffer, c.width);
        EXPECT_EQ(std::string(field), c.field);
        // Bytes can stand for columns here; the UTF-8 test below has to use textColumns instead.
        EXPECT_EQ(field.length(), c.width);
    }
}

// In a UTF-8 locale the field is measured in the columns the name shows in:
// the directory is cut between characters, a name too long is cut to
// width - 1 columns, and a wide character that would pass that leaves a
// blank before the arrow.
TEST(TopLineName, InUtf8FitsTheNameByColumnsAndKeepsCharactersWhole) {
    // Must come before the loop, so that the names are both fitted and measured as UTF-8.
    UiTextIn utf8(true);
    struct Case {
        // Label for the failure trace; the file name is the separate member name.
        const char* name_;
        const char* dir;
        const char* name;
        const char* full;
        int width;
        // Padding goes by columns: the first case is 16 bytes but 14 columns, so two blanks
        // follow. In the arrow case of width 12, ".../" takes 4 columns, three wide characters 6
        // and the arrow 1; a fourth wide character would not fit, and a blank fills column 12.
        std::string field;
    } cases[] = {
        {"fits by columns", "/tmp",
         "Gr\xC3\xBC\xC3\x9F"
         "e.txt",
         "/tmp/Gr\xC3\xBC\xC3\x9F"
         "e.txt",
         16,
         "/tmp/Gr\xC3\xBC\xC3\x9F"
         "e.txt" +
             std::string(2, ' ')},
        {"the directory cut between characters", "/h\xC3\xB6\xC3\xB6\xC3\xB6\xC3\xB6/k\xC3\xB6ln",
         "Gr\xC3\xBC\xC3\x9F"
         "e.txt",
         "/h\xC3\xB6\xC3\xB6\xC3\xB6\xC3\xB6/k\xC3\xB6ln/Gr\xC3\xBC\xC3\x9F"
         "e.txt",
         16,
         "/h\xC3\xB6.../Gr\xC3\xBC\xC3\x9F"
         "e.txt"},
        {"a wide character at the directory's cut is left out",
         "/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "a.txt",
         "/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E/a.txt", 11, "/.../a.txt "},
        {"a long name of wide characters cut before the arrow", "/d",
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt",
         "/d/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt", 12,
         ".../\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\x10 "},
        {"control bytes are a column each", "/d", "x\x1B]52;c;QQ==\x07", "/d/x\x1B]52;c;QQ==\x07",
         17, "/d/x\x1B]52;c;QQ==\x07 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name_);
        FileInfo i = info(c.dir, c.name, c.full);
        CString field = topLineName(i, false, c.width);
        EXPECT_EQ(std::string(field), c.field);
        EXPECT_EQ(textColumns(field), c.width);
    }
}

// The buffer is never loaded from disk: its file data and line count are set by hand, so the
// expected rows are fixed.
class TopLineRow : public testing::Test {
protected:
    void SetUp() override {
        // The copy must be taken before the reset below, or TearDown would put back the defaults.
        saved = settings;
        settings = Settings();
        // Fixes the date order and the clock, on which the expected "1995-01-02" and "13:07"
        // depend.
        setCountrySettings(dateOrderYearMonthDay, clockTwentyFourHour);
        openScreen(25, 80);
        buffer = std::make_unique<FileBuffer>(new FileInfo(
            "/tmp", "notes.txt", "/tmp/notes.txt", 12345, Time(13, 7, 0), Date(2, 1, 1995), 0));
        buffer->lineCount = 1000;
    }
    void TearDown() override {
        settings = saved;
        setCountrySettings(-1, -1);
        closeScreenLock();
    }
    Settings saved;
    std::unique_ptr<FileBuffer> buffer;
};

// Right-aligned in w columns.
std::string num(const std::string& digits, size_t w) {
    // digits must not be longer than w: the subtraction is unsigned and would wrap round to a huge
    // count.
    return std::string(w - digits.size(), ' ') + digits;
}

TEST_F(TopLineRow, FullRowsOfTheThreeLayouts) {
    const std::string date = "1995-01-02", time = "13:07  ";
    // 14 characters and 8 blanks fill the 22-column name field, columns 58 to 79.
    const std::string name = "/tmp/notes.txt" + blanks(8);
    // Starts at column 32, behind the six columns that show the sideways scroll or stay blank, and
    // ends at column 80. The blank just before the name is column 57, where the change mark
    // appears.
    const std::string tail =
        " " + bar + " " + date + " " + bar + " " + time + " " + bar + " " + name + " ";
    struct Case {
        int format;
        int leftColumn;
        std::string row;
    } cases[] = {
        {0, 0, num("1", 10) + " " + bar + " " + num("1000", 10) + " " + bar + "      " + tail},
        {0, 20, num("1", 10) + " " + bar + " " + num("1000", 10) + " " + bar + " +  20" + tail},
        {1, 0, num("1", 10) + " " + bar + " " + num("2", 9) + "% " + bar + "      " + tail},
        {2, 0,
         date + " " + bar + " " + time + " " + bar + " " + num("12345", 10) + " " + bar + " " +
             num("1", 10) + " " + bar + " " + "/tmp/notes.txt" + blanks(16) + " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        settings.view.topLineFormat = c.format;
        buffer->leftColumn = c.leftColumn;
        showTopLine(*buffer, 0);
        EXPECT_EQ(rowText(1), c.row);
        // The first and last cells are checked to show that the status colour spans the whole row.
        EXPECT_EQ(cellAttr(1, 1), settings.statusForegndColor + 16 * settings.statusBackgndColor);
        EXPECT_EQ(cellAttr(80, 1), settings.statusForegndColor + 16 * settings.statusBackgndColor);
    }
}

TEST_F(TopLineRow, QuickUpdateRewritesOnlyTheNumbers) {
    showTopLine(*buffer, 0);
    std::string full = rowText(1);
    // textTop counts from 0 and the row from 1, so 41 shows as 42.
    buffer->textTop = 41;
    buffer->leftColumn = 20;
    showTopLine(*buffer, 1);
    std::string quick = rowText(1);
    EXPECT_EQ(quick.substr(0, 31), "        42 " + bar + "       1000 " + bar + " +  20");
    // Offset 31 is column 32: date, time and name must be as the full draw left them.
    EXPECT_EQ(quick.substr(31), full.substr(31));

    // Format 2 writes only the line number at column 37.
    settings.view.topLineFormat = 2;
    // A full draw in the new format first, so that the quick one has a matching row to update.
    showTopLine(*buffer, 0);
    full = rowText(1);
    buffer->textTop = 999;
    showTopLine(*buffer, 1);
    EXPECT_EQ(rowText(1, 37, 46), "      1000");
    EXPECT_EQ(rowText(1, 1, 36), full.substr(0, 36));
    EXPECT_EQ(rowText(1, 47), full.substr(46));
}

TEST_F(TopLineRow, ChangeOnDiskTurnsTheQuickUpdateIntoAFullRowWithTheMark) {
    showTopLine(*buffer, 0);
    EXPECT_EQ(rowText(1, 57, 58), " /");
    SysFileStatus written; // the file as the clock finds it after a write
    // The size is kept equal, so it cannot be what reports the change.
    written.size = static_cast<uint64_t>(buffer->info->size);
    written.modified = 1000000000;
    ASSERT_EQ(buffer->compareWithDisk(written), 1);
    // A character and its attribute byte for one cell. The blank expected there afterwards is
    // padding of the right-aligned line number.
    conPutText(1, 1, 1, 1, reinterpret_cast<const unsigned char*>("X\x07"));
    showTopLine(*buffer, 1);
    // Column 57 lies outside the columns a quick update writes in this format, so the mark shows
    // that the whole row was drawn although 1 was passed.
    EXPECT_EQ(rowText(1, 57, 58), "*/");
    EXPECT_EQ(rowText(1, 1, 1), " ");
}

TEST_F(TopLineRow, StandardInputAndEmptyBuffers) {
    FileBuffer piped(new FileInfo("", "<stdin>", "", 0, Time(1, 2, 3), Date(1, 1, 2000), 1));
    piped.lineCount = 1;
    settings.view.topLineFormat = 1;
    showTopLine(piped, 0);
    // A single line fits on the page, hence 100%.
    EXPECT_EQ(rowText(1, 1, 23), "         1 " + bar + "       100%");
    EXPECT_EQ(rowText(1, 58, 80), "<stdin>" + blanks(16));

    // Before anything is indexed (the top line drawn while loading).
    FileBuffer unloaded(new FileInfo("/tmp", "x", "/tmp/x", 0, Time(), Date(), 0));
    settings.view.topLineFormat = 0;
    showTopLine(unloaded, 0);
    // With no lines the line number is 0, not textTop + 1.
    EXPECT_EQ(rowText(1, 1, 23), "         0 " + bar + "          0");
}

} // namespace
