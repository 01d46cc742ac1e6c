// Mapped file contents: the bytes, the zero after them, and the guard that
// turns a file shrinking under its mapping into zeros instead of SIGBUS.
#include "platform/mapping.h"
#include "platform/system.h"

#include "pty_terminal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::int64_t page = sysconf(_SC_PAGESIZE);

// Bytes that are never zero, so that a zero read back is the guard's.
std::string pattern(std::int64_t size, int seed = 0) {
    std::string s(static_cast<std::size_t>(size), '\0');
    for (std::int64_t i = 0; i < size; ++i)
        s[std::size_t(i)] = char(1 + (i * 7 + seed) % 251);
    return s;
}

// The first index in [from, to) whose byte is not zero, or -1.
std::int64_t firstNonZero(const char* bytes, std::int64_t from, std::int64_t to) {
    for (std::int64_t i = from; i < to; ++i)
        if (bytes[i] != 0)
            return i;
    return -1;
}

class Mapping : public testing::Test {
protected:
    std::string write(const std::string& contents, const std::string& name = "f") {
        return dir.write(name, contents);
    }
    SysFile open(const std::string& path) {
        SysFile file = sysOpenForReading(path.c_str());
        EXPECT_NE(file, nullptr) << path;
        return file;
    }
    char* map(const std::string& path, std::int64_t size) {
        SysFile file = open(path);
        int error = 0;
        char* bytes = sysMapFile(file.get(), size, error);
        EXPECT_NE(bytes, nullptr) << std::strerror(error);
        return bytes;
    }

    TempDir dir;
};

// Pages let go of are read again from the file; a copy on the heap, or
// memory that is no mapping at all, is never touched.
TEST_F(Mapping, ForgottenPagesReadTheFileAgainAndOtherMemoryIsLeftAlone) {
    const std::int64_t sizes[] = {page / 2, 8 * page + 100};
    for (std::int64_t size : sizes) {
        SCOPED_TRACE(size);
        std::string contents = pattern(size, 3);
        std::string path = write(contents);
        char* bytes = map(path, size);
        ASSERT_NE(bytes, nullptr);
        ASSERT_EQ(std::string(bytes, std::size_t(size)), contents);
        sysForgetMappedPages(bytes, 0, size);
        EXPECT_EQ(std::string(bytes, std::size_t(size)), contents);
        EXPECT_EQ(bytes[size], 0);
        sysUnmapFile(bytes, size);
    }
    std::vector<char> own(std::size_t(4 * page), 'x');
    sysForgetMappedPages(own.data(), 0, 4 * page);
    EXPECT_EQ(std::string(own.begin(), own.end()), std::string(std::size_t(4 * page), 'x'));
}

TEST_F(Mapping, BytesAreTheFilesAndAZeroFollows) {
    const std::int64_t sizes[] = {0,        1,        page - 1,      page,
                                  page + 1, 3 * page, 3 * page + 17, (5 << 20) + 3};
    for (std::int64_t size : sizes) {
        SCOPED_TRACE(size);
        std::string contents = pattern(size);
        std::string path = write(contents);
        char* bytes = map(path, size);
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(std::string(bytes, std::size_t(size)), contents);
        EXPECT_EQ(bytes[size], 0);
        EXPECT_EQ(sysMappingCutShort(bytes), 0);
        sysUnmapFile(bytes, size);
    }
}

TEST_F(Mapping, WholePagesFollowTheFileAndTheZeroStaysWhenItGrowsInPlace) {
    const std::int64_t size = 2 * page + 10;
    std::string path = write(pattern(size));
    char* bytes = map(path, size);
    ASSERT_NE(bytes, nullptr);
    {
        // Written in place: the shared pages show it (nothing was copied).
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(5);
        f.write("XYZ", 3);
        f.seekp(0, std::ios::end);
        f << std::string(100, 'g'); // grows within the last page
    }
    EXPECT_EQ(std::string(bytes + 5, 3), "XYZ");
    EXPECT_EQ(bytes[size], 0);
    EXPECT_EQ(firstNonZero(bytes, size, 3 * page), -1);
    sysUnmapFile(bytes, size);
}

TEST_F(Mapping, RejectsANullFileAndANegativeSize) {
    std::string path = write("abc");
    SysFile file = open(path);
    int error = 0;
    EXPECT_EQ(sysMapFile(nullptr, 3, error), nullptr);
    EXPECT_EQ(error, EINVAL);
    error = 0;
    EXPECT_EQ(sysMapFile(file.get(), -1, error), nullptr);
    EXPECT_EQ(error, EINVAL);
    sysUnmapFile(nullptr, 3); // does nothing
    EXPECT_EQ(sysMappingCutShort(nullptr), 0);
}

