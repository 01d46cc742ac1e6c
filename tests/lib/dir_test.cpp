/*
 * Checks directory listings, the entries they hold and the array classes beneath them. A Directory
 * settles its path when built, and each fill() adds the entries matching a pattern; a Dirent
 * carries the name, size, mode bits and packed date and time of one entry. The DirTest cases run
 * on a fresh temporary tree with real links, a fifo and read-only files, and use injected failures
 * for errors that are hard to provoke. Those failures, PATHSEP, TZ and the working directory
 * belong to the whole process. The array tests need no tree and build entries by hand.
 */
#include "dir.h"

#include "path.h"
#include "seams/failinjection.h"
#include "temptree.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

std::string str(const CString& s) {
    return static_cast<const char*>(s);
}

// Keeps the order of the listing, so comparing the result checks sorting as well as content.
std::vector<std::string> names(const Directory& d) {
    std::vector<std::string> out;
    for (int i = 0; i < d.size(); ++i)
        out.push_back(str(d[i].name()));
    return out;
}

// The pointer leads into d and must not outlive it. It is null when no entry has exactly this
// name, case included.
const Dirent* entry(const Directory& d, const std::string& name) {
    for (int i = 0; i < d.size(); ++i)
        if (str(d[i].name()) == name)
            return &d[i];
    return nullptr;
}

// One tree with every kind of entry the listing must tell apart.
class DirTest : public ::testing::Test {
protected:
    // The expected counts and name lists depend on this tree: it puts 12 entries at the top level,
    // while deeper and inner.c lie one level down. PATHSEP is removed so that paths use '/',
    // whatever the environment holds.
    void SetUp() override {
        setenv("TZ", "UTC0", 1);
        tzset();
        unsetenv("PATHSEP");
        tree.file("a.txt", "12345");
        tree.file("B.TXT");
        tree.file("c.c", "x");
        tree.file(".hidden");
        tree.file("name with blanks");
        tree.file("colon:name");
        tree.file("back\\slash");
        tree.file("ro.txt");
        chmod(tree.path("ro.txt").c_str(), 0444);
        tree.fifo("fifo");
        tree.link("nowhere", "broken");
        tree.dir("sub/deeper");
        tree.file("sub/inner.c");
        tree.link("sub", "linkdir");
    }
    // Runs before the member tree is destroyed, so that whatever its destructor calls meets no
    // injected failure.
    void TearDown() override { sysClearFailures(); }
    TempTree tree;
};

TEST_F(DirTest, ListsEveryEntryDotsFirstThenByteOrder) {
    Directory d(tree.root.c_str());
    EXPECT_EQ(str(d.queryPath()), tree.root);
    // The 12 entries made at the top of the tree plus "." and "..". An entry added to SetUp
    // changes this number and the list below.
    EXPECT_EQ(d.fill("*"), 14);
    std::vector<std::string> expected;
    // "." ".." then strcmp order: '.' < 'B' < 'a' ...
    expected = {".",      "..",  ".hidden",    "B.TXT", "a.txt",   "back\\slash",
                "broken", "c.c", "colon:name", "fifo",  "linkdir", "name with blanks",
                "ro.txt", "sub"};
    EXPECT_EQ(names(d), expected);
}

TEST_F(DirTest, AttributesFollowTheKindOfEntry) {
    Directory d(tree.root.c_str());
    d.fill("*");
    // Mode bits: 0x20 for a regular file, 0x10 for a directory, 0x04 for what is neither, with
    // 0x01 added when it is read-only, so ro.txt has 0x21. A link takes the kind of its target and
    // is flagged besides; one that leads nowhere counts as 0x04.
    struct Case {
        const char* name;
        unsigned long mode;
        int link;
    } cases[] = {
        {"a.txt", 0x20, 0}, {".hidden", 0x20, 0}, {"ro.txt", 0x21, 0},  {"sub", 0x10, 0},
        {"fifo", 0x04, 0},  {"broken", 0x04, 1},  {"linkdir", 0x10, 1}, {".", 0x10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Dirent* e = entry(d, c.name);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->mode(), c.mode);
        EXPECT_EQ(e->isSymbolicLink(), c.link);
        EXPECT_EQ(e->isDirectory(), (c.mode & 0x10) ? 1 : 0);
        EXPECT_EQ(e->isReadOnly(), (c.mode & 0x01) ? 1 : 0);
    }
    EXPECT_EQ(entry(d, "a.txt")->size(), 5u);
}

