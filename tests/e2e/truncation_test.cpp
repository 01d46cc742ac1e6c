// A file that is cut short (copytruncate, an editor writing in place) or
// overwritten while it is on screen: its mapped pages past the new end read
// as zeros, the clock marks the file changed, the keys still move the page,
// "*" shows the new contents, and "q" ends the viewer with status 0.
#include "vis_e2e.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace vis_e2e;

namespace {

constexpr int64_t lineBytes = 64;

// "line 0000001 ....", lineBytes bytes with the LF.
std::string numberedLine(int64_t n) {
    char number[16];
    std::snprintf(number, sizeof number, "%07lld", static_cast<long long>(n));
    return "line " + std::string(number) + " " + std::string(lineBytes - 14, '.') + "\n";
}

std::string numberedLineText(int64_t n) {
    std::string line = numberedLine(n);
    line.pop_back();
    return line;
}

std::string numberedText(int64_t lines) {
    std::string text;
    text.reserve(size_t(lines * lineBytes));
    for (int64_t i = 1; i <= lines; i++)
        text += numberedLine(i);
    return text;
}

// Writes `block` `times` times over the file's start (without truncating it).
void writeBlocks(const std::string& path, const std::string& block, int64_t times) {
    std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!out)
        out.open(path, std::ios::out | std::ios::binary);
    for (int64_t i = 0; i < times; i++)
        out.write(block.data(), std::streamsize(block.size()));
    ASSERT_TRUE(out.good()) << path;
}

// The top line shows the page's first line and the line count, and the file
// is no longer marked changed.
bool waitForTop(PtyTerminal& term, int64_t line, int64_t count) {
    return term.waitFor([&] {
        const std::vector<std::string> f = topFields(term);
        return f.size() >= 3 && f[0] == std::to_string(line) && f[1] == std::to_string(count) &&
               term.row(1).find("\u2502*") == std::string::npos;
    });
}

// The first line number on the top line (-1 when there is none).
int64_t topLineNumber(PtyTerminal& term) {
    const std::string first = topFields(term)[0];
    return first.empty() || first.find_first_not_of("0123456789") != std::string::npos
               ? -1
               : std::stoll(first);
}

bool waitForTopLineNumber(PtyTerminal& term, int64_t line) {
    return term.waitFor([&] { return topLineNumber(term) == line; });
}

// The file is no longer marked changed and rows 2..24 are blank.
bool waitForEmptyPage(PtyTerminal& term) {
    return term.waitFor([&] {
        if (term.row(1).find("\u2502*") != std::string::npos)
            return false;
        for (int y = 2; y <= 24; y++)
            if (!term.rowTrimmed(y).empty())
                return false;
        return true;
    });
}

void quitWithStatusZero(PtyTerminal& term) {
    term.sendKeys("q");
    ASSERT_TRUE(term.waitExit()) << term.screenDump();
    EXPECT_EQ(term.exitStatus(), 0) << term.screenDump();
}

// One viewer on a file of the test's directory.
struct Session {
    explicit Session(const std::string& name, const std::string& contents)
        : file(dir.write(name, contents)) {}
    void start() { startViewer(term, {VIS_BIN, file}); }
    TempDir dir;
    std::string file;
    PtyTerminal term;
};