TEST_F(Mapping, AFileShorterThanAskedReadsZerosAndIsCutShort) {
    struct Case {
        std::int64_t fileSize, mapSize;
    };
    const Case cases[] = {
        {10, 100},                     // a heap copy read short
        {2 * page, 3 * page + 5},      // a whole page and the copied tail past the end
        {2 * page + 7, 2 * page + 99}, // only the copied tail
        {0, 4 * page},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fileSize << " mapped as " << c.mapSize);
        std::string contents = pattern(c.fileSize);
        std::string path = write(contents);
        char* bytes = map(path, c.mapSize);
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(std::string(bytes, std::size_t(c.fileSize)), contents);
        EXPECT_EQ(firstNonZero(bytes, c.fileSize, c.mapSize + 1), -1);
        EXPECT_EQ(sysMappingCutShort(bytes), 1);
        sysUnmapFile(bytes, c.mapSize);
    }
}

// The file shrinks (copytruncate) while mapped: every byte of the old range
// is read, and what the file no longer holds reads as zero. The last partial
// page is a copy and keeps what it held.
void readAfterTruncation(bool fromAnotherThread) {
    TempDir dir;
    const std::int64_t oldSize = 8 * page + 100, whole = 8 * page;
    const std::int64_t newSizes[] = {0, page / 2, page, 2 * page + 5, whole - 1};
    for (std::int64_t newSize : newSizes) {
        SCOPED_TRACE(newSize);
        std::string contents = pattern(oldSize, int(newSize));
        std::string path = dir.write("log", contents);
        SysFile file = sysOpenForReading(path.c_str());
        ASSERT_NE(file, nullptr);
        int error = 0;
        char* bytes = sysMapFile(file.get(), oldSize, error);
        ASSERT_NE(bytes, nullptr) << std::strerror(error);
        EXPECT_EQ(bytes[0], contents[0]); // a page faulted in before the cut
        std::filesystem::resize_file(path, std::uintmax_t(newSize));

        std::string seen;
        auto readAll = [&] { seen.assign(bytes, std::size_t(oldSize + 1)); };
        if (fromAnotherThread)
            std::thread(readAll).join();
        else
            readAll();
        EXPECT_EQ(seen.substr(0, std::size_t(newSize)), contents.substr(0, std::size_t(newSize)));
        EXPECT_EQ(firstNonZero(seen.data(), newSize, whole), -1);
        EXPECT_EQ(seen.substr(std::size_t(whole), 100), contents.substr(std::size_t(whole)));
        EXPECT_EQ(seen[std::size_t(oldSize)], 0);
        // Cut short when a whole page lies past the new end, not before.
        bool pagePastTheEnd = (newSize + page - 1) / page * page < whole;
        EXPECT_EQ(sysMappingCutShort(bytes), pagePastTheEnd ? 1 : 0);
        sysUnmapFile(bytes, oldSize);
    }
}

TEST(MappingGuard, AFileTruncatedUnderItsMappingReadsZeros) {
    readAfterTruncation(false);
}

TEST(MappingGuard, AFileTruncatedUnderItsMappingReadsZerosOnAnotherThread) {
    readAfterTruncation(true);
}

// A SIGBUS of no mapping of ours, in a child process: a real fault (a page of
// a file mapped without the guard, past its end) and one sent by raise.
void faultOutsideAnyMapping(const std::string& dir, bool sent) {
    std::string path = dir + "/other";
    { std::ofstream(path) << pattern(2 * page); }
    SysFile file = sysOpenForReading(path.c_str());
    int error = 0;
    char* guarded = sysMapFile(file.get(), 2 * page, error); // installs the guard
    if (!guarded)
        std::_Exit(3);
    if (sent)
        raise(SIGBUS);
    void* plain = mmap(nullptr, 2 * page, PROT_READ, MAP_SHARED, fileno(file.get()), 0);
    if (plain == MAP_FAILED)
        std::_Exit(4);
    std::filesystem::resize_file(path, 0);
    volatile char c = static_cast<const char*>(plain)[page];
    (void)c;
    std::_Exit(0);
}

TEST(MappingGuard, ASigbusOfNoMappingStillEndsTheProcessBySigbus) {
    for (bool sent : {false, true}) {
        SCOPED_TRACE(sent ? "sent by raise" : "a fault past a file's end");
        TempDir dir;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        // The sanitizer's handler was there before the guard: it reports the
        // fault and ends the process with the sanitizer's own status.
        EXPECT_EXIT(
            faultOutsideAnyMapping(dir.path(), sent),
            [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; },
            "Sanitizer: BUS on unknown address");
#else
        EXPECT_EXIT(faultOutsideAnyMapping(dir.path(), sent), testing::KilledBySignal(SIGBUS), "");
#endif
    }
}

TEST(MappingGuard, ASigbusOfNoMappingGoesToTheHandlerThatWasThereBefore) {
    // A fresh process, so that the guard is installed after the handler.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir dir;
    EXPECT_EXIT(
        {
            struct sigaction action {};
            action.sa_sigaction = [](int, siginfo_t* info, void*) {
                std::_Exit(info->si_code > 0 ? 42 : 43);
            };
            action.sa_flags = SA_SIGINFO;
            sigemptyset(&action.sa_mask);
            sigaction(SIGBUS, &action, nullptr);
            faultOutsideAnyMapping(dir.path(), false);
        },
        testing::ExitedWithCode(42), "");
}

