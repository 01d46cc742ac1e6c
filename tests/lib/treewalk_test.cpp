/*
 * Runs FileTreeWalker over a small real tree and compares its hook calls with the expected ones.
 * The fixture builds five directories on four levels, with one .c file in each. Recorder turns the
 * hook calls into log lines and tracks how many directories are open, so order, totals and nesting
 * can be checked from one record. Blocker adds failing directory reads, which TearDown clears.
 */
#include "path.h"
#include "seams/failinjection.h"
#include "temptree.h"
#include "treewalk.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string str(const CString& s) {
    return static_cast<const char*>(s);
}

// Records every hook call as a line: "found <full name>", "searching <dir>",
// "finished <dir>"; stops at the entry named `stopAt`.
class Recorder : public FileTreeWalker {
public:
    int found(const Dirent& e) override {
        log.push_back("found " + str(e.fullName()));
        return str(e.name()) == stopAt ? 0 : 1;
    }
    void searching(const CString& dir) const override {
        log.push_back("searching " + str(dir));
        ++open;
        // The peak of directories searched but not yet finished, thus the nesting depth reached.
        deepest = std::max(deepest, open);
    }
    int dirFinished(const CString& dir) const override {
        log.push_back("finished " + str(dir));
        --open;
        return 0; // not used by the walk
    }
    int count(const std::string& prefix) const {
        int n = 0;
        for (const std::string& l : log)
            n += l.compare(0, prefix.size(), prefix) == 0;
        return n;
    }
    // Mutable because searching and dirFinished are const hooks but have to record.
    mutable std::vector<std::string> log;
    mutable int open = 0;
    mutable int deepest = 0;
    std::string stopAt;
};

class TreeWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("PATHSEP");
        tree.file("top.c");
        tree.file("top.h");
        tree.dir("a/b/c");
        tree.file("a/one.c");
        tree.file("a/b/two.c");
        tree.file("a/b/c/three.c");
        tree.dir("dir with blanks");
        tree.file("dir with blanks/x:y.c");
    }
    void TearDown() override { sysClearFailures(); }
    std::string p(const std::string& rel) { return tree.path(rel); }
    TempTree tree;
};

TEST_F(TreeWalkTest, DepthOneExaminesOnlyTheStartingDirectory) {
    Recorder w;
    // With no directory in the pattern the walk starts in the working directory, which is
    // tree.root, and the names reported are still absolute.
    EXPECT_EQ(w.walk("*.c", 1), 1);
    EXPECT_EQ(w.log, (std::vector<std::string>{"searching " + tree.root, "found " + p("top.c"),
                                               "finished " + tree.root}));
    EXPECT_EQ(str(w.queryBaseDir()), tree.root);
}

