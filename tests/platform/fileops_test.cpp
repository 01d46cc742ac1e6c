/*
 * Exercises copying, renaming, moving and deleting files, and the checks made beforehand, on real
 * files in a temporary tree. Operations return 0, an errno value or one of the module's own codes
 * such as fileSameFile, while fileUserMayWrite answers 1 or 0. SetUp provides a large src.txt with
 * known mode and time and a small old.txt that serves as an existing target. Tests look at
 * contents and at names(), so that a half-done operation shows. A full disk or another file system
 * is simulated by fileInjectFailure, armed before the call and cleared in TearDown.
 */
#include "platform/fileops.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "../lib/temptree.h"
#include "seams/fileinjection.h"

namespace {

namespace fs = std::filesystem;

// An unreadable file gives an empty string, so compare with contents that are not empty.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct stat statOf(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st;
}

class FileOps : public ::testing::Test {
protected:
    void SetUp() override {
        tree.file("src.txt", std::string(300000, 's'));
        src = tree.path("src.txt");
        // chmod sets these bits exactly, whatever the umask.
        chmod(src.c_str(), 0640);
        // Access time first, modification time second; set after the contents, since writing would
        // change the latter.
        struct timespec times[2] = {{1000000000, 0}, {1234567890, 0}};
        utimensat(AT_FDCWD, src.c_str(), times, 0);
        tree.file("old.txt", "old contents");
        old = tree.path("old.txt");
    }
    void TearDown() override { fileClearFailures(); }
    // Only the files the test made: no temporary file of a copy is left.
    std::set<std::string> names() const {
        std::set<std::string> out;
        // Hidden names are listed as well, so a leftover temporary file cannot escape by a leading
        // dot.
        for (auto& e : fs::directory_iterator(tree.path("")))
            out.insert(e.path().filename().string());
        return out;
    }
    TempTree tree;
    std::string src, old;
};

TEST_F(FileOps, CopyKeepsContentsModeAndTimeAndReplacesTheTarget) {
    std::uint64_t lastDone = 0, total = 0;
    EXPECT_EQ(fileCopy(src.c_str(), old.c_str(), CopyMode::replace,
                       [&](std::uint64_t d, std::uint64_t t) { lastDone = d, total = t; }),
              0);
    EXPECT_EQ(contents(old), contents(src));
    // The mask drops the file type and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(statOf(old).st_mode & 07777, 0640u);
    EXPECT_EQ(statOf(old).st_mtime, 1234567890);
    EXPECT_EQ(lastDone, 300000u);
    EXPECT_EQ(total, 300000u);
    EXPECT_EQ(fileCopy(src.c_str(), tree.path("new.txt").c_str(), CopyMode::noReplace), 0);
    EXPECT_EQ(fileCopy(src.c_str(), old.c_str(), CopyMode::noReplace), EEXIST);
    EXPECT_EQ(names(), (std::set<std::string>{"src.txt", "old.txt", "new.txt"}));
}

TEST_F(FileOps, CopyOntoItselfByAnyNameIsRefused) {
    link(src.c_str(), tree.path("hard").c_str());
    symlink("src.txt", tree.path("soft").c_str());
    // Comparing path texts would catch only the first of these; the others are the same file under
    // another name.
    for (std::string target : {src, tree.path("./src.txt"), tree.path("hard"), tree.path("soft")}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(fileCopy(src.c_str(), target.c_str(), CopyMode::replace), fileSameFile);
        // A copy that truncated its target before noticing would have emptied the source.
        EXPECT_EQ(contents(src), std::string(300000, 's'));
    }
    EXPECT_EQ(fileCopy(tree.path("soft").c_str(), src.c_str(), CopyMode::replace), fileSameFile);
    EXPECT_EQ(fileErrorText(fileSameFile), "Cannot copy a file onto itself");
}

TEST_F(FileOps, CopyRefusesReadOnlyTargetsAndWhatIsNotAFile) {
    chmod(old.c_str(), 0444);
    // A rename over the target needs write permission on the directory only, so a copy that ends
    // in one has to check the target's own mode.
    EXPECT_EQ(fileCopy(src.c_str(), old.c_str(), CopyMode::replace), EACCES);
    EXPECT_EQ(contents(old), "old contents");
    tree.fifo("pipe");
    // old.txt is still read-only here, yet the source's error is expected, so the source is judged
    // first. A plain blocking open of the pipe for reading would wait for a writer.
    EXPECT_EQ(fileCopy(tree.path("pipe").c_str(), old.c_str(), CopyMode::replace), fileNotRegular);
    EXPECT_EQ(fileCopy(tree.path("missing").c_str(), old.c_str(), CopyMode::replace), ENOENT);
    tree.dir("dir");
    EXPECT_EQ(fileCopy(src.c_str(), tree.path("dir").c_str(), CopyMode::replace), EISDIR);
}

TEST_F(FileOps, CopyThroughALinkReplacesTheFileItPointsTo) {
    symlink("old.txt", tree.path("link").c_str());
    EXPECT_EQ(fileCopy(src.c_str(), tree.path("link").c_str(), CopyMode::replace), 0);
    // Renaming onto the link's own name would replace the link by a regular file; the new contents
    // must go to old.txt.
    EXPECT_TRUE(fs::is_symlink(tree.path("link")));
    EXPECT_EQ(contents(old), contents(src));
}

