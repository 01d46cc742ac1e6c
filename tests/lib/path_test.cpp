/*
 * Tests path joining, separator conversion, working directory queries, directory resolution and
 * wildcard matching, partly on real directories. A TempTree supplies the files and starts out as
 * the working directory, so relative names are checked against full names below its root. The
 * PATHSEP variable, the working directory and injected call failures outlive a single call:
 * PathSep objects restore the first, and the fixture's teardown clears the last.
 */
#include "path.h"
#include "seams/failinjection.h"
#include "temptree.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>

namespace {

// Sets PATHSEP for one test and puts the old state back.
class PathSep {
public:
    explicit PathSep(const char* value) {
        // setenv() may invalidate the text getenv() points to, so the old value is copied before
        // the variable changes.
        const char* old = std::getenv("PATHSEP");
        had = old != nullptr;
        if (had)
            saved = old;
        if (value)
            setenv("PATHSEP", value, 1);
        else
            unsetenv("PATHSEP");
    }
    ~PathSep() {
        if (had)
            setenv("PATHSEP", saved.c_str(), 1);
        else
            unsetenv("PATHSEP");
    }

private:
    bool had = false;
    std::string saved;
};

std::string str(const CString& s) {
    return static_cast<const char*>(s);
}

// The member sep unsets PATHSEP before each test body, so the default "/" applies until the body
// declares its own PathSep. TearDown drops injected failures that no call has used up.
class PathTest : public ::testing::Test {
protected:
    void TearDown() override { sysClearFailures(); }
    PathSep sep{nullptr};
};

TEST_F(PathTest, SeparatorIsSlashUnlessPathSepIsSet) {
    EXPECT_STREQ(pathSeparator(), "/");
    {
        PathSep empty("");
        EXPECT_STREQ(pathSeparator(), "/");
    }
    PathSep two("\\\\");
    EXPECT_STREQ(pathSeparator(), "\\\\");
}

// An empty directory adds no separator, so "" and "/b" give the relative name "b", while an empty
// name leaves "/a/" with its separator. Backslash and colon are ordinary text here.
TEST_F(PathTest, MergePathPutsExactlyOneSeparator) {
    struct Case {
        const char *dir, *name, *merged;
    } cases[] = {
        {"/a", "b", "/a/b"},       {"/a/", "b", "/a/b"},
        {"/a", "/b", "/a/b"},      {"/a/", "/b", "/a/b"},
        {"/", "b", "/b"},          {"", "b", "b"},
        {"", "/b", "b"},           {"/a", "", "/a/"},
        {"a b", "c:d", "a b/c:d"}, {"/x\\y", "z\\w", "/x\\y/z\\w"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dir) + " + " + c.name);
        EXPECT_EQ(str(mergePath(c.dir, c.name)), c.merged);
    }
}

// With "::" the check for a separator already present must compare both characters: "a::" and "b"
// give "a::b", not "a::::b".
TEST_F(PathTest, MergePathInsertsTheWholeSeparatorText) {
    PathSep two("::");
    EXPECT_EQ(str(mergePath("a", "b")), "a::b");
    EXPECT_EQ(str(mergePath("a::", "b")), "a::b");
}

TEST_F(PathTest, ConversionsTouchOnlyTheirCharacters) {
    // '\' is an ordinary character of Linux names: the native form keeps it.
    EXPECT_EQ(str(nativePathName("/a\\b/c")), "/a\\b/c");
    EXPECT_EQ(str(unixPathName("C:\\A\\B")), "C:/A/B");
    EXPECT_EQ(str(dosPathName("a/b")), "a\\b");
    // The conversion works in place, so it needs a writable array; a null pointer is accepted and
    // does nothing.
    char text[] = "/a/b\\c";
    conv2NativePathSep(text);
    EXPECT_STREQ(text, "/a/b\\c");
    conv2NativePathSep(nullptr);

    PathSep back("\\");
    EXPECT_EQ(str(nativePathName("/a/b")), "\\a\\b");
    char other[] = "/a/b";
    conv2NativePathSep(other);
    EXPECT_STREQ(other, "\\a\\b");
}

// Disk 0 means the current one. A drive letter has no directory, so the answer is empty rather
// than the working directory.
TEST_F(PathTest, CurrentDirIsTheWorkingDirectoryAndDrivesHaveNone) {
    TempTree tree;
    EXPECT_EQ(queryCurrentDisk(), 0);
    EXPECT_EQ(str(queryCurrentDir(0)), tree.root);
    EXPECT_EQ(str(queryCurrentDir(queryCurrentDisk())), tree.root);
    EXPECT_EQ(str(queryCurrentDir('C')), "");
    EXPECT_EQ(str(queryCurrentDir('c')), "");
    ASSERT_EQ(changeDir("/"), 1);
    EXPECT_EQ(str(queryCurrentDir(0)), "/");
}