TEST_F(Mapping, SlotsAreGivenBackAndAFullTableRefusesWithEnomem) {
    const std::int64_t size = 2 * page + 1;
    std::string path = write(pattern(size));
    SysFile file = open(path);
    std::vector<char*> all;
    int error = 0;
    for (int round = 0; round < 3; ++round) {
        // Filled and emptied more than once, in another order each time.
        for (int i = 0; i < sysMappingSlots; ++i) {
            char* bytes = sysMapFile(file.get(), size, error);
            ASSERT_NE(bytes, nullptr) << "mapping " << i << ": " << std::strerror(error);
            all.push_back(bytes);
        }
        EXPECT_EQ(sysMapFile(file.get(), size, error), nullptr);
        EXPECT_EQ(error, ENOMEM);
        // A file under a page is a copy and needs no slot.
        char* small = sysMapFile(file.get(), 10, error);
        ASSERT_NE(small, nullptr);
        sysUnmapFile(small, 10);
        for (std::size_t i = 0; i < all.size(); ++i) {
            std::size_t j = round % 2 ? i : all.size() - 1 - i;
            sysUnmapFile(all[j], size);
        }
        all.clear();
    }
    // The slots that were reused still guard: the last one to be mapped.
    char* bytes = sysMapFile(file.get(), size, error);
    ASSERT_NE(bytes, nullptr);
    std::filesystem::resize_file(path, 0);
    EXPECT_EQ(firstNonZero(bytes, 0, 2 * page), -1);
    EXPECT_EQ(sysMappingCutShort(bytes), 1);
    sysUnmapFile(bytes, size);
}

TEST_F(Mapping, RemapShowsTheNewBytesAtTheNewSize) {
    struct Case {
        std::int64_t oldSize, newSize;
    };
    const Case cases[] = {
        {2 * page + 10, 5 * page + 3}, // a log that grew
        {10, 3 * page + 1},            // from a copy to a mapping
        {0, page},
        {4 * page, 10},               // and back
        {4 * page + 1, 2 * page - 1}, // smaller
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.oldSize << " to " << c.newSize);
        std::string contents = pattern(std::max(c.oldSize, c.newSize));
        std::string path = write(contents.substr(0, std::size_t(c.oldSize)));
        SysFile file = open(path);
        int error = 0;
        char* bytes = sysMapFile(file.get(), c.oldSize, error);
        ASSERT_NE(bytes, nullptr);
        write(contents.substr(0, std::size_t(c.newSize)));
        char* again = sysRemapFile(bytes, c.oldSize, file.get(), c.newSize, error);
        ASSERT_NE(again, nullptr) << std::strerror(error);
        EXPECT_EQ(std::string(again, std::size_t(c.newSize)),
                  contents.substr(0, std::size_t(c.newSize)));
        EXPECT_EQ(again[c.newSize], 0);
        EXPECT_EQ(sysMappingCutShort(again), 0);
        sysUnmapFile(again, c.newSize);
    }
}

TEST_F(Mapping, AFailedRemapKeepsTheOldMapping) {
    const std::int64_t size = 3 * page + 5;
    std::string contents = pattern(size);
    char* bytes = map(write(contents), size);
    ASSERT_NE(bytes, nullptr);
    int error = 0;
    EXPECT_EQ(sysRemapFile(bytes, size, nullptr, 2 * size, error), nullptr);
    EXPECT_EQ(error, EINVAL);
    EXPECT_EQ(std::string(bytes, std::size_t(size)), contents);
    sysUnmapFile(bytes, size);
}

TEST_F(Mapping, RemapWithTheTableFullTakesOverTheOldSlot) {
    const std::int64_t size = 2 * page;
    std::string path = write(pattern(size));
    SysFile file = open(path);
    std::vector<char*> all;
    int error = 0;
    for (int i = 0; i < sysMappingSlots; ++i) {
        char* bytes = sysMapFile(file.get(), size, error);
        ASSERT_NE(bytes, nullptr) << i;
        all.push_back(bytes);
    }
    std::string grown = pattern(3 * page, 5);
    write(grown);
    char* again = sysRemapFile(all.back(), size, file.get(), 3 * page, error);
    ASSERT_NE(again, nullptr) << std::strerror(error);
    all.back() = nullptr;
    EXPECT_EQ(std::string(again, std::size_t(3 * page)), grown);
    // Its slot guards the new mapping.
    std::filesystem::resize_file(path, std::uintmax_t(page));
    EXPECT_EQ(firstNonZero(again, page, 3 * page + 1), -1);
    EXPECT_EQ(sysMappingCutShort(again), 1);
    sysUnmapFile(again, 3 * page);
    for (char* bytes : all)
        sysUnmapFile(bytes, size);
}

} // namespace
