#include "viewer/buffer/filebuffer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "recordingsink.h"
#include "seams/seams.h"
#include "viewer/app/settings.h"
#include "viewer/style/style.h"

namespace fs = std::filesystem;

// A file too large for memory needs malloc to fail, not a sanitizer to stop
// at a request beyond its own limit.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}
extern "C" const char* __tsan_default_options() {
    return "allocator_may_return_null=1";
}

namespace {

class FileBufferTest : public testing::Test {
protected:
    void SetUp() override {
        settings.view.wordBreak = 0;
        dir = fs::temp_directory_path() / ("vis_filebuffer_" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        settings.view.wordBreak = 0;
        testChunkBytes = savedChunkBytes;
        testBackgroundIndexBytes = savedBackgroundBytes;
        holdIndexBuilder(false);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::string write(const std::string& name, const std::string& bytes) {
        std::string path = (dir / name).string();
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }

    // A buffer on the file as its directory entry described it (size given).
    std::unique_ptr<FileBuffer> bufferOn(const std::string& path, int64_t size) {
        fs::path p(path);
        return std::make_unique<FileBuffer>(new FileInfo(
            p.parent_path().c_str(), p.filename().c_str(), path.c_str(), size, Time(), Date(), 0));
    }

    std::unique_ptr<FileBuffer> loaded(const std::string& bytes) {
        std::string path = write("file", bytes);
        auto buffer = bufferOn(path, static_cast<int64_t>(bytes.size()));
        buffer->load(sink, width);
        return buffer;
    }

    // Word break fills lines of this many columns.
    static constexpr int width = 80;
    fs::path dir;
    RecordingSink sink;
    int64_t savedChunkBytes = testChunkBytes;
    int64_t savedBackgroundBytes = testBackgroundIndexBytes;
};

std::vector<std::string> lineTexts(const FileBuffer& b) {
    std::vector<std::string> out;
    for (int64_t i = 0; i < b.lineCount; i++)
        out.emplace_back(b.lineView(i));
    return out;
}

std::vector<int> lineStates(const FileBuffer& b) {
    std::vector<int> out;
    for (int64_t i = 0; i < b.lineCount; i++)
        out.push_back(b.lineState(i));
    return out;
}

// A plain transcription of the two passes, byte by byte, to hold the fast
// scanning paths against.
struct Model {
    std::vector<std::string> lines;
    std::vector<int> states;
    int binary = 0;
};

bool isLayout(unsigned char b) {
    return b == 2 || b == 19;
}

bool modelBreaks(const std::string& s, size_t i, int64_t column, int width) {
    size_t j = i + 1;
    while (j < s.size()) {
        unsigned char m = s[j] & 0x7F;
        if (m == 0 || m == ' ' || m == 13 || m == 10 || isLayout(s[j]))
            break;
        j++;
    }
    return column + static_cast<int64_t>(j - i - 1) >= width;
}

Model model(const std::string& s, bool wordBreak, int width) {
    Model out;
    size_t n = s.size();
    int64_t count = 0, column = 0;
    auto endsAt = [&](size_t i, unsigned char b) {
        return b == 0 || b == 10 || b == 13 ||
               (wordBreak && b == ' ' && modelBreaks(s, i, column, width));
    };
    for (size_t i = 0; i < n; i++) {
        unsigned char b = s[i];
        if (!endsAt(i, b)) {
            column += !isLayout(b);
            continue;
        }
        if (b == 0)
            out.binary = 1;
        if (b == 13 && i + 1 < n && s[i + 1] == 10)
            i++;
        count++;
        column = 1;
    }
    bool unterminated = !out.binary && n > 0 && s[n - 1] != 13 && s[n - 1] != 10;
    if (unterminated || n == 0)
        count++;

    std::string patched = s + '\0';
    std::vector<size_t> starts = {0};
    out.states = {0};
    int bold = 0, underline = 0;
    column = 0;
    for (size_t i = 0; i < n + (unterminated ? 1 : 0); i++) {
        unsigned char b = patched[i];
        if (!out.binary) {
            bold ^= b == 2;
            underline ^= b == 19;
        }
        if (!endsAt(i, b)) {
            column += !isLayout(b);
            continue;
        }
        patched[i] = 0;
        if (b == 13 && i + 1 < n && s[i + 1] == 10)
            i++;
        if (static_cast<int64_t>(starts.size()) < count) {
            starts.push_back(std::min(i + 1, n));
            out.states.push_back(bold && underline ? 3 : underline ? 2 : bold ? 1 : 0);
        }
        column = 1;
    }
    for (size_t start : starts)
        out.lines.push_back(patched.c_str() + start);
    return out;
}

} // namespace

TEST_F(FileBufferTest, LineEndsAndFinalLines) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
        int binary;
    };
    const Case cases[] = {
        {"", {""}, 0},
        {"a\nb", {"a", "b"}, 0},
        {"a\n", {"a"}, 0},
        {"a\r\nb\r\n", {"a", "b"}, 0},
        {"a\r\rb", {"a", "", "b"}, 0},
        {"a\rb", {"a", "b"}, 0},
        {"a\r", {"a"}, 0},
        {"\n\n", {"", ""}, 0},
        {"\r\n\r\n", {"", ""}, 0},
        {"a\n\rb", {"a", "", "b"}, 0},
        {std::string("a\0b\ncd", 6), {"a", "b"}, 1},
        {std::string("\0", 1), {""}, 1},
        {std::string("x\0", 2), {"x"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        auto b = loaded(c.bytes);
        ASSERT_NE(b->contents, nullptr);
        EXPECT_EQ(lineTexts(*b), c.lines);
        EXPECT_EQ(b->binary, c.binary);
        EXPECT_EQ(b->info->size, static_cast<int64_t>(c.bytes.size()));
    }
}

// The buffer draws nothing: what its load has to say goes to the sink its
// caller hands in, in the order the work happens.
TEST_F(FileBufferTest, LoadReportsItsStepsToTheSink) {
    struct Case {
        std::string bytes;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"text\n", {"Reading...", "Scanning..."}},
        {std::string("a\0b", 3), {"Reading...", "Scanning...", "Binary file detected..."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        sink = RecordingSink();
        auto b = loaded(c.bytes);
        EXPECT_EQ(sink.steps, c.steps);
        EXPECT_EQ(sink.descriptions, 1) << "the load begins";
        EXPECT_EQ(sink.indexings, 1);
        EXPECT_TRUE(sink.errors.empty());
        EXPECT_TRUE(sink.filterEvents.empty());
        // Loaded and unchanged: a second load has nothing to say.
        b->load(sink, width);
        EXPECT_EQ(sink.descriptions, 1);
    }
}

TEST_F(FileBufferTest, TheIndexLeavesTheContentsAsTheyCame) {
    const std::string bytes = "one\r\ntwo\rthree\nfour";
    auto b = loaded(bytes);
    ASSERT_EQ(b->lineCount, 4);
    EXPECT_EQ(std::string(b->contents.get(), bytes.size()), bytes);
    EXPECT_EQ(b->contents[bytes.size()], 0);
    EXPECT_EQ(lineTexts(*b), (std::vector<std::string>{"one", "two", "three", "four"}));
    // Each line ends where its line end starts; the last one, unterminated,
    // at the end of the contents.
    EXPECT_EQ(b->contents[b->lineEnd(0)], '\r');
    EXPECT_EQ(b->contents[b->lineEnd(0) + 1], '\n');
    EXPECT_EQ(b->lineStart(1), b->lineEnd(0) + 2);
    EXPECT_EQ(b->contents[b->lineEnd(1)], '\r');
    EXPECT_EQ(b->contents[b->lineEnd(2)], '\n');
    EXPECT_EQ(b->lineEnd(3), static_cast<int64_t>(bytes.size()));
    for (int64_t offset = 0; offset < static_cast<int64_t>(bytes.size()); offset++)
        EXPECT_EQ(b->lineAt(offset), offset < 5    ? 0
                                     : offset < 9  ? 1
                                     : offset < 15 ? 2
                                                   : 3)
            << offset;
}

TEST_F(FileBufferTest, LayoutSwitchesSetTheStatesOfFollowingLines) {
    // 2 switches bold, 19 underline. With bit 7 set they are bytes of UTF-8
    // characters ("–" is E2 80 93, "€" E2 82 AC, "т" D1 82): no switches.
    auto b = loaded("x\x02 bold\nstill\x13\nboth\x02\nunder\x13\nplain \xE2\x80\x93 "
                    "\xE2\x82\xAC \xD1\x82\nplain");
    EXPECT_EQ(lineStates(*b), (std::vector<int>{0, 1, 3, 2, 0, 0}));
    EXPECT_EQ(b->binary, 0);
}

TEST_F(FileBufferTest, BinaryBufferRecordsNoLayoutStates) {
    auto b = loaded(std::string("\x02\n\0a\nb", 6));
    EXPECT_EQ(b->binary, 1);
    EXPECT_EQ(lineStates(*b), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(lineTexts(*b), (std::vector<std::string>{"\x02", "", "a"}));
}

TEST_F(FileBufferTest, WordBreakCutsAtTheBlankBeforeAWordThatWouldReachTheEdge) {
    std::string words;
    for (int i = 0; i < 20; i++)
        words += std::string(10, static_cast<char>('a' + i)) + (i < 19 ? " " : "");
    settings.view.wordBreak = 1;
    auto b = loaded(words + "\n");
    // The first line starts at column 0, the later ones at column 1: both fit
    // seven words before the eighth would reach column 80.
    std::vector<std::string> lines = lineTexts(*b);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], words.substr(0, 76));
    EXPECT_EQ(lines[1], words.substr(77, 76));
    EXPECT_EQ(lines[2], words.substr(154));
    EXPECT_EQ(b->contents[b->lineEnd(0)], ' ');
    EXPECT_EQ(std::string(b->contents.get()), words + "\n");

    settings.view.wordBreak = 0;
    b->analyse(sink, width);
    EXPECT_EQ(b->lineCount, 1);
    EXPECT_EQ(std::string(b->lineView(0)), words);
}

TEST_F(FileBufferTest, LongLinesStayWhole) {
    std::string line(100000, 'x');
    auto b = loaded(line + "\n" + line);
    EXPECT_EQ(lineTexts(*b), (std::vector<std::string>{line, line}));
}

// Random texts of the bytes that matter, long enough to cross the scanner's
// 16-byte steps, against the byte-by-byte model: with and without word
// break, read and indexed whole and in pieces of a few bytes on several
// threads, and indexed in the background in rounds of a few bytes. A
// quarter of them hold no CR, NUL or layout switch: the plain text that is
// counted and indexed by a way of its own.
TEST_F(FileBufferTest, AgreesWithTheModelOnRandomTexts) {
    const char alphabet[] = {'a',        'b',        ' ',        '\n',       '\r', '\0',
                             2,          19,         char(0x82), char(0x93), '\t', char(0xE9),
                             char(0x8A), char(0x8D), char(0x80), char(0xA0)};
    std::mt19937 random(7);
    for (int round = 0; round < 400; round++) {
        std::string s;
        size_t length = random() % 300;
        bool rare = round % 2; // half of the texts mostly letters, long lines
        bool plain = round % 4 == 2;
        for (size_t i = 0; i < length; i++) {
            char b = rare && random() % 8 ? 'a' : alphabet[random() % sizeof alphabet];
            s += plain && (b == '\r' || b == '\0' || b == 2 || b == 19) ? '\n' : b;
        }
        for (int pass = 0; pass < 5; pass++) {
            int wordBreak = pass == 2 || pass == 4;
            testChunkBytes = pass == 1 || pass >= 3 ? 7 : int64_t(1) << 40;
            testBackgroundIndexBytes = pass >= 3 ? 0 : int64_t(1) << 40;
            SCOPED_TRACE(testing::Message() << "round " << round << " pass " << pass << " text "
                                            << testing::PrintToString(s));
            settings.view.wordBreak = wordBreak;
            auto b = loaded(s);
            b->waitForIndex(sink, INT64_MAX, -1);
            ASSERT_EQ(b->indexing(), 0);
            Model m = model(s, wordBreak, 80);
            ASSERT_EQ(b->binary, m.binary);
            ASSERT_EQ(lineTexts(*b), m.lines);
            ASSERT_EQ(lineStates(*b), m.states);
            ASSERT_EQ(std::string(b->contents.get(), s.size()), s);
        }
    }
}

// A large file shows its first page while the rest is still being indexed:
// load returns with a page's worth of lines, more come as they are taken,
// and the whole index is the one a load at once makes.
TEST_F(FileBufferTest, LargeFileIsIndexedInTheBackgroundAfterItsFirstPage) {
    std::string text;
    for (int i = 0; i < 20000; i++)
        text += "line " + std::to_string(i) + (i % 7 ? "\n" : "\r\n");
    text += "last, unterminated";
    settings.view.wordBreak = 0;
    auto whole = loaded(text);
    ASSERT_EQ(whole->indexing(), 0);

    // Steps of 4 KiB (rounds of 4, 8 and 16 KiB, then 64 KiB and doubling;
    // or a step a 4 KiB): the first page of 1000 lines needs a few, and the
    // builder is held after it.
    struct Case {
        const char* what;
        int wordBreak;
        int steps;
    } cases[] = {{"in rounds", 0, 3}, {"byte by byte", 1, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings.view.wordBreak = c.wordBreak;
        testBackgroundIndexBytes = 0;
        testChunkBytes = int64_t(1) << 40;
        auto reference = loaded(text); // (small steps: never held)
        reference->waitForIndex(sink, INT64_MAX, -1);
        testChunkBytes = 4096;
        holdIndexBuilder(true, c.steps);
        auto b = loaded(text);
        EXPECT_EQ(b->indexing(), 1);
        EXPECT_GE(b->lineCount, 1000);
        EXPECT_LT(b->lineCount, 20001);
        EXPECT_LT(b->indexedBytes(), b->contentsSize);
        EXPECT_LT(b->indexedPercent(), 100);
        const int64_t first = b->lineCount;
        for (int64_t i = 0; i < first; i++)
            ASSERT_EQ(b->lineView(i), reference->lineView(i)) << i;
        holdIndexBuilder(false);
        b->waitForIndex(sink, INT64_MAX, -1);
        EXPECT_EQ(b->indexing(), 0);
        EXPECT_EQ(b->indexedPercent(), 100);
        EXPECT_EQ(lineTexts(*b), lineTexts(*reference));
        EXPECT_EQ(lineStates(*b), lineStates(*reference));
        if (!c.wordBreak) {
            EXPECT_EQ(lineTexts(*b), lineTexts(*whole));
        }
        EXPECT_EQ(b->indexedBytes(), b->contentsSize);
        EXPECT_TRUE(sink.errors.empty());
    }
}

// Lines found ahead of a held builder are the lines of the whole index:
// numbered, cut and in the state it gives them, for every line of the window
// and the offsets in it, whatever ends the lines. A text that holds a NUL or
// switch between the last line indexed and the end of the window gets none,
// and nor does an offset the index has already reached or an index built
// byte by byte.
TEST_F(FileBufferTest, LinesFoundAheadAreThoseOfTheWholeIndex) {
    auto numbered = [](const std::string& middle, const std::string& tail) {
        std::string text = "\x13"; // underline from the start on
        for (int i = 0; i < 20000; i++)
            text += "line " + std::to_string(i) + (i == 15000 ? middle : "") + "\n";
        return text + tail;
    };
    std::string crLf = "\x13";
    for (int i = 0; i < 20000; i++)
        crLf += "line " + std::to_string(i) + "\r\n";
    struct Case {
        const char* what;
        std::string text;
        int line; // whose line holds the offset (its "line 1..." text)
        int before, after;
        int wordBreak;
        bool found;
    } cases[] = {
        {"in the middle", numbered("", "last"), 12000, 30, 40, 0, true},
        {"on the unterminated last line", numbered("", "last"), 20000, 5, 40, 0, true},
        {"on the last line, terminated", numbered("", "last\n"), 20000, 5, 40, 0, true},
        {"on the last line, ended by a CR", numbered("", "last\r"), 20000, 5, 40, 0, true},
        {"CR LF line ends", crLf + "last", 17000, 5, 40, 0, true},
        {"a CR LF on the way", numbered("\r", "last"), 17000, 5, 40, 0, true},
        {"a CR LF among the lines found", numbered("\r", "last"), 14990, 5, 40, 0, true},
        {"a CR alone on the way", numbered("\rmore", "last"), 17000, 5, 40, 0, true},
        {"a switch on the way", numbered("\x02", "last"), 16000, 5, 40, 0, false},
        {"a switch among the lines found", numbered("\x02", "last"), 14990, 5, 40, 0, false},
        {"a switch after the lines found", numbered("\x02", "last"), 14900, 5, 40, 0, true},
        {"a NUL on the way", numbered(std::string(1, '\0'), "last"), 16000, 5, 40, 0, false},
        {"already indexed", numbered("", "last"), 10, 5, 40, 0, false},
        {"byte by byte", numbered("", "last"), 12000, 5, 40, 1, false},
    };
    testBackgroundIndexBytes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings.view.wordBreak = c.wordBreak;
        testChunkBytes = int64_t(1) << 40;
        holdIndexBuilder(false);
        auto reference = loaded(c.text);
        reference->waitForIndex(sink, INT64_MAX, -1);
        testChunkBytes = 4096;
        holdIndexBuilder(true, c.wordBreak ? 5 : 3);
        auto b = loaded(c.text);
        ASSERT_EQ(b->indexing(), 1);
        ASSERT_LT(b->lineCount, 5000);
        const int64_t line = c.line; // (line 0 is "\x13line 0")
        const int64_t offset = reference->lineStart(line) + 2;
        LinesAhead found = b->linesAhead(offset, c.before, c.after);
        EXPECT_EQ(!found.empty(), c.found);
        if (found.empty())
            continue;
        const int64_t last = reference->lineCount;
        EXPECT_EQ(found.first, line - c.before);
        // What a scan from line 10 on counted gives the same lines.
        LinesCounted known{10, b->lineStart(10), line - 10};
        LinesAhead counted = b->linesAhead(offset, c.before, c.after, &known);
        EXPECT_EQ(counted.first, found.first);
        ASSERT_EQ(counted.records.size(), found.records.size());
        for (size_t k = 0; k < counted.records.size(); k++)
            ASSERT_EQ(counted.records[k].start(), found.records[k].start()) << k;
        EXPECT_EQ(found.end(), std::min<int64_t>(line + c.after + 1, last));
        b->keepAhead(std::move(found));
        EXPECT_FALSE(b->hasLine(b->lineCount));
        EXPECT_FALSE(b->hasLine(b->aheadEnd()));
        for (int64_t i = line - c.before; i < b->aheadEnd(); i++) {
            ASSERT_TRUE(b->hasLine(i));
            ASSERT_EQ(b->lineView(i), reference->lineView(i)) << i;
            ASSERT_EQ(b->lineState(i), stateUnderline) << i;
            ASSERT_EQ(b->lineState(i), reference->lineState(i)) << i;
            ASSERT_EQ(b->lineAt(b->lineStart(i)), i);
        }
        EXPECT_EQ(b->lineAt(offset), line);
        EXPECT_EQ(b->linesThereFrom(line), b->aheadEnd());
        EXPECT_EQ(b->linesThereFrom(0), b->lineCount);
        EXPECT_EQ(b->knownLines(), b->aheadEnd());
        holdIndexBuilder(false);
        b->waitForIndex(sink, INT64_MAX, -1);
        EXPECT_EQ(b->aheadEnd(), 0);
        EXPECT_EQ(lineTexts(*b), lineTexts(*reference));
    }
    settings.view.wordBreak = 0;
}

// A NUL after the first page makes the buffer binary only when the builder
// gets there: the lines before it stay, their states no longer count, and
// the bytes after the last line end form no line.
TEST_F(FileBufferTest, NulFoundByTheBackgroundIndexMakesTheBufferBinary) {
    std::string text;
    for (int i = 0; i < 5000; i++)
        text += "\x02"
                "bold " +
                std::to_string(i) + "\n";
    text += std::string("nul\0tail", 8);
    testBackgroundIndexBytes = 0;
    // Rounds of 1, 2, 4 and 16 KiB: the first page, not the NUL.
    testChunkBytes = 1024;
    holdIndexBuilder(true, 4);
    auto b = loaded(text);
    EXPECT_EQ(b->indexing(), 1);
    EXPECT_EQ(b->binary, 0);
    EXPECT_EQ(b->lineState(1), stateBold);
    holdIndexBuilder(false);
    b->waitForIndex(sink, INT64_MAX, -1);
    EXPECT_EQ(b->binary, 1);
    EXPECT_EQ(b->lineCount, 5001);
    EXPECT_EQ(b->lineView(5000), "nul");
    EXPECT_EQ(b->lineState(1), statePlain);
}

// A buffer dropped, re-read or indexed anew while its builder is held ends
// the builder first (no thread is left reading what has gone).
TEST_F(FileBufferTest, BuilderStopsWhenTheBufferChangesUnderIt) {
    std::string text;
    for (int i = 0; i < 20000; i++)
        text += "row " + std::to_string(i) + "\n";
    testBackgroundIndexBytes = 0;
    testChunkBytes = 4096;
    for (int step = 0; step < 3; step++) {
        SCOPED_TRACE(step);
        // Rounds of 4, 8 and 16 KiB: the first page, and never the whole
        // file, however the threads are scheduled.
        holdIndexBuilder(true, 3);
        auto b = loaded(text);
        ASSERT_EQ(b->indexing(), 1);
        if (step == 0) {
            b->unload(1);
            EXPECT_EQ(b->indexing(), 0);
            EXPECT_EQ(b->contents, nullptr);
        } else if (step == 1) {
            b->analyse(sink, width);
            EXPECT_EQ(b->indexing(), 0);
            EXPECT_EQ(b->lineCount, 20000);
        }
        // step 2: destroyed while held
    }
}

TEST_F(FileBufferTest, FileThatShrankBeforeTheReadKeepsOnlyItsBytes) {
    // Read whole, and in pieces of a few bytes on several threads.
    for (int64_t pieces : {int64_t(1) << 40, int64_t(4)}) {
        SCOPED_TRACE(pieces);
        testChunkBytes = pieces;
        std::string path = write("shrinking", "first line\nsecond line\n");
        auto b = bufferOn(path, 23);
        // At "Reading..." the file is open and not yet read.
        sink.onProgress = [&path](const std::string& step) {
            if (step == "Reading...")
                fs::resize_file(path, 11);
        };
        b->load(sink, width);
        sink.onProgress = nullptr;
        ASSERT_NE(b->contents, nullptr);
        EXPECT_EQ(b->info->size, 11);
        EXPECT_EQ(lineTexts(*b), (std::vector<std::string>{"first line"}));
        EXPECT_EQ(b->hexRowCount(), 1);
    }
}

// Files of /proc say they are empty and still have text; a file that was
// empty when listed may have been written since. Both are read to the end.
TEST_F(FileBufferTest, FileListedAsEmptyIsReadToItsEnd) {
    auto grown = bufferOn(write("grown", "now\nfull\n"), 0);
    grown->load(sink, width);
    ASSERT_NE(grown->contents, nullptr);
    EXPECT_EQ(grown->contentsSize, 9);
    EXPECT_EQ(lineTexts(*grown), (std::vector<std::string>{"now", "full"}));

    if (!fs::exists("/proc/self/status"))
        GTEST_SKIP() << "no /proc";
    auto status = bufferOn("/proc/self/status", 0);
    status->load(sink, width);
    ASSERT_NE(status->contents, nullptr);
    EXPECT_EQ(std::string(status->contents.get(), 5), "Name:");
    EXPECT_GT(status->lineCount, 3);
    // Still the size the system gives, which the change check compares.
    EXPECT_EQ(status->info->size, 0);
}

// An editor saves by writing a new file and renaming it over the old one,
// or the file is deleted, while a large file is being read in pieces: every
// piece comes from the file that was opened, never from its successor.
TEST_F(FileBufferTest, FileReplacedOrRemovedDuringTheReadIsReadAsOpened) {
    std::string old;
    for (int i = 0; i < 200; i++)
        old += "old line " + std::to_string(i) + "\n";
    struct Case {
        const char* what;
        void (*change)(const std::string& path);
    };
    const Case cases[] = {
        {"replaced",
         [](const std::string& path) {
             std::FILE* f = std::fopen((path + ".new").c_str(), "wb");
             std::string text(4000, 'N');
             std::fwrite(text.data(), 1, text.size(), f);
             std::fclose(f);
             fs::rename(path + ".new", path);
         }},
        {"removed", [](const std::string& path) { fs::remove(path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testChunkBytes = 64; // many pieces, on several threads
        std::string path = write("saved", old);
        auto b = bufferOn(path, static_cast<int64_t>(old.size()));
        sink.onProgress = [&path, &c](const std::string& step) {
            if (step == "Reading...")
                c.change(path);
        };
        b->load(sink, width);
        sink.onProgress = nullptr;
        ASSERT_NE(b->contents, nullptr);
        EXPECT_TRUE(std::string(b->contents.get(), b->contentsSize) == old);
    }
}

TEST_F(FileBufferTest, UnreadableSourcesLeaveTheBufferUnloadedWithTheSystemText) {
    struct Case {
        std::string path;
        std::string message;
    };
    const std::string missing = (dir / "missing").string();
    const std::string directory = (dir / "sub").string();
    fs::create_directories(directory);
    const Case cases[] = {
        {missing, missing + ": No such file or directory"},
        {directory, directory + ": Is a directory"},
        // A name that became a device (or a FIFO) since it was listed.
        {"/dev/null", "/dev/null is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto b = bufferOn(c.path, 4096);
        b->load(sink, width);
        EXPECT_EQ(b->contents, nullptr);
        EXPECT_EQ(b->lines, nullptr);
        EXPECT_EQ(b->lineCount, 0);
        EXPECT_EQ(sink.lastError(), c.message);
    }
}

TEST_F(FileBufferTest, PermissionDeniedNamesTheSystemText) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    std::string path = write("secret", "x");
    fs::permissions(path, fs::perms::none);
    auto b = bufferOn(path, 1);
    b->load(sink, width);
    EXPECT_EQ(b->contents, nullptr);
    EXPECT_EQ(sink.lastError(), path + ": Permission denied");
}

TEST_F(FileBufferTest, ChangeOnDiskIsNoticedAndReloaded) {
    std::string path = write("changing", "one\n");
    auto b = bufferOn(path, 4);
    b->load(sink, width);
    EXPECT_EQ(b->changedOnDisk(), 0);
    EXPECT_EQ(b->hasChanged(), 0);

    write("changing", "one\ntwo\nthree\n");
    EXPECT_EQ(b->hasChanged(), 1);
    EXPECT_EQ(b->info->size, 14);
    EXPECT_EQ(b->hasChanged(), 1); // stays set until read again
    b->load(sink, width);
    EXPECT_EQ(b->changedOnDisk(), 0);
    EXPECT_EQ(lineTexts(*b), (std::vector<std::string>{"one", "two", "three"}));

    fs::remove(path);
    EXPECT_EQ(b->hasChanged(), 0); // a file that has gone leaves everything alone
    EXPECT_EQ(b->info->size, 14);
}

// The clock thread notices the change and moves info on to the new size
// while the old contents stay on screen: the hexadecimal rows and a new
// analysis (word break switched) must stay inside what was read.
TEST_F(FileBufferTest, FileThatGrewAfterTheReadIsShownAsRead) {
    std::string path = write("growing", "one\ntwo\n");
    auto b = bufferOn(path, 8);
    b->load(sink, width);
    write("growing", "one\ntwo\n" + std::string(100000, 'x') + "\n");
    ASSERT_EQ(b->hasChanged(), 1);
    EXPECT_EQ(b->info->size, 100009);
    EXPECT_EQ(b->contentsSize, 8);
    EXPECT_EQ(b->hexRowCount(), 1);
    settings.view.wordBreak = 1;
    b->analyse(sink, width);
    EXPECT_EQ(lineTexts(*b), (std::vector<std::string>{"one", "two"}));
    b->unload(1);
    b->load(sink, width);
    EXPECT_EQ(b->contentsSize, 100009);
    EXPECT_EQ(b->lineCount, 3);
}

TEST_F(FileBufferTest, FileLargerThanMemoryOpensWithItsFirstLines) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread sanitizer leaves no room for a mapping of 4 TiB";
#endif
    std::string path = write("huge", "");
    std::error_code ec;
    fs::resize_file(path, int64_t(1) << 42, ec); // sparse, 4 TiB of NULs
    if (ec)
        GTEST_SKIP() << "no sparse file of 4 TiB here: " << ec.message();
    auto b = bufferOn(path, int64_t(1) << 42);
    b->load(sink, width);
    ASSERT_NE(b->contents, nullptr);
    EXPECT_TRUE(sink.errors.empty());
    EXPECT_EQ(b->contentsSize, int64_t(1) << 42);
    // Every NUL ends a line: the first page is there long before the rest.
    EXPECT_EQ(b->binary, 1);
    EXPECT_GE(b->lineCount, 1000);
    EXPECT_EQ(b->lineView(999), "");
    EXPECT_EQ(b->indexing(), 1);
    b.reset(); // the builder stops at once
}

TEST_F(FileBufferTest, UnloadReleasesOnlyWhenAskedAndNotPiped) {
    auto b = loaded("text\n");
    b->unload(0);
    EXPECT_NE(b->contents, nullptr);
    b->unload(1);
    EXPECT_EQ(b->contents, nullptr);
    EXPECT_EQ(b->lines, nullptr);
    EXPECT_EQ(b->lineCount, 0);
    b->load(sink, width);
    EXPECT_EQ(lineTexts(*b), (std::vector<std::string>{"text"}));
    b->info->piped = 1;
    b->unload(1);
    EXPECT_NE(b->contents, nullptr);
}

TEST_F(FileBufferTest, StandardInputOfAnySizeIsReadWhole) {
    for (size_t size :
         {size_t(0), size_t(3000), size_t(64 * 1024), size_t(1000003), size_t(5000011)}) {
        SCOPED_TRACE(size);
        std::string bytes;
        for (size_t i = 0; i < size; i++)
            bytes += i % 61 == 60 ? '\n' : static_cast<char>('a' + i % 26);
        std::string path = write("stdin", bytes);
        ASSERT_NE(std::freopen(path.c_str(), "rb", stdin), nullptr);
        std::unique_ptr<FileBuffer> b(newStdinBuffer());
        EXPECT_EQ(b->info->piped, 1);
        EXPECT_EQ(std::string(b->info->name), "<stdin>");
        b->load(sink, width);
        while (b->live())
            b->readMore(sink, width, 1 << 20);
        ASSERT_NE(b->contents, nullptr);
        EXPECT_EQ(b->info->size, static_cast<int64_t>(size));
        EXPECT_EQ(std::memcmp(b->contents.get(), bytes.data(), size), 0);
        b->unload(1); // piped: kept
        EXPECT_NE(b->contents, nullptr);
    }
}

// In a child whose address space is limited: reads an endless pipe as
// standard input; 0 when what fitted was kept and the lack of memory said.
int readEndlessInputInLimitedMemory() {
    int fds[2];
    if (pipe(fds) != 0)
        return 2;
    std::thread([fd = fds[1]] {
        std::string block(1 << 16, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
    }).detach();
    dup2(fds[0], 0);
    ::close(fds[0]);
    std::clearerr(stdin);
    testChunkBytes = int64_t(1) << 40; // no threads to start
    long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    rlim_t limit = rlim_t(pages) * sysconf(_SC_PAGESIZE) + (rlim_t(256) << 20);
    rlimit r{limit, limit};
    if (pages == 0 || setrlimit(RLIMIT_AS, &r) != 0)
        return 3;
    RecordingSink sink;
    std::unique_ptr<FileBuffer> b(newStdinBuffer());
    b->load(sink, 80);
    while (b->live())
        b->readMore(sink, 80, int64_t(1) << 30);
    bool kept = b->contents && b->contentsSize >= (int64_t(16) << 20) && b->lineCount == 1 &&
                b->contents[0] == 'x';
    bool said = sink.lastError() == "<stdin>: Cannot allocate memory";
    return kept && said ? 0 : 1;
}

// Piped input that does not fit in memory cannot be read again: what fitted
// is kept and shown, and the lack of memory is reported.
TEST_F(FileBufferTest, StandardInputLargerThanMemoryKeepsWhatFitted) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address-space limit and AddressSanitizer do not mix";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(readEndlessInputInLimitedMemory()), ::testing::ExitedWithCode(0), "");
}

TEST_F(FileBufferTest, StandardInputThatCannotBeReadIsReportedAndKeptEmpty) {
    ASSERT_NE(std::freopen(dir.c_str(), "rb", stdin), nullptr); // vis < directory
    std::unique_ptr<FileBuffer> b(newStdinBuffer());
    b->load(sink, width);
    // Kept, empty: standard input cannot be read a second time.
    ASSERT_NE(b->contents, nullptr);
    EXPECT_EQ(b->info->size, 0);
    EXPECT_EQ(b->lineCount, 1);
    EXPECT_EQ(sink.lastError(), "<stdin>: Is a directory");
}

namespace {

// Every file gets one style ("*"), whose filter and word break a test sets.
class FilteredBufferTest : public FileBufferTest {
protected:
    void SetUp() override {
        FileBufferTest::SetUp();
        clearStyles();
        styles.push_back(std::make_unique<Style>());
        style = styles.back().get();
        style->name = "fake";
        style->extensions.push_back("*");
        style->view.wordBreak = 1;
    }
    void TearDown() override {
        clearStyles();
        FileBufferTest::TearDown();
    }
    Style* style = nullptr;
};

} // namespace

TEST_F(FilteredBufferTest, FilterOutputIsLoadedAndTheNameStaysOneShellWord) {
    // A name that would end the quoting or start a command if pasted as is.
    std::string path = write("it's $(touch pwned); x", "b\na\n");
    style->externalFilter = "sort %s";
    style->view.wordBreak = 0;
    auto b = bufferOn(path, 4);
    EXPECT_EQ(b->info->piped, 1);
    b->load(sink, width);
    EXPECT_EQ(lineTexts(*b), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(fs::exists("pwned"));
    b->unload(1); // filter output cannot be read again
    EXPECT_NE(b->contents, nullptr);
}

// The caller keeps its clock off the terminal while the child starts, and
// takes the screen back after it: the sink hears of both.
TEST_F(FilteredBufferTest, FilterStartAndEndGoToTheSink) {
    std::string path = write("sorted", "b\na\n");
    style->externalFilter = "sort %s";
    style->view.wordBreak = 0;
    auto b = bufferOn(path, 4);
    b->load(sink, width);
    EXPECT_EQ(sink.filterEvents, (std::vector<std::string>{"starting", "started", "ended"}));
    // Described when the load begins and again once the output's size is known.
    EXPECT_EQ(sink.descriptions, 2);
    EXPECT_EQ(b->info->size, 4);
}

TEST_F(FilteredBufferTest, FilterOutputOfAnotherSizeIsNoChangeOnDisk) {
    std::string path = write("short", "b\na\n");
    style->externalFilter = "sed p %s"; // every line twice: 8 bytes
    style->view.wordBreak = 0;
    auto b = bufferOn(path, 4);
    b->load(sink, width);
    ASSERT_EQ(b->info->size, 8);
    EXPECT_EQ(b->hasChanged(), 0);
    EXPECT_EQ(b->info->size, 8);
    // A new write is noticed by its time.
    auto later = fs::last_write_time(path) + std::chrono::seconds(10);
    fs::last_write_time(path, later);
    EXPECT_EQ(b->hasChanged(), 1);
}

TEST_F(FilteredBufferTest, FilterFailuresAreReported) {
    struct Case {
        const char* filter;
        std::string message;
        bool loaded;
    };
    const Case cases[] = {
        {"nosuchfilterprogram %s", "nosuchfilterprogram: No such file or directory", false},
        {"false %s", "Bad pipe", true},
    };
    std::string path = write("input", "text\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        style->externalFilter = c.filter;
        auto b = bufferOn(path, 5);
        b->load(sink, width);
        EXPECT_EQ(b->contents != nullptr, c.loaded);
        EXPECT_EQ(sink.lastError(), c.message);
    }
}

TEST_F(FilteredBufferTest, FilterProgramIsFoundWithACmdSuffixOnThePath) {
    fs::path bin = dir / "bin";
    fs::create_directories(bin);
    std::string script = (bin / "upcase.cmd").string();
    std::FILE* f = std::fopen(script.c_str(), "w");
    std::fputs("#!/bin/sh\ntr a-z A-Z < \"$1\"\n", f);
    std::fclose(f);
    fs::permissions(script, fs::perms::owner_all);
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
    style->externalFilter = "upcase.cmd %s";
    std::string path = write("lower", "abc\n");
    auto b = bufferOn(path, 4);
    b->load(sink, width);
    EXPECT_EQ(lineTexts(*b), (std::vector<std::string>{"ABC"}));
    // Named without its suffix, it is found and run under its full name.
    style->externalFilter = "upcase %s";
    auto c = bufferOn(path, 4);
    c->load(sink, width);
    EXPECT_EQ(lineTexts(*c), (std::vector<std::string>{"ABC"}));
    setenv("PATH", oldPath.c_str(), 1);
}

TEST_F(FilteredBufferTest, SyntaxColouringSwitchesTheStylesWordBreakOff) {
    // Syntax colouring: a reserved word; "#" lines continued by "\\".
    style->reserved.push_back("define");
    style->openPreprocessor = "#";
    style->lineContinuation = '\\';
    style->externalFilter = "";
    style->view.wordBreak = 1;
    std::string words;
    for (int i = 0; i < 30; i++)
        words += "word ";
    auto b = loaded("#define x \\\n  1\n" + words + "\n");
    EXPECT_EQ(style->view.wordBreak, 0);
    EXPECT_EQ(b->info->piped, 0);
    EXPECT_EQ(lineStates(*b), (std::vector<int>{statePreprocessor, statePreprocessor, 0}));
}

TEST_F(FilteredBufferTest, NamedFileWithoutActiveFilterIsReadFromTheFile) {
    // The filter key marks the buffers of a style piped as the style's
    // filter switch says, also for a style whose filter text is empty.
    style->externalFilter = "";
    std::string path = write("plain", "from the file\n");
    auto b = bufferOn(path, 14);
    b->info->piped = 1;
    b->load(sink, width);
    EXPECT_EQ(lineTexts(*b), (std::vector<std::string>{"from the file"}));
}

// A style for every file ("*") also applies to redirected standard input,
// which has no file that a filter could be given: the input itself is shown,
// and switching the style's filter never throws it away.
TEST_F(FilteredBufferTest, StandardInputIsReadItselfAndKeptWhateverTheStylesFilter) {
    style->externalFilter = "sort %s";
    style->view.wordBreak = 0;
    std::string path = write("stdin", "b\na\n");
    ASSERT_NE(std::freopen(path.c_str(), "rb", stdin), nullptr);
    std::unique_ptr<FileBuffer> b(newStdinBuffer());
    b->load(sink, width);
    EXPECT_EQ(lineTexts(*b), (std::vector<std::string>{"b", "a"}));
    // What the filter key does to the buffers of the style.
    b->info->piped = 0;
    b->unload(1);
    b->load(sink, width);
    EXPECT_EQ(lineTexts(*b), (std::vector<std::string>{"b", "a"}));
}

namespace {

// Standard input fed by the test through a pipe, piece by piece.
class PipedInput {
public:
    PipedInput() {
        int fds[2];
        if (pipe(fds) == 0) {
            dup2(fds[0], 0);
            ::close(fds[0]);
            writeEnd = fds[1];
        }
        std::clearerr(stdin);
    }
    ~PipedInput() { close(); }
    void send(const std::string& bytes) {
        ASSERT_EQ(::write(writeEnd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    void close() {
        if (writeEnd >= 0)
            ::close(writeEnd);
        writeEnd = -1;
    }

private:
    int writeEnd = -1;
};

} // namespace

// Input that arrives in pieces, split anywhere (inside a CR LF pair, a
// layout switch's line, a word that word break must see whole, before a NUL
// that makes it binary), gives the index that reading it whole gives.
TEST_F(FileBufferTest, StandardInputIndexedAsItArrivesMatchesTheWholeInput) {
    struct Case {
        const char* name;
        std::string bytes;
        int wordBreak;
    };
    std::string words;
    for (int i = 0; i < 30; i++)
        words += "abcdefghi ";
    const Case cases[] = {
        {"plain", "line one\nline two\n\nthree", 0},
        {"cr lf", "a\r\nb\r\nc\r\r\nd\re", 0},
        {"layout",
         "\x02"
         "bold\nstill\x02 plain\n\x13under\nx\x13\n",
         0},
        {"word break", words + "\n" + words, 1},
        {"nul", std::string("text\nmore\0bin\nary", 17), 0},
        {"binary cr lf", std::string("\0a\r\nb\rc\r\r\nd\0e", 13), 0},
        {"ends in line end", "one\ntwo\n", 0},
    };
    for (const Case& c : cases) {
        settings.view.wordBreak = c.wordBreak;
        auto whole = loaded(c.bytes);
        for (size_t split = 0; split <= c.bytes.size(); split++) {
            SCOPED_TRACE(std::string(c.name) + " split at " + std::to_string(split));
            PipedInput input;
            input.send(c.bytes.substr(0, split));
            std::unique_ptr<FileBuffer> b(newStdinBuffer());
            b->load(sink, width);
            ASSERT_TRUE(b->live());
            EXPECT_EQ(sink.steps.back(), "Reading standard input...");
            // The rest a byte at a time at first, then in one piece.
            size_t at = split;
            for (; at < c.bytes.size() && at < split + 3; at++) {
                input.send(c.bytes.substr(at, 1));
                EXPECT_EQ(b->readMore(sink, width, 1 << 20), FileBuffer::Growth::grew);
            }
            input.send(c.bytes.substr(at));
            b->readMore(sink, width, 1 << 20);
            EXPECT_EQ(b->readMore(sink, width, 1 << 20), FileBuffer::Growth::none);
            EXPECT_TRUE(b->live());
            input.close();
            EXPECT_EQ(b->readMore(sink, width, 1 << 20), FileBuffer::Growth::ended);
            EXPECT_FALSE(b->live());
            EXPECT_EQ(b->info->size, int64_t(c.bytes.size()));
            EXPECT_EQ(b->binary, whole->binary);
            EXPECT_EQ(lineTexts(*b), lineTexts(*whole));
            EXPECT_EQ(lineStates(*b), lineStates(*whole));
            EXPECT_EQ(std::string(b->contents.get(), b->contentsSize), c.bytes);
        }
    }
}

// Shown in hexadecimal view meanwhile, the bytes stay raw as they arrive.
TEST_F(FileBufferTest, StandardInputArrivingInHexadecimalViewStaysRaw) {
    PipedInput input;
    input.send("one\ntw");
    std::unique_ptr<FileBuffer> b(newStdinBuffer());
    b->load(sink, width);
    input.send("o\nthree\n");
    b->readMore(sink, width, 1 << 20);
    EXPECT_EQ(std::string(b->contents.get(), b->contentsSize), "one\ntwo\nthree\n");
    EXPECT_EQ(lineTexts(*b), (std::vector<std::string>{"one", "two", "three"}));
}

// A log that grows on disk: what was appended is read and indexed, the
// change mark stays off; truncation or a new file under the name asks for
// the file to be read again.
TEST_F(FileBufferTest, AppendedBytesOfAFileAreReadAndATruncatedOrReplacedFileIsNoticed) {
    std::string path = write("log", "one\ntwo\nthr");
    auto b = bufferOn(path, 11);
    b->load(sink, width);
    EXPECT_EQ(b->readAppended(sink, width, 1 << 20), FileBuffer::Growth::none);
    {
        std::ofstream log(path, std::ios::app | std::ios::binary);
        log << "ee\nfour\n";
    }
    EXPECT_EQ(b->readAppended(sink, width, 1 << 20), FileBuffer::Growth::grew);
    EXPECT_EQ(lineTexts(*b), (std::vector<std::string>{"one", "two", "three", "four"}));
    EXPECT_EQ(b->hasChanged(), 0);
    EXPECT_EQ(b->info->size, 19);
    // A helping at a time: the budget bounds each call.
    {
        std::ofstream log(path, std::ios::app | std::ios::binary);
        log << "five\nsix\n";
    }
    EXPECT_EQ(b->readAppended(sink, width, 5), FileBuffer::Growth::grew);
    EXPECT_EQ(b->lineCount, 5);
    EXPECT_EQ(b->readAppended(sink, width, 5), FileBuffer::Growth::grew);
    EXPECT_EQ(lineTexts(*b).back(), "six");
    EXPECT_EQ(sink.errors, std::vector<std::string>{});

    write("log", "new\n"); // truncated in place
    EXPECT_EQ(b->readAppended(sink, width, 1 << 20), FileBuffer::Growth::replaced);

    b->unload(1);
    b->load(sink, width);
    EXPECT_EQ(lineTexts(*b), (std::vector<std::string>{"new"}));
    // Rotated: another, longer file takes the name.
    std::string next = write("log.new", "another file, longer than the first\n");
    fs::rename(next, path);
    EXPECT_EQ(b->readAppended(sink, width, 1 << 20), FileBuffer::Growth::replaced);
}