TEST_F(PathTest, CurrentDirInTheSeparatorsForm) {
    TempTree tree;
    tree.dir("x");
    ASSERT_EQ(changeDir("x"), 1);
    PathSep back("\\");
    std::string expected = tree.path("x");
    for (char& c : expected)
        if (c == '/')
            c = '\\';
    EXPECT_EQ(str(queryCurrentDir(0)), expected);
    // Names in that form still reach the system.
    CString full;
    EXPECT_EQ(isDir(queryCurrentDir(0), full), 1);
    EXPECT_EQ(str(full), expected);
}

TEST_F(PathTest, CurrentDirIsEmptyWhenTheSystemRefuses) {
    TempTree tree;
    // The failure is armed again before each check. The one set for "/" can remain unused, since
    // that name is resolved without getcwd().
    sysInjectFailure(SysCall::getCwd, ENOENT);
    EXPECT_EQ(str(queryCurrentDir(0)), "");
    sysInjectFailure(SysCall::getCwd, ENOENT);
    EXPECT_EQ(str(os2FullDir("missing")), "");
    sysInjectFailure(SysCall::getCwd, ENOENT);
    EXPECT_EQ(str(os2FullDir("/")), "/"); // needs no working directory
}

TEST_F(PathTest, CurrentDirOfARemovedDirectoryIsEmpty) {
    TempTree tree;
    tree.dir("gone");
    ASSERT_EQ(changeDir("gone"), 1);
    // Linux lets a process remove its working directory, after which getcwd() fails and a relative
    // name such as "x.c" has nothing to start from.
    ASSERT_EQ(rmdir(tree.path("gone").c_str()), 0);
    EXPECT_EQ(str(queryCurrentDir(0)), "");
    CString d, n;
    EXPECT_EQ(splitPath("x.c", d, n), 0);
    // Absolute names still resolve and list.
    EXPECT_EQ(splitPath(CString(tree.path("*.c").c_str()), d, n), 1);
    EXPECT_EQ(str(d), tree.root);
}

// Dropping the separator must spare "/" itself, or the root would become an empty name, which is
// refused. A failed change returns 0 and leaves the working directory alone.
TEST_F(PathTest, ChangeDirDropsATrailingSeparator) {
    TempTree tree;
    tree.dir("tmp");
    EXPECT_EQ(changeDir(CString(tree.path("tmp/").c_str())), 1);
    EXPECT_EQ(str(queryCurrentDir(0)), tree.path("tmp"));
    EXPECT_EQ(changeDir("/"), 1);
    EXPECT_EQ(str(queryCurrentDir(0)), "/");
    EXPECT_EQ(changeDir(CString(tree.path("missing").c_str())), 0);
    EXPECT_EQ(changeDir(""), 0);
    EXPECT_EQ(str(queryCurrentDir(0)), "/");
    sysInjectFailure(SysCall::changeDir, EACCES);
    EXPECT_EQ(changeDir(CString(tree.root.c_str())), 0);
}

