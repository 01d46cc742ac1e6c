// What a buffer takes for a change of its file on disk, and what files that
// do not tell their size (those of /proc and /sys) may give.
#include "viewer/buffer/filebuffer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "recordingsink.h"
#include "viewer/buffer/fileinfo.h"

namespace fs = std::filesystem;

namespace {

class FileStatus : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("vis_filestatus_" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Writes the file and sets its modification time to `seconds` and
    // `nanoseconds`.
    std::string write(const std::string& bytes, time_t seconds, long nanoseconds) {
        const std::string path = (dir / "file.txt").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
        EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        return path;
    }
    std::unique_ptr<FileBuffer> loadedBuffer(const std::string& path) {
        struct stat st {};
        const int64_t size = ::stat(path.c_str(), &st) == 0 ? st.st_size : 0;
        fs::path p(path);
        auto b = std::make_unique<FileBuffer>(new FileInfo(
            p.parent_path().c_str(), p.filename().c_str(), path.c_str(), size, Time(), Date(), 0));
        b->load(sink, 80);
        return b;
    }

    fs::path dir;
    RecordingSink sink;
};

// Rewritten with the same size within one second, or replaced by another
// file of the same size and time: both are changes.
TEST_F(FileStatus, ARewriteOfTheSameSizeInTheSameSecondIsAChange) {
    const time_t second = 1700000000;
    const std::string path = write("one\n", second, 100);
    auto b = loadedBuffer(path);
    ASSERT_TRUE(b->contents);
    EXPECT_EQ(b->hasChanged(), 0);
    write("two\n", second, 500);
    EXPECT_EQ(b->hasChanged(), 1);
    b->load(sink, 80);
    EXPECT_EQ(std::string(b->lineView(0)), "two");
    EXPECT_EQ(b->hasChanged(), 0);

    // Another file put in its place, with the very same size and time.
    const std::string other = (dir / "other").string();
    std::ofstream(other, std::ios::binary) << "six\n";
    const timespec times[2] = {{second, 500}, {second, 500}};
    ASSERT_EQ(utimensat(AT_FDCWD, other.c_str(), times, 0), 0);
    fs::rename(other, path);
    EXPECT_EQ(b->hasChanged(), 1);
}

// A file of /sys says it holds 4096 bytes and gives a few: it is read as it
// is and does not count as changed ever after.
TEST_F(FileStatus, ASysfsFileIsNotAlwaysChanged) {
    const std::string path = "/sys/kernel/mm/transparent_hugepage/enabled";
    if (!fs::exists(path))
        GTEST_SKIP() << path << " is not there";
    auto b = loadedBuffer(path);
    ASSERT_TRUE(b->contents) << sink.lastError();
    EXPECT_LT(b->contentsSize, 4096);
    EXPECT_EQ(b->hasChanged(), 0);
    EXPECT_EQ(b->hasChanged(), 0);
}

// A file of /proc listed as empty that never ends gives its first 64 MB,
// and the message says so.
TEST_F(FileStatus, AnEmptyListedFileThatNeverEndsIsCut) {
    const std::string path = "/proc/self/pagemap";
    // It is read in whole 8-byte words only.
    const int fd = ::open(path.c_str(), O_RDONLY);
    char word[8];
    const bool readable = fd >= 0 && ::read(fd, word, sizeof word) == sizeof word;
    if (fd >= 0)
        ::close(fd);
    if (!readable)
        GTEST_SKIP() << path << " cannot be read here";
    auto b = loadedBuffer(path);
    ASSERT_TRUE(b->contents) << sink.lastError();
    EXPECT_EQ(b->contentsSize, int64_t(64) << 20);
    EXPECT_EQ(sink.lastError(), path + ": only its first 64 MB are shown");
}

} // namespace
