/*
 * Builds a small directory tree for each test and reads it through FileList, checking the names,
 * the attributes and the returned count. The fixture includes a plain file whose name begins with
 * the byte used to mark directories, so tests can tell the attribute from the name. A FileList
 * takes its path when constructed and is filled by read(), so every test calls read() before
 * looking at entries.
 */
#include "filemanager/filelist.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "../lib/temptree.h"
#include "seams/failinjection.h"

namespace {

std::set<std::string> namesOf(const FileList& list) {
    std::set<std::string> out;
    for (int i = 0; i < list.size(); ++i)
        out.insert(static_cast<const char*>(list[i].name()));
    return out;
}

class Listing : public ::testing::Test {
protected:
    void SetUp() override {
        tree.dir("src");
        tree.file("notes.txt", "n");
        tree.file("main.c", "m");
        tree.file("\x19not-a-dir", "f"); // a file whose name starts with a marker byte
        // The target is relative, so it resolves from the link's own directory and leads to src
        // wherever the tree was created.
        std::filesystem::create_directory_symlink("src", tree.path("link"));
    }
    TempTree tree;
};

TEST_F(Listing, MarksDirectoriesAndFiltersOnlyFiles) {
    struct Case {
        const char* spec;
        std::set<std::string> names;
    };
    // These three are expected under every spec, even the empty one, because the pattern filters
    // files only.
    const std::set<std::string> dirs = {"\x18..", "\x19src", "\x19link"};
    const Case cases[] = {
        {"*", {"notes.txt", "main.c", "\x19not-a-dir"}},
        {"*.txt", {"notes.txt"}},
        {"*.none", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        FileList list(tree.path("").c_str());
        std::set<std::string> want = dirs;
        want.insert(c.names.begin(), c.names.end());
        // The set would hide a duplicate entry, but the count would then exceed its size.
        EXPECT_EQ(list.read(c.spec), static_cast<int>(want.size()));
        EXPECT_EQ(namesOf(list), want);
    }
}

TEST_F(Listing, TellsDirectoriesByTheirAttributeNotTheirFirstByte) {
    FileList list(tree.path("").c_str());
    list.read("*");
    int files = 0;
    for (int i = 0; i < list.size(); ++i) {
        const Dirent& e = list[i];
        std::string name = static_cast<const char*>(e.name());
        SCOPED_TRACE(name);
        if (name == "\x19not-a-dir") {
            EXPECT_FALSE(isDirectoryEntry(e));
            EXPECT_EQ(std::string(plainName(e)), name); // the name as the file system has it
            EXPECT_EQ(std::string(e.fullName()), tree.path(name));
            ++files;
        } else if (name == "\x18..") {
            EXPECT_TRUE(isParentEntry(e));
            EXPECT_EQ(std::string(plainName(e)), "..");
        } else if (name == "\x19link") {
            EXPECT_TRUE(isDirectoryEntry(e));
            EXPECT_TRUE(e.isSymbolicLink());
            EXPECT_EQ(std::string(plainName(e)), "link");
        }
    }
    // Without this count the test would pass if the misleading file were missing from the listing.
    EXPECT_EQ(files, 1);
}

TEST_F(Listing, DirectoryThatCannotBeReadGivesNoEntries) {
    FileList list(tree.path("").c_str());
    sysInjectFailure(SysCall::openDir, EACCES, 2);
    EXPECT_EQ(list.read("*.txt"), 0);
    sysClearFailures();
    // The same object recovers after a failed read: three directories and notes.txt.
    EXPECT_EQ(list.read("*.txt"), 4);
}

} // namespace