TEST_F(FileOps, FailedCopyLeavesTheTargetAndNothingElse) {
    struct Case {
        const char* what;
        FileCall call;
        int error;
    };
    const Case cases[] = {
        {"a full disk", FileCall::write, ENOSPC},
        {"the final rename", FileCall::rename, EIO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fileInjectFailure(c.call, c.error);
        EXPECT_EQ(fileCopy(src.c_str(), old.c_str(), CopyMode::replace), c.error);
        EXPECT_EQ(contents(old), "old contents");
        // Armed again for a target that does not exist yet, where a failure must leave no new.txt.
        fileInjectFailure(c.call, c.error);
        EXPECT_EQ(fileCopy(src.c_str(), tree.path("new.txt").c_str(), CopyMode::replace), c.error);
        EXPECT_EQ(names(), (std::set<std::string>{"src.txt", "old.txt"}));
    }
}

TEST_F(FileOps, RenameNeverReplaces) {
    // Plain rename would overwrite old.txt without a word.
    EXPECT_EQ(fileRenameNoReplace(src.c_str(), old.c_str()), EEXIST);
    EXPECT_EQ(contents(old), "old contents");
    EXPECT_EQ(fileRenameNoReplace(src.c_str(), tree.path("moved").c_str()), 0);
    EXPECT_FALSE(fs::exists(src));
}

// A rename that says "another file system" takes the move through its copy.
TEST_F(FileOps, MoveAcrossFileSystemsCopiesThenDeletes) {
    fileInjectFailure(FileCall::rename, EXDEV);
    EXPECT_EQ(fileMove(src.c_str(), tree.path("moved").c_str()), 0);
    EXPECT_FALSE(fs::exists(src));
    EXPECT_EQ(contents(tree.path("moved")), std::string(300000, 's'));
    EXPECT_EQ(statOf(tree.path("moved")).st_mtime, 1234567890);

    // An existing target is refused before anything is copied.
    fileInjectFailure(FileCall::rename, EXDEV);
    EXPECT_EQ(fileMove(tree.path("moved").c_str(), old.c_str()), EEXIST);
    EXPECT_EQ(contents(old), "old contents");
}

TEST_F(FileOps, FailedMoveKeepsTheSource) {
    fileInjectFailure(FileCall::rename, EXDEV);
    fileInjectFailure(FileCall::write, ENOSPC);
    // The rename failure sends the move to its copy, and the copy's error is the one reported, not
    // EXDEV.
    EXPECT_EQ(fileMove(src.c_str(), tree.path("moved").c_str()), ENOSPC);
    EXPECT_EQ(contents(src), std::string(300000, 's'));
    EXPECT_EQ(names(), (std::set<std::string>{"src.txt", "old.txt"}));

    // The copy is in place but the source cannot go: both stay, and the
    // move reports the failure.
    fileInjectFailure(FileCall::rename, EXDEV);
    // The source is deleted after the copy is in place, so a failure here costs a duplicate but no
    // data.
    fileInjectFailure(FileCall::unlinkSource, EACCES);
    EXPECT_EQ(fileMove(src.c_str(), tree.path("moved").c_str()), EACCES);
    EXPECT_TRUE(fs::exists(src));
    EXPECT_TRUE(fs::exists(tree.path("moved")));
}

TEST_F(FileOps, MoveAcrossFileSystemsKeepsLinksAndRefusesDirectories) {
    symlink("src.txt", tree.path("link").c_str());
    tree.dir("dir");
    fileInjectFailure(FileCall::rename, EXDEV);
    EXPECT_EQ(fileMove(tree.path("dir").c_str(), tree.path("dir2").c_str()), fileDirAcrossDevices);
    EXPECT_TRUE(fs::is_directory(tree.path("dir")));
    fileInjectFailure(FileCall::rename, EXDEV);
    EXPECT_EQ(fileMove(tree.path("link").c_str(), tree.path("link2").c_str()), 0);
    // The link itself moves: its text is kept as it was, and src.txt is not copied in its place.
    EXPECT_EQ(fs::read_symlink(tree.path("link2")), "src.txt");
    EXPECT_FALSE(fs::is_symlink(tree.path("link")));
}

TEST_F(FileOps, ChecksBeforeListingViewingAndWriting) {
    tree.dir("dir");
    EXPECT_EQ(fileCheckListable(tree.path("dir").c_str()), 0);
    EXPECT_EQ(fileCheckListable(tree.path("missing").c_str()), ENOENT);
    EXPECT_EQ(fileCheckListable(src.c_str()), ENOTDIR);
    EXPECT_EQ(fileCheckRegular(src.c_str()), 0);
    EXPECT_EQ(fileCheckRegular(tree.path("dir").c_str()), fileNotRegular);
    symlink("nowhere", tree.path("dangling").c_str());
    // The check follows the link, whereas fileDelete below removes the link itself.
    EXPECT_EQ(fileCheckRegular(tree.path("dangling").c_str()), ENOENT);
    EXPECT_EQ(fileUserMayWrite(src.c_str()), 1);
    chmod(src.c_str(), 0444);
    EXPECT_EQ(fileUserMayWrite(src.c_str()), 0); // root too: the owner's bit
    EXPECT_EQ(fileMakeDir(tree.path("dir").c_str()), EEXIST);
    EXPECT_EQ(fileRemoveDir(tree.path("dir").c_str()), 0);
    EXPECT_EQ(fileDelete(tree.path("dangling").c_str()), 0);
}

} // namespace