TEST_F(PathTest, FullDirResolvesWithoutMovingTheWorkingDirectory) {
    TempTree tree;
    tree.dir("a/b");
    tree.file("a/f");
    tree.link("a/b", "lnk");
    // Links are followed, so "lnk" gives a/b. A name that is no directory, such as a/f or "nope",
    // gives the working directory; empty text in the second column stands for that.
    struct Case {
        const char *given, *full;
    } cases[] = {
        {"a", "a"},     {"a/b/", "a/b"}, {"a/b/..", "a"}, {"./a/./b", "a/b"},
        {"lnk", "a/b"}, {"a/f", ""},     {"nope", ""},    {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(str(os2FullDir(c.given)), *c.full ? tree.path(c.full) : tree.root);
        EXPECT_EQ(str(queryCurrentDir(0)), tree.root);
    }
    EXPECT_EQ(str(os2FullDir("/")), "/");
    EXPECT_EQ(str(os2FullDir(CString(tree.path("a").c_str()))), tree.path("a"));
}

TEST_F(PathTest, IsDirGivesTheFullNameOnlyForDirectories) {
    TempTree tree;
    tree.dir("d");
    tree.file("f");
    tree.link("d", "good");
    tree.link("missing", "broken");
    struct Case {
        const char* given;
        int result;
        const char* full;
    } cases[] = {
        {"d", 1, "d"},      {"d/", 1, "d"},         {"good", 1, "d"}, {"f", 0, nullptr},
        {"f/", 0, nullptr}, {"broken", 0, nullptr}, {"", 0, nullptr}, {"none", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        // The marker text shows whether isDir() wrote to its result: on failure the caller's
        // string must stay as it was.
        CString full("unchanged");
        EXPECT_EQ(isDir(c.given, full), c.result);
        EXPECT_EQ(str(full), c.full ? tree.path(c.full) : "unchanged");
    }
    CString full("unchanged");
    sysInjectFailure(SysCall::stat, EIO);
    EXPECT_EQ(isDir("d", full), 0);
    EXPECT_EQ(str(full), "unchanged");
    EXPECT_EQ(str(queryCurrentDir(0)), tree.root);
}

TEST_F(PathTest, SplitPathSeparatesDirectoryAndPattern) {
    TempTree tree;
    tree.dir("tmp");
    tree.dir("other");
    tree.file("tmp/a.txt");
    struct Case {
        const char* path;
        int result;
        const char *dir, *name;
    } cases[] = {
        {"tmp", 1, "tmp", "*"},           {"tmp/", 1, "tmp", "*"},
        {"tmp/*.txt", 1, "tmp", "*.txt"}, {"x.c", 1, "", "x.c"},
        {"tmp/../x", 1, "", "x"},         {"t*/a.txt", 1, "tmp", "a.txt"},
        {"o*/", 1, "other", ""},          {"missing/x", 0, nullptr, "x"},
        {"z*/x", 0, nullptr, "x"},        {"missing/..", 0, nullptr, ".."},
        {"tmp/a.txt/.", 0, nullptr, "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CString dir, name;
        EXPECT_EQ(splitPath(c.path, dir, name), c.result);
        if (c.dir) {
            EXPECT_EQ(str(dir), *c.dir ? tree.path(c.dir) : tree.root);
        }
        EXPECT_EQ(str(name), c.name);
        EXPECT_EQ(str(queryCurrentDir(0)), tree.root);
    }
    CString dir, name;
    EXPECT_EQ(splitPath(CString(tree.path("tmp/*.txt").c_str()), dir, name), 1);
    EXPECT_EQ(str(dir), tree.path("tmp"));
    EXPECT_EQ(splitPath("/", dir, name), 1);
    EXPECT_EQ(str(dir), "/");
    EXPECT_EQ(str(name), "*");
}

TEST_F(PathTest, SplitPathResolvesWildcardsDepthFirst) {
    TempTree tree;
    tree.dir("ab/x");
    tree.dir("ac/y/z");
    tree.file("ad"); // a file never counts as a directory pattern match
    CString dir, name;
    // Of the directories matching "a*", ab has no y, so the search must go back and try ac instead
    // of stopping at the first match.
    EXPECT_EQ(splitPath("a*/y/*.c", dir, name), 1);
    EXPECT_EQ(str(dir), tree.path("ac/y"));
    EXPECT_EQ(str(name), "*.c");
    EXPECT_EQ(splitPath("a?/*/z/f", dir, name), 1);
    EXPECT_EQ(str(dir), tree.path("ac/y/z"));
    EXPECT_EQ(str(expandDir(CString(tree.root.c_str()), "a*/")), tree.path("ab"));
    EXPECT_EQ(str(expandDir(CString(tree.root.c_str()), "")), tree.root);
    EXPECT_EQ(str(expandDir(CString(tree.root.c_str()), "ab")), tree.root);
    EXPECT_EQ(str(expandDir(CString(tree.root.c_str()), "q*/")), "");
    // A base that is not a directory never falls back to the working one.
    EXPECT_EQ(str(expandDir(CString(tree.path("ad").c_str()), "a*/")), "");
    EXPECT_EQ(str(expandDir(CString(tree.path("none").c_str()), "a*/")), "");
}

// Only "/" divides names here, so "C:\dir with blanks" is a single directory, also when a wildcard
// has to find it.
TEST_F(PathTest, NamesWithBlanksColonsAndBackslashes) {
    TempTree tree;
    tree.dir("C:\\dir with blanks");
    tree.file("C:\\dir with blanks/x:y\\z.txt");
    CString dir, name;
    EXPECT_EQ(splitPath("C:\\dir with blanks/x:y\\z.txt", dir, name), 1);
    EXPECT_EQ(str(dir), tree.path("C:\\dir with blanks"));
    EXPECT_EQ(str(name), "x:y\\z.txt");
    EXPECT_EQ(splitPath("C:\\dir*/x", dir, name), 1);
    EXPECT_EQ(str(dir), tree.path("C:\\dir with blanks"));
}

TEST_F(PathTest, PathsLongerThanAnyFixedBuffer) {
    TempTree tree;
    std::string rel;
    // 40 names of 60 characters and 39 slashes make 2,439 characters, which together with a short
    // root still fits below Linux's PATH_MAX of 4,096.
    for (int i = 0; i < 40; ++i)
        rel += (i ? "/" : "") + std::string(60, static_cast<char>('a' + i % 26));
    tree.dir(rel); // about 2,400 characters
    std::string full = tree.path(rel);
    CString got;
    EXPECT_EQ(isDir(CString(rel.c_str()), got), 1);
    EXPECT_EQ(str(got), full);
    EXPECT_EQ(str(os2FullDir(CString(rel.c_str()))), full);
    ASSERT_EQ(changeDir(CString(rel.c_str())), 1);
    EXPECT_EQ(str(queryCurrentDir(0)), full);
    CString dir, name;
    EXPECT_EQ(splitPath("*.txt", dir, name), 1);
    EXPECT_EQ(str(dir), full);
}

TEST_F(PathTest, WorkingDirectoryLongerThanPathMax) {
    TempTree tree;
    std::string step(200, 'd');
    int levels = 0;
    // Each level adds 201 characters, the name and a slash; a root of 20 characters gets 25 levels
    // and ends at 5,045. Going down one step at a time keeps the paths passed to the system short,
    // since one longer than PATH_MAX would be refused.
    while (static_cast<int>(tree.root.size()) + levels * 201 < 5000) {
        ASSERT_EQ(mkdir(step.c_str(), 0700), 0);
        ASSERT_EQ(chdir(step.c_str()), 0);
        ++levels;
    }
    CString cwd = queryCurrentDir(0);
    EXPECT_GT(cwd.length(), 4096);
    EXPECT_EQ(cwd.length(), static_cast<int>(tree.root.size()) + levels * 201);
    // Removed by hand: a tree this deep is beyond what path-based removal
    // can reach.
    for (int i = 0; i < levels; ++i) {
        // Leaving a directory before removing it takes the tree apart from the deepest level up
        // and ends in the root again.
        ASSERT_EQ(chdir(".."), 0);
        ASSERT_EQ(rmdir(step.c_str()), 0);
    }
}

// A pattern must cover the whole name, in any letter case. "*" does not cross "/", but backslash
// and colon are plain characters to it. After a set, "+3" allows one to three repetitions and
// "+5-2" two to five, the larger number first, so "+2-5" does not match "123". A plus with no
// number after a set allows one character; after an ordinary character it is literal.
TEST_F(PathTest, FileExpressionsMatchNames) {
    // In a set, "]" directly after "[" is a member, and a leading "^" inverts the set. An unclosed
    // "[" does not even match itself.
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.cpp", "MAIN.CPP", true},
        {"*.cpp", "main.cpp", true},
        {"*.cpp", "a/b.cpp", false},
        {"*.cpp", "a\\b.cpp", true},
        {"*.cpp", "c:b.cpp", true},
        {"*.cpp", "main.cppx", false},
        {"*", ".hidden", true},
        {"*", "", true},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"a.c", "abc", false},
        {"x[0-9]+3", "x12", true},
        {"x[0-9]+3", "x1234", false},
        {"x[0-9]+3", "x", false},
        {"[0-9]+5-2", "12", true},
        {"[0-9]+5-2", "12345", true},
        {"[0-9]+5-2", "1", false},
        {"[0-9]+5-2", "123456", false},
        {"[ab]+", "a", true},
        {"[ab]+", "ab", false},
        {"a+b", "a+b", true},
        {"a+b", "aab", false},
        {"$x", "$x", true},
        {"a\\b", "a\\b", true},
        {"a\\b", "ab", false},
        {"with blank", "WITH BLANK", true},
        {"[0-9]+2-5", "123", false},
        {"[", "[", false},
        {"[a-c]*", "B.txt", true},
        {"x[0-9]+3-", "x1-", true},
        // Characters special to the expression but ordinary in Linux names.
        {"~x", "~x", true},
        {"^x", "^x", true},
        {"*~", "foo~", true},
        {"a\\{1\\}", "a\\{1\\}", true},
        {"a\\{1\\}", "a", false},
        // Inside a set every character is itself: no backslash sneaks in.
        {"[.]x", ".x", true},
        {"[.]x", "\\x", false},
        {"[$]x", "\\x", false},
        {"[\\]x", "\\x", true},
        {"[\\]x", ".x", false},
        {"[]a]x", "]x", true},
        {"[^.]x", "ax", true},
        {"[^.]x", ".x", false},
        {"[*?]", "*", true},
        {"[*?]", "a", false},
        // A run of stars is one star, however long.
        {"a**b", "axyb", true},
        {"a**b", "a/b", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.name);
        RegExp re = FileExp2RegExp(c.pattern);
        EXPECT_EQ(re.match(c.name) != 0, c.matches);
    }
    // Two hundred stars, one repetition each, would not even fit the
    // expression's program.
    std::string stars(200, '*');
    EXPECT_EQ(FileExp2RegExp(CString((stars + "x").c_str())).match("abcx"), 1);
}

} // namespace