TEST_F(DirTest, SizesBeyondFourGigabytes) {
    // Extends the file without writing data. The LL matters, as 5 << 30 does not fit an int; the
    // size itself needs more than 32 bits all the way to size().
    ASSERT_EQ(truncate(tree.path("a.txt").c_str(), 5LL << 30), 0); // sparse
    Directory d(tree.root.c_str());
    d.fill("a.txt");
    ASSERT_EQ(d.size(), 1);
    EXPECT_EQ(d[0].size(), 5ULL << 30);
}

TEST_F(DirTest, PatternsIgnoreCaseAndStopAtTheSeparatorOnly) {
    // The backslash is an ordinary character in patterns, so "*\\*" finds the name that contains
    // one. The dots take part like other names, and an unclosed "[" matches nothing rather than
    // failing.
    struct Case {
        const char* pattern;
        std::vector<std::string> found;
    } cases[] = {
        {"*.TXT", {"B.TXT", "a.txt", "ro.txt"}},
        {"*:*", {"colon:name"}},
        {"*\\*", {"back\\slash"}},
        {"* *", {"name with blanks"}},
        {".*", {".", "..", ".hidden"}},
        {"*.none", {}},
        {"[", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        Directory d(tree.root.c_str());
        EXPECT_EQ(d.fill(c.pattern), static_cast<int>(c.found.size()));
        EXPECT_EQ(names(d), c.found);
    }
}

// A plain name is the entry of exactly that name when there is one (the
// shell hands over its own expansion name by name); only a name that no
// entry has exactly is matched without case against the listing.
TEST_F(DirTest, PlainNamesPreferTheExactEntry) {
    // These names differ from those in SetUp by case alone, so the test needs a file system that
    // tells case apart.
    tree.file("A.txt");
    tree.file("file[1].txt");
    tree.file("file1.txt");
    struct Case {
        const char* pattern;
        std::vector<std::string> found;
    } cases[] = {
        {"a.txt", {"a.txt"}},
        {"A.txt", {"A.txt"}},
        {"A.TXT", {"A.txt", "a.txt"}},
        {"b.txt", {"B.TXT"}},
        {"name with blanks", {"name with blanks"}},
        {"back\\slash", {"back\\slash"}},
        {"missing", {}},
        // A name with brackets is the file of that name when it exists,
        // otherwise a pattern.
        {"file[1].txt", {"file[1].txt"}},
        {"file[12].txt", {"file1.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        Directory d(tree.root.c_str());
        EXPECT_EQ(d.fill(c.pattern), static_cast<int>(c.found.size()));
        EXPECT_EQ(names(d), c.found);
    }
    // The entry found by its name says what the listing would say of it.
    Directory listed(tree.root.c_str()), named(tree.root.c_str());
    listed.fill("*");
    for (const char* name : {"sub", "broken", "linkdir", "fifo", "ro.txt", "a.txt"}) {
        SCOPED_TRACE(name);
        // Fills add up, so this listing grows with each round; the lookup by name picks out the
        // entry just added.
        named.fill(name);
        const Dirent* byName = entry(named, name);
        const Dirent* inListing = entry(listed, name);
        ASSERT_TRUE(byName && inListing);
        EXPECT_EQ(byName->mode(), inListing->mode());
        EXPECT_EQ(byName->size(), inListing->size());
        EXPECT_EQ(byName->isSymbolicLink(), inListing->isSymbolicLink());
        EXPECT_EQ(str(byName->fullName()), str(inListing->fullName()));
    }
}

// Each fill is sorted by itself and placed after what is there: "c.c" stays in front of "B.TXT",
// which would come first if the whole listing were sorted again. The return value is the total, 1
// + 3 = 4.
TEST_F(DirTest, SecondFillAppends) {
    Directory d(tree.root.c_str());
    EXPECT_EQ(d.fill("*.c"), 1);
    EXPECT_EQ(d.fill("*.txt"), 4); // the number now held
    EXPECT_EQ(names(d), (std::vector<std::string>{"c.c", "B.TXT", "a.txt", "ro.txt"}));
}

// Both a null path and one that names a file fall back to the working directory, here the
// subdirectory just entered.
TEST_F(DirTest, DirectoryDefaultsToTheWorkingDirectory) {
    ASSERT_EQ(changeDir("sub"), 1);
    Directory current(nullptr);
    EXPECT_EQ(str(current.queryPath()), tree.path("sub"));
    Directory notADir(tree.path("a.txt").c_str());
    EXPECT_EQ(str(notADir.queryPath()), tree.path("sub"));
    current.fill("*");
    EXPECT_EQ(names(current), (std::vector<std::string>{".", "..", "deeper", "inner.c"}));
}

// The relative "sub" is made absolute when the object is built. Moving to "/" before the fill must
// change neither what is found nor the full names.
TEST_F(DirTest, ListingDoesNotFollowTheWorkingDirectory) {
    Directory d("sub");
    ASSERT_EQ(changeDir("/"), 1);
    d.fill("*.c");
    ASSERT_EQ(d.size(), 1);
    EXPECT_EQ(str(d[0].fullName()), tree.path("sub/inner.c"));
    EXPECT_EQ(str(d[0].dirName()), tree.path("sub"));
}

TEST_F(DirTest, UnreadableOrVanishedDirectoryGivesAnEmptyListing) {
    Directory d(tree.root.c_str());
    EXPECT_EQ(d.fill("*.c"), 1);
    sysInjectFailure(SysCall::openDir, EACCES);
    EXPECT_EQ(d.fill("*"), 1); // nothing added, nothing lost
    // Readable but not searchable (mode r--): the names can be read but no
    // entry examined, "." and ".." included; the listing is empty, not
    // made-up dots.
    Directory r(tree.path("sub").c_str());
    // 1000 is far more than this small directory needs, so each stat call of the fill fails. The
    // directory object is built first, since its constructor has to succeed, and the failures are
    // cleared before the next step.
    sysInjectFailure(SysCall::stat, EACCES, 1000);
    EXPECT_EQ(r.fill("*"), 0);
    sysClearFailures();

    tree.dir("gone");
    Directory g(tree.path("gone").c_str());
    // The directory is there when the object is built and gone when it is read.
    ASSERT_EQ(rmdir(tree.path("gone").c_str()), 0);
    EXPECT_EQ(g.fill("*"), 0);
}

TEST_F(DirTest, DirectoriesWithoutPermissionListEmpty) {
    // Permission bits don't stop root, so the listings would not be empty.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every directory";
    struct Case {
        const char* name;
        mode_t mode;
    } cases[] = {{"closed", 0}, {"names-only", 0444}, {"search-only", 0111}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree.dir(c.name);
        // The file has to be made before the mode is changed, because afterwards the directory
        // refuses new entries.
        tree.file(std::string(c.name) + "/x");
        ASSERT_EQ(chmod(tree.path(c.name).c_str(), c.mode), 0);
        Directory d(tree.path(c.name).c_str());
        // The path is still accepted as a directory: being unreadable does not cause the fall back
        // to the working directory.
        EXPECT_EQ(str(d.queryPath()), tree.path(c.name));
        EXPECT_EQ(d.fill("*"), 0);
    }
}

TEST_F(DirTest, ListingWithAnotherSeparator) {
    setenv("PATHSEP", "\\", 1);
    std::string native = tree.path("sub");
    // The path is rewritten with the separator now in force. It must come back in that form from
    // queryPath() and in the full names, yet still open the real directory.
    for (char& c : native)
        if (c == '/')
            c = '\\';
    Directory d(native.c_str());
    EXPECT_EQ(str(d.queryPath()), native);
    EXPECT_EQ(d.fill("*.c"), 1);
    EXPECT_EQ(str(d[0].fullName()), native + "\\inner.c");
    unsetenv("PATHSEP");
}

// With the working directory removed its path can't be found. An absolute path doesn't need it,
// while a null one is left with an empty path and lists nothing.
TEST_F(DirTest, AbsoluteDirectoryListsWithoutAWorkingDirectory) {
    tree.dir("cwd");
    ASSERT_EQ(changeDir("cwd"), 1);
    ASSERT_EQ(rmdir(tree.path("cwd").c_str()), 0);
    Directory d(tree.path("sub").c_str());
    EXPECT_EQ(d.fill("*.c"), 1);
    Directory none(nullptr);
    EXPECT_EQ(str(none.queryPath()), "");
    EXPECT_EQ(none.fill("*"), 0);
}

TEST_F(DirTest, EntriesThatCannotBeStatedAreLeftOut) {
    // Which entries the first k failing calls hit depends on the file
    // system's listing order. Whatever they hit is left out, each call at
    // most one entry, and "." and ".." stay in the listing exactly once.
    Directory all(tree.root.c_str());
    const int listed = all.fill("*");
    const int real = listed - 2;
    int previous = real;
    for (int k = 1; k <= listed; ++k) {
        SCOPED_TRACE("failing calls: " + std::to_string(k));
        Directory d(tree.root.c_str());
        // The failures are set up after the constructor has run, so that they strike the calls
        // made by fill() and not those that check the path.
        sysInjectFailure(SysCall::stat, EIO, k);
        int size = d.fill("*");
        sysClearFailures();
        // A set drops repeated names, so a size smaller than the listing's means that something
        // was listed twice.
        std::set<std::string> names;
        for (int i = 0; i < size; ++i)
            names.insert(str(d[i].name()));
        EXPECT_EQ(static_cast<int>(names.size()), size) << "an entry is listed twice";
        int dots = static_cast<int>(names.count(".") + names.count(".."));
        // In the last round there are as many failing calls as entries, and "." and ".." may be
        // gone too; they are only required before that.
        if (k < listed) {
            EXPECT_EQ(dots, 2);
        }
        int left = size - dots;
        // One more failing call may remove one more real entry or none, and can never bring one
        // back.
        EXPECT_GE(previous - left, 0);
        EXPECT_LE(previous - left, 1);
        EXPECT_GE(left, real - k);
        previous = left;
    }
    // After the last round no real entry is left, which shows that the failures reached all 12 of
    // them.
    EXPECT_EQ(previous, 0);
}

TEST_F(DirTest, RootEntriesJoinWithOneSeparator) {
    Directory root("/");
    root.fill("*");
    ASSERT_GE(root.size(), 3);
    EXPECT_EQ(str(root[0].name()), ".");
    EXPECT_EQ(str(root[1].name()), "..");
    // The root already ends in a separator, so the join must not add another: "/name", not
    // "//name".
    EXPECT_EQ(str(root[2].fullName()), "/" + str(root[2].name()));
}

TEST_F(DirTest, DateAndTimeWordsGiveDateAndTime) {
    // The date word holds day, month and years since 1980, so 15 is 1995 and 78 is 2058. The time
    // word holds units of two seconds, then minutes and hours: 29, 59, 23 is 23:59:58, or 86398
    // seconds.
    Dirent e(nullptr, "x", _FDATE{1, 1, 15}, _FTIME{0, 0, 12}, 0, 0);
    EXPECT_EQ(e.date(), Date(1, 1, 1995));
    // Only the first five characters are compared, because noon begins with "12:00" in both clock
    // styles.
    EXPECT_EQ(str(e.time().longCString()).substr(0, 5), "12:00");
    EXPECT_EQ(static_cast<long>(e.time()), 12 * 3600L);
    // Asking twice must give the same object: the date and time are made once and kept in the
    // entry.
    EXPECT_EQ(&e.date(), &e.date());
    EXPECT_EQ(&e.time(), &e.time());
    Dirent f(nullptr, "y", _FDATE{31, 12, 78}, _FTIME{29, 59, 23}, 0, 0);
    EXPECT_EQ(f.date(), Date(31, 12, 2058));
    EXPECT_EQ(static_cast<long>(f.time()), 86398L);
}

TEST_F(DirTest, ClockValuesOutsideTheRangeBecomeTheNearestDate) {
    struct Case {
        long clock;
        short day, month, year;
        int hour, minute, second;
    } cases[] = {
        {0, 1, 1, 1980, 0, 0, 0},                    // 1970: before the words' range
        {315532799, 1, 1, 1980, 0, 0, 0},            // 31 Dec 1979 23:59:59
        {315532800, 1, 1, 1980, 0, 0, 0},            // 1 Jan 1980
        {788918400 + 45296, 1, 1, 1995, 12, 34, 56}, // 1 Jan 1995 12:34:56
        {2871763199, 31, 12, 2060, 23, 59, 58},      // beyond 2058
        {-100000, 1, 1, 1980, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        _FDATE d;
        _FTIME t;
        fileDateTime(c.clock, d, t);
        Dirent e(nullptr, "x", d, t, 0, 0);
        // Date ends with 2058, so a later year is brought back to that one with day, month and
        // time of day kept.
        short year = c.year > 2058 ? 2058 : c.year;
        EXPECT_EQ(e.date(), Date(c.day, c.month, year));
        EXPECT_EQ(static_cast<long>(e.time()), c.hour * 3600L + c.minute * 60 + c.second);
    }
    _FDATE d;
    _FTIME t;
    sysInjectFailure(SysCall::localTime, EOVERFLOW);
    fileDateTime(788918400, d, t);
    // Year 0 in the word stands for 1980, the start of its range.
    EXPECT_EQ(d.year, 0);
}

TEST_F(DirTest, ListedDatesAreTheModificationTimes) {
    // The first element is the access time, the second the modification time. 7322 seconds are
    // 02:02:02, an even number that the two-second units can hold without loss.
    struct timespec times[2] = {{788918400 + 7322, 0}, {788918400 + 7322, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, tree.path("c.c").c_str(), times, 0), 0);
    Directory d(tree.root.c_str());
    d.fill("c.c");
    ASSERT_EQ(d.size(), 1);
    EXPECT_EQ(d[0].date(), Date(1, 1, 1995));
    EXPECT_EQ(static_cast<long>(d[0].time()), 7322L);
}

TEST_F(DirTest, ModeBitsAnswerTheirQuestions) {
    struct Case {
        unsigned long mode;
        int dir, readOnly;
    } cases[] = {{0x10, 1, 0}, {0x11, 1, 1}, {0x01, 0, 1}, {0x20, 0, 0}, {0x04, 0, 0}};
    // The two questions look at separate bits, so 0x11 answers yes to both, and the other bits
    // play no part.
    for (const Case& c : cases) {
        Dirent e(nullptr, "x", _FDATE{}, _FTIME{}, 0, c.mode);
        EXPECT_EQ(e.isDirectory(), c.dir) << c.mode;
        EXPECT_EQ(e.isReadOnly(), c.readOnly) << c.mode;
    }
}

TEST_F(DirTest, NamesCompareWithoutCase) {
    Dirent a(nullptr, "abc", {}, {}, 0, 0), b(nullptr, "ABD", {}, {}, 0, 0),
        c(nullptr, "ABC", {}, {}, 0, 0);
    EXPECT_EQ(a < b, 1);
    EXPECT_EQ(b > a, 1);
    EXPECT_EQ(a == c, 1);
    EXPECT_EQ(a < c, 0);
    // Case folding is ASCII only: a byte above 127 is compared as it is.
    Dirent hi(nullptr, "\xc4", {}, {}, 0, 0), lo(nullptr, "\xe4", {}, {}, 0, 0);
    EXPECT_EQ(hi == lo, 0);
}

// Returns 1 when a is the smaller, which places it after b. The sizes are compared and not
// subtracted, as the difference of two unsigned 64-bit values can't be returned as an int.
int bySizeDescending(const Dirent* a, const Dirent* b) {
    return a->size() < b->size() ? 1 : a->size() > b->size() ? -1 : 0;
}

TEST_F(DirTest, SortOrdersByNameOrByTheGivenFunction) {
    tree.dir("s");
    tree.file("s/c", "1");
    tree.file("s/B", "333");
    tree.file("s/a", "22");
    Directory d(tree.path("s").c_str());
    // One character other than a dot: this keeps out "." and also "..", which is too long.
    d.fill("[^.]");
    ASSERT_EQ(names(d), (std::vector<std::string>{"B", "a", "c"}));
    // A null function means by name without case, so 'a' moves before 'B'; fill() had left them in
    // byte order.
    d.sort(nullptr);
    EXPECT_EQ(names(d), (std::vector<std::string>{"a", "B", "c"}));
    d.sort(bySizeDescending);
    EXPECT_EQ(names(d), (std::vector<std::string>{"B", "a", "c"}));

    Directory empty(tree.path("s").c_str());
    // Sorting an empty listing must do nothing, and so must sorting the single entry added further
    // down.
    empty.sort(nullptr);
    EXPECT_EQ(empty.size(), 0);
    empty.fill("c");
    empty.sort(bySizeDescending);
    EXPECT_EQ(names(empty), (std::vector<std::string>{"c"}));
}

TEST(SortableArray, QuickSortAgreesWithTheStandardSort) {
    // A fixed seed gives the same values on each run with the same library, so a failure can be
    // repeated.
    std::srand(7);
    struct Case {
        const char* what;
        std::vector<int> values;
    };
    // Already ordered input and many equal keys are the classic hard cases for a quick sort, hence
    // the rows beside the random one.
    std::vector<int> random(2000), ascending(2000), equal(2000, 5), fewKeys(2000);
    for (int i = 0; i < 2000; ++i) {
        random[i] = std::rand() % 100000;
        ascending[i] = i;
        fewKeys[i] = std::rand() % 3;
    }
    std::vector<int> descending(ascending.rbegin(), ascending.rend());
    Case cases[] = {{"random", random},
                    {"ascending", ascending},
                    {"descending", descending},
                    {"equal", equal},
                    {"few keys", fewKeys},
                    {"two", {2, 1}},
                    {"one", {1}},
                    {"none", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SortableArray<Dirent> a(0, 1, 16);
        for (int v : c.values)
            a[a.Size()] = Dirent(nullptr, "x", {}, {}, static_cast<std::uint64_t>(v), 0);
        a.sort(bySizeDescending);
        std::vector<int> expected = c.values;
        // Sorting through reverse iterators gives descending order, to match bySizeDescending.
        std::sort(expected.rbegin(), expected.rend());
        ASSERT_EQ(a.Size(), static_cast<int>(expected.size()));
        for (int i = 0; i < a.Size(); ++i)
            ASSERT_EQ(a[i].size(), static_cast<std::uint64_t>(expected[i])) << i;
    }
}

// Claims that each entry comes before any other, itself included. A scan that relies on the
// comparison alone to stop would run past the end of the array.
int inconsistent(const Dirent*, const Dirent*) {
    return -1;
}

TEST(SortableArray, InconsistentComparisonStaysInsideTheArray) {
    SortableArray<Dirent> a(0, 1, 4);
    for (int i = 0; i < 50; ++i)
        a[a.Size()] = Dirent(nullptr, "x", {}, {}, static_cast<std::uint64_t>(i), 0);
    a.sort(inconsistent);
    std::vector<std::uint64_t> seen;
    for (int i = 0; i < a.Size(); ++i)
        seen.push_back(a[i].size());
    std::sort(seen.begin(), seen.end());
    // The order after such a sort means nothing, so only the content is checked: each of the 50
    // values must be there exactly once.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(seen[i], static_cast<std::uint64_t>(i));
}

TEST(Array, GrowsOnlyWhileDynamic) {
    Array<Dirent> a(3, 0, 4);
    EXPECT_EQ(a.Size(), 3);
    EXPECT_EQ(str(a[2].name()), "");
    a[3] = Dirent(nullptr, "lost", {}, {}, 0, 0); // not dynamic: a spare, nothing grows
    EXPECT_EQ(a.Size(), 3);
    // A negative index is caught in the same way; what is written there is not kept.
    a[-1] = Dirent(nullptr, "lost", {}, {}, 0, 0);
    a.SetDynamic(1);
    // Starts at index 3, the present size, and grows by one element a round. The index must never
    // skip ahead, as 25 does below.
    for (int i = 3; i < 20; ++i)
        a[i] = Dirent(nullptr, CString(std::to_string(i).c_str()), {}, {}, 0, 0);
    EXPECT_EQ(a.Size(), 20);
    EXPECT_EQ(str(a[19].name()), "19");
    a[25] = Dirent(nullptr, "gap", {}, {}, 0, 0); // past the end even while dynamic
    EXPECT_EQ(a.Size(), 20);
    a.Erase();
    EXPECT_EQ(a.Size(), 0);
    // Erase() empties the array but leaves it dynamic, so index 0 can grow it again.
    a[0] = Dirent(nullptr, "again", {}, {}, 0, 0);
    EXPECT_EQ(a.Size(), 1);
}

TEST(Array, ReferencesSurviveGrowth) {
    Array<Dirent> a(0, 1, 2);
    Dirent& first = a[0];
    first = Dirent(nullptr, "first", {}, {}, 0, 0);
    for (int i = 1; i < 100; ++i)
        a[i];
    EXPECT_EQ(&first, &a[0]);
    EXPECT_EQ(str(a[0].name()), "first");
}

TEST(Array, AssignmentCopiesEntriesWithoutTheirCaches) {
    Array<Dirent> a(0, 1, 8), b(1, 0, 8);
    a[0] = Dirent(nullptr, "one", _FDATE{2, 3, 20}, _FTIME{}, 7, 0x20);
    a[1] = Dirent(nullptr, "two", _FDATE{}, _FTIME{}, 8, 0x10);
    // Calling date() before the assignment makes the entry create its kept Date. The copy must
    // make one of its own; copying the pointer would leave both entries sharing it.
    const Date& cached = a[0].date();
    // The target starts with one element and is not dynamic, yet takes the size of the source.
    b = a;
    ASSERT_EQ(b.Size(), 2);
    EXPECT_EQ(str(b[0].name()), "one");
    EXPECT_EQ(b[0].size(), 7u);
    EXPECT_EQ(b[1].mode(), 0x10u);
    EXPECT_NE(&b[0].date(), &cached);
    EXPECT_EQ(b[0].date(), Date(2, 3, 2000));
    // Assigning an array to itself must not clear the elements before they are read.
    b = b;
    EXPECT_EQ(b.Size(), 2);
    EXPECT_EQ(b[1].size(), 8u);
}

} // namespace