// 50,000 lines of 64 bytes (3.2 MB, 781 whole pages and a part). Cut to
// nothing, and in the middle of a line that does not end a page.
TEST(Truncation, TextViewSurvivesTheCutAndRereadsTheShorterFile) {
    constexpr int64_t lines = 50000;
    struct Case {
        const char* name;
        int64_t keptLines; // whole lines left
        int64_t keptBytes; // of the next line
    };
    const Case cases[] = {
        {"to nothing", 0, 0},
        {"in the middle of a line", 20000, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t newSize = c.keptLines * lineBytes + c.keptBytes;
        if (newSize > 0) {
            ASSERT_NE(newSize % 4096, 0) << "a cut on a page boundary";
        }
        Session session("lines.txt", numberedText(lines));
        session.start();
        PtyTerminal& term = session.term;
        const std::string& file = session.file;
        ASSERT_TRUE(term.waitForRow(2, numberedLineText(1))) << term.screenDump();
        ASSERT_TRUE(waitForTop(term, 1, lines)) << term.screenDump();

        std::filesystem::resize_file(file, std::uintmax_t(newSize));
        // The old index still stands: End goes to the old last page, whose
        // bytes are gone from the file.
        term.sendKeys("End");
        ASSERT_TRUE(waitForTopLineNumber(term, lines - 22)) << term.screenDump();
        EXPECT_TRUE(waitForChangeMark(term, "lines.txt")) << term.screenDump();
        term.sendKeys("PgUp");
        EXPECT_TRUE(waitForTopLineNumber(term, lines - 22 - 23)) << term.screenDump();
        term.sendKeys("Down Down");
        EXPECT_TRUE(waitForTopLineNumber(term, lines - 22 - 21)) << term.screenDump();
        term.sendKeys("PgUp PgUp PgDn");
        EXPECT_TRUE(waitForTopLineNumber(term, lines - 22 - 21 - 23)) << term.screenDump();
        // A search reads the cut lines as the page does: as zeros.
        term.sendKeys("Home /");
        ASSERT_TRUE(term.waitForText("Scan:[")) << term.screenDump();
        term.sendText(numberedLineText(30000).substr(0, 12));
        term.sendKeys("Enter");
        EXPECT_TRUE(term.waitForRow(25, "** Not found **")) << term.screenDump();
        EXPECT_EQ(topLineNumber(term), 1);

        term.sendKeys("*");
        const int64_t newCount = c.keptLines + (c.keptBytes > 0 ? 1 : 0);
        if (newCount == 0) {
            EXPECT_TRUE(waitForEmptyPage(term)) << term.screenDump();
        } else {
            term.sendKeys("End");
            EXPECT_TRUE(waitForTop(term, newCount - 22, newCount)) << term.screenDump();
            EXPECT_TRUE(term.waitFor([&] {
                return term.rowTrimmed(23) == numberedLineText(c.keptLines) &&
                       term.rowTrimmed(24) == numberedLineText(c.keptLines + 1).substr(0, 30);
            })) << term.screenDump();
            term.sendKeys("Home");
            EXPECT_TRUE(term.waitForRow(2, numberedLineText(1))) << term.screenDump();
        }
        quitWithStatusZero(term);
    }
}

// The byte cells of a hexadecimal row ("00200010 │ 00 00 ... 00 │"), as
// they read.
std::vector<std::string> hexCells(PtyTerminal& term, int y) {
    const std::string bar = "\u2502";
    const std::string row = term.row(y);
    std::vector<std::string> cells;
    size_t from = row.find(bar);
    if (from == std::string::npos)
        return cells;
    const size_t to = row.find(bar, from + bar.size());
    std::string token;
    for (char ch :
         row.substr(from + bar.size(), to == std::string::npos ? to : to - from - bar.size()))
        if (ch == ' ') {
            if (!token.empty())
                cells.push_back(token);
            token.clear();
        } else {
            token += ch;
        }
    if (!token.empty())
        cells.push_back(token);
    return cells;
}

// Rows 2..24 all hold 16 cells of "00" and the first one starts at the offset.
bool waitForZeroRows(PtyTerminal& term, const std::string& offset) {
    return term.waitFor([&] {
        if (term.row(2).rfind(offset + " ", 0) != 0)
            return false;
        for (int y = 2; y <= 24; y++) {
            const std::vector<std::string> cells = hexCells(term, y);
            if (cells != std::vector<std::string>(16, "00"))
                return false;
        }
        return true;
    });
}

TEST(Truncation, HexViewShowsZerosWhereTheFileWasCut) {
    constexpr int64_t lines = 50000; // 0x30D400 bytes
    struct Case {
        const char* name;
        int64_t newSize;
        const char* lastRow; // after "*" and End: its offset and cells
        int lastCells;
    };
    const Case cases[] = {
        {"to nothing", 0, nullptr, 0},
        // Line 20,001 starts at 0x138800; its bytes 16..29 are dots.
        {"in the middle of a line", 20000 * lineBytes + 30, "00138810 ", 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session session("lines.txt", numberedText(lines));
        session.start();
        PtyTerminal& term = session.term;
        term.sendKeys("H");
        ASSERT_TRUE(term.waitForRow(2, "00000000 \u2502 6C 69 6E 65")) << term.screenDump();
        std::filesystem::resize_file(session.file, std::uintmax_t(c.newSize));
        term.sendKeys("End");
        ASSERT_TRUE(term.waitFor([&] { return term.row(24).rfind("0030D3F0 ", 0) == 0; }))
            << term.screenDump();
        EXPECT_TRUE(waitForChangeMark(term, "lines.txt")) << term.screenDump();
        // Whole pages past the new end read as zeros.
        term.sendKeys("g");
        ASSERT_TRUE(term.waitForText("Offset:[")) << term.screenDump();
        term.sendText("200000");
        term.sendKeys("Enter");
        EXPECT_TRUE(waitForZeroRows(term, "00200000")) << term.screenDump();
        term.sendKeys("PgDn PgUp Down");
        EXPECT_TRUE(waitForZeroRows(term, "00200010")) << term.screenDump();

        term.sendKeys("*");
        if (!c.lastRow) {
            EXPECT_TRUE(waitForEmptyPage(term)) << term.screenDump();
        } else {
            term.sendKeys("End");
            EXPECT_TRUE(term.waitFor([&] {
                return term.row(1).find("\u2502*") == std::string::npos &&
                       term.row(24).rfind(c.lastRow, 0) == 0 &&
                       hexCells(term, 24) == std::vector<std::string>(size_t(c.lastCells), "2E");
            })) << term.screenDump();
        }
        quitWithStatusZero(term);
    }
}

// A file of `blocks` times the 1,024 lines of numberedText (64 KiB each),
// so of 65,536 * blocks bytes.
std::string bigFile(const TempDir& dir, int64_t blocks) {
    const std::string path = dir.file("big.txt");
    writeBlocks(path, numberedText(1024), blocks);
    return path;
}

struct BigCut {
    const char* name;
    int64_t newSize;
    int64_t newLines;    // counting a last one without its LF
    const char* lastRow; // row 24 after "*" and End (empty: the page is blank)
};
// 128 MiB cut to nothing, and to 10 MiB and 30 bytes (under the size from
// which the index is built in the background).
const BigCut bigCuts[] = {
    {"to nothing", 0, 0, ""},
    {"in the middle of a line", 160 * 65536 + 30, 160 * 1024 + 1, "line 0000001 ................."},
};
constexpr int64_t bigBlocks = 2048;

// After "*": the page shows the file as it now is.
void expectRereadAfterTheCut(PtyTerminal& term, const BigCut& c) {
    term.sendKeys("*");
    if (c.newLines == 0) {
        EXPECT_TRUE(waitForEmptyPage(term)) << term.screenDump();
        return;
    }
    term.sendKeys("End");
    EXPECT_TRUE(waitForTop(term, c.newLines - 22, c.newLines)) << term.screenDump();
    EXPECT_TRUE(term.waitFor([&] {
        return term.rowTrimmed(24) == c.lastRow && term.rowTrimmed(23) == numberedLineText(1024);
    })) << term.screenDump();
}

// Each of bigCuts on a 128 MiB file shown afresh: `cutAndCheck(term, path,
// cut)` cuts the file at its own moment and checks what the test is about;
// then "*" shows the file as it now is, and the viewer quits with 0.
template <class CutAndCheck> void forEachBigCut(CutAndCheck cutAndCheck) {
    for (const BigCut& c : bigCuts) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = bigFile(dir, bigBlocks);
        PtyTerminal term;
        startViewer(term, {VIS_BIN, path});
        cutAndCheck(term, path, c);
        if (testing::Test::HasFatalFailure())
            return;
        expectRereadAfterTheCut(term, c);
        quitWithStatusZero(term);
    }
}

// A Scan for a word the file lacks, with the file cut while it runs (and
// while its index is still being built): nothing is found, and the viewer
// goes on.
TEST(Truncation, ScanOfAFileCutWhileItRunsFindsNothing) {
    forEachBigCut([](PtyTerminal& term, const std::string& path, const BigCut& c) {
        term.sendKeys("/");
        ASSERT_TRUE(term.waitForText("Scan:[")) << term.screenDump();
        term.sendText("absentword");
        term.sendKeys("Enter");
        std::filesystem::resize_file(path, std::uintmax_t(c.newSize));
        // Every page past the cut faults and reads as zeros, once for the
        // scan and once for the index: under the sanitizers that takes long.
        EXPECT_TRUE(term.waitForRow(25, "** Not found **", 120000)) << term.screenDump();
        EXPECT_TRUE(waitForChangeMark(term, "big.txt")) << term.screenDump();
    });
}

// A file cut while its index is built in the background: End waits for the
// index, which must come to an end, and the viewer answers.
TEST(Truncation, BackgroundIndexOfAFileCutUnderItEnds) {
    forEachBigCut([](PtyTerminal& term, const std::string& path, const BigCut& c) {
        // Cut once the first page is there (before it, the top line of the
        // buffer being read could pass for the one End ends on).
        ASSERT_TRUE(term.waitForRow(2, numberedLineText(1))) << term.screenDump();
        std::filesystem::resize_file(path, std::uintmax_t(c.newSize));
        term.sendKeys("End");
        // The index came to an end (no "+" after the count; how many lines
        // it found depends on when the cut came) and End went to its last
        // page. The pages past the cut read as NULs, a line for each byte:
        // under the sanitizers that index takes long.
        EXPECT_TRUE(term.waitFor(
            [&] {
                const std::vector<std::string> f = topFields(term);
                if (f.size() < 3 || f[1].empty() ||
                    f[1].find_first_not_of("0123456789") != std::string::npos ||
                    term.row(25).find("Counting lines") != std::string::npos)
                    return false;
                return topLineNumber(term) == std::max<int64_t>(1, std::stoll(f[1]) - 22);
            },
            120000))
            << term.screenDump();
        term.sendKeys("PgUp Down");
        EXPECT_TRUE(waitForChangeMark(term, "big.txt")) << term.screenDump();
    });
}

// "*" at once after the cut, while the builder may still be going through
// the old size: the reread stops it and shows the file as it now is.
TEST(Truncation, RereadWhileTheIndexOfTheCutFileIsBuilt) {
    forEachBigCut([](PtyTerminal& term, const std::string& path, const BigCut& c) {
        std::filesystem::resize_file(path, std::uintmax_t(c.newSize));
        term.sendKeys("*");
    });
}

// copytruncate under a followed log: the cut is told, the file is read again
// from its start, and what is written after it is followed as before.
TEST(Truncation, AFollowedFileCutAndWrittenOnIsReadAgain) {
    constexpr int64_t lines = 50000, keptLines = 20000;
    Session session("app.log", numberedText(lines));
    session.start();
    PtyTerminal& term = session.term;
    term.sendKeys("t");
    ASSERT_TRUE(term.waitForRow(25, "Following the end")) << term.screenDump();
    ASSERT_TRUE(term.waitForRow(24, numberedLineText(lines))) << term.screenDump();
    std::filesystem::resize_file(session.file, std::uintmax_t(keptLines * lineBytes + 30));
    EXPECT_TRUE(term.waitForRow(25, "File truncated or replaced: read again from its start"))
        << term.screenDump();
    EXPECT_TRUE(term.waitFor([&] {
        return term.rowTrimmed(24) == numberedLineText(keptLines + 1).substr(0, 30);
    })) << term.screenDump();
    {
        std::ofstream out(session.file, std::ios::app);
        out << "\nafter the cut\n";
    }
    EXPECT_TRUE(term.waitFor([&] {
        return term.rowTrimmed(24) == "after the cut" &&
               term.rowTrimmed(23) == numberedLineText(keptLines + 1).substr(0, 30);
    })) << term.screenDump();
    EXPECT_TRUE(waitForTop(term, keptLines + 2 - 22, keptLines + 2)) << term.screenDump();
    quitWithStatusZero(term);
}

// An editor writing a longer text over the file in place: the old index
// still points into the mapped old size, whose last page was copied; "*"
// shows the new text.
TEST(Truncation, FileOverwrittenInPlaceWithMoreBytes) {
    constexpr int64_t oldLines = 50000, newLines = 60000;
    Session session("lines.txt", numberedText(oldLines));
    session.start();
    PtyTerminal& term = session.term;
    ASSERT_TRUE(term.waitForRow(2, numberedLineText(1))) << term.screenDump();
    std::string text = numberedText(newLines);
    for (size_t i = 0; i < text.size(); i += size_t(lineBytes))
        text[i] = 'L';
    writeBlocks(session.file, text, 1);
    term.sendKeys("End");
    ASSERT_TRUE(waitForTopLineNumber(term, oldLines - 22)) << term.screenDump();
    EXPECT_TRUE(waitForChangeMark(term, "lines.txt")) << term.screenDump();
    term.sendKeys("PgUp Down");
    EXPECT_TRUE(waitForTopLineNumber(term, oldLines - 22 - 22)) << term.screenDump();
    term.sendKeys("*");
    term.sendKeys("End");
    EXPECT_TRUE(waitForTop(term, newLines - 22, newLines)) << term.screenDump();
    EXPECT_TRUE(term.waitForRow(24, "L" + numberedLineText(newLines).substr(1)))
        << term.screenDump();
    quitWithStatusZero(term);
}

} // namespace