TEST_F(TreeWalkTest, DepthCountsLevels) {
    struct Case {
        unsigned depth;
        // Depth 2 adds a and "dir with blanks" to the root: three directories, three .c files.
        // Depth 3 adds a/b, depth 4 a/b/c, and 0 means no limit, which equals 4 here.
        int found, searched;
    } cases[] = {{1, 1, 1}, {2, 3, 3}, {3, 4, 4}, {4, 5, 5}, {0, 5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        Recorder w;
        EXPECT_EQ(w.walk((tree.root + "/*.c").c_str(), c.depth), 1);
        EXPECT_EQ(w.count("found "), c.found);
        EXPECT_EQ(w.count("searching "), c.searched);
        EXPECT_EQ(w.count("finished "), c.searched);
    }
}

TEST_F(TreeWalkTest, EntriesComeInListingOrderWithTheirFullNames) {
    Recorder w;
    EXPECT_EQ(w.walk(p("a/*").c_str(), 0), 1);
    // A subdirectory is walked right after it is reported, before its parent's next entry: all of
    // a/b comes before a/one.c. The . and .. entries are reported but not entered.
    std::vector<std::string> expected = {
        "searching " + p("a"),    "found " + p("a/."),       "found " + p("a/.."),
        "found " + p("a/b"),      "searching " + p("a/b"),   "found " + p("a/b/."),
        "found " + p("a/b/.."),   "found " + p("a/b/c"),     "searching " + p("a/b/c"),
        "found " + p("a/b/c/."),  "found " + p("a/b/c/.."),  "found " + p("a/b/c/three.c"),
        "finished " + p("a/b/c"), "found " + p("a/b/two.c"), "finished " + p("a/b"),
        "found " + p("a/one.c"),  "finished " + p("a"),
    };
    EXPECT_EQ(w.log, expected);
    EXPECT_EQ(str(w.queryBaseDir()), p("a"));
    EXPECT_EQ(str(w.queryPath()), p("a")); // the walked directory, as each level restores it
}

TEST_F(TreeWalkTest, StoppingEndsTheWholeWalkAfterClosingEachDirectory) {
    Recorder w;
    w.stopAt = "three.c";
    EXPECT_EQ(w.walk("*.c", 0), 0);
    // three.c is the first match, since a/b/c is walked before a/b/two.c and a/one.c are reached.
    // The four directories open then are finished on the way out, and "dir with blanks" is not
    // searched.
    EXPECT_EQ(w.count("found "), 1);
    EXPECT_EQ(w.count("searching "), 4);
    EXPECT_EQ(w.count("finished "), 4);
    EXPECT_EQ(w.open, 0);
}

TEST_F(TreeWalkTest, LinkToAnAncestorDoesNotMakeTheWalkEndless) {
    tree.link("../..", "a/b/up");   // to the root of the tree
    tree.link(tree.root, "a/loop"); // absolute, too
    tree.link("nowhere", "a/broken");
    Recorder w;
    EXPECT_EQ(w.walk("*", 0), 1);
    // Root, a, a/b and a/b/c; following either loop would go deeper.
    EXPECT_EQ(w.deepest, 4);
    // The links are reported as entries, not entered.
    for (const char* link : {"a/b/up", "a/loop", "a/broken"})
        EXPECT_NE(std::find(w.log.begin(), w.log.end(), "found " + p(link)), w.log.end()) << link;
    EXPECT_EQ(w.count("searching "), 5);
}

TEST_F(TreeWalkTest, MissingDirectoryEndsTheWalkAtOnce) {
    Recorder w;
    ASSERT_EQ(w.walk("a/*.c", 1), 1);
    EXPECT_EQ(w.walk("missing/*.c", 0), 0);
    // A failed start keeps the base directory and path of the walk before it and calls no
    // searching hook: the one such line is from the first walk.
    EXPECT_EQ(str(w.queryBaseDir()), p("a"));
    EXPECT_EQ(str(w.queryPath()), p("a"));
    EXPECT_EQ(w.count("searching "), 1);
    EXPECT_EQ(w.walk("missing/..", 0), 0);
}

// Reads of every directory below the start fail: they are walked as empty
// and the walk still runs to its end.
class Blocker : public Recorder {
public:
    explicit Blocker(std::string start) : start(std::move(start)) {}
    void searching(const CString& dir) const override {
        Recorder::searching(dir);
        // Armed in the hook for the start, whose own listing the test still expects: top.c is
        // found. The 100 failures outlast the two subdirectories.
        if (str(dir) == start)
            sysInjectFailure(SysCall::openDir, EACCES, 100);
    }
    std::string start;
};

TEST_F(TreeWalkTest, UnreadableSubdirectoryIsWalkedAsEmpty) {
    Blocker w(tree.root);
    EXPECT_EQ(w.walk("*.c", 0), 1);
    EXPECT_EQ(w.log, (std::vector<std::string>{
                         "searching " + tree.root, "searching " + p("a"), "finished " + p("a"),
                         "searching " + p("dir with blanks"), "finished " + p("dir with blanks"),
                         "found " + p("top.c"), "finished " + tree.root}));
}

TEST_F(TreeWalkTest, NamesWithBlanksAndColons) {
    Recorder w;
    EXPECT_EQ(w.walk("dir with blanks/*:*", 1), 1);
    EXPECT_EQ(w.count("found "), 1);
    EXPECT_EQ(w.log[1], "found " + p("dir with blanks/x:y.c"));
}

TEST_F(TreeWalkTest, DeepTreesBeyondFixedBuffers) {
    std::string rel = "deep";
    // 30 names of 50 characters, each with a slash, add 1530 to the 4 of "deep": 1534 characters
    // below the root, while each single name stays short.
    for (int i = 0; i < 30; ++i)
        rel += "/" + std::string(50, static_cast<char>('a' + i % 26));
    tree.dir(rel);
    tree.file(rel + "/leaf.c");
    Recorder w;
    // The pattern's directory is only the start; leaf.c is looked for below it too and lies 30
    // levels down.
    EXPECT_EQ(w.walk("deep/leaf.c", 0), 1);
    ASSERT_EQ(w.count("found "), 1);
    for (const std::string& l : w.log)
        if (l.compare(0, 6, "found ") == 0) {
            EXPECT_EQ(l, "found " + p(rel + "/leaf.c"));
        }
    EXPECT_GT(p(rel).size(), 1500u);
}

} // namespace
