/*
 * Sorts a listing built in memory by name, extension, date and size in both directions, then
 * checks the case-blind comparison directly. Each sort takes its comparator as an argument but its
 * direction from the global sortAscending, which sorted() sets beforehand. The fixture resets the
 * sorting globals after each test, since they outlive it.
 */
#include "filemanager/sorting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dir.h"
#include "filemanager/filelist.h"

namespace {

// A listing built by hand: entries with chosen names, sizes and times.
class Listing : public Directory {
public:
    Listing() : Directory("/") {}
    // Month and year are fixed, so entries differ in time only by day and hour.
    void add(const std::string& name, unsigned long mode, std::uint64_t size = 0, int day = 1,
             int hour = 0) {
        _FDATE d{static_cast<unsigned short>(day), 1, 44};
        _FTIME t{0, 0, static_cast<unsigned short>(hour)};
        // The new entry is written one past the last, which relies on the array growing on
        // assignment; growth is switched off again straight after.
        entries.SetDynamic(1);
        entries[entries.Size()] = Dirent(this, name.c_str(), d, t, size, mode);
        entries.SetDynamic(0);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (int i = 0; i < size(); ++i)
            out.push_back(static_cast<const char*>((*this)[i].name()));
        return out;
    }
};

constexpr unsigned long dirMode = 0x10, fileMode = 0x20;

class Sorting : public ::testing::Test {
protected:
    // The marker byte is a separate literal because a hex escape takes in every hex digit that
    // follows, and the b of beta or the A of Alpha would become part of it. The files c and a.c
    // share size 20 and day 2, so only the name or the hour can separate them.
    void SetUp() override {
        // Directories in no order, and files that differ by each key.
        l.add("\x19"
              "beta",
              dirMode);
        l.add("b.c", fileMode, 30, 3);
        l.add("\x18..", dirMode);
        l.add("a.h", fileMode, 10, 1);
        l.add("c", fileMode, 20, 2, 9);
        l.add("\x19"
              "Alpha",
              dirMode);
        l.add("a.c", fileMode, 20, 2, 10);
    }
    void TearDown() override {
        sortComparator = compareByName;
        sortAscending = 1;
    }
    std::vector<std::string> sorted(EntryComparison by, int ascending) {
        sortAscending = ascending;
        l.sort(by);
        return l.names();
    }
    Listing l;
};

TEST_F(Sorting, EveryOrderInBothDirectionsKeepsDirectoriesFirst) {
    // One expected order serves both directions: descending reverses the files but leaves the
    // directories as they are.
    const std::vector<std::string> dirs = {"\x18..",
                                           "\x19"
                                           "Alpha",
                                           "\x19"
                                           "beta"};
    struct Case {
        const char* what;
        EntryComparison by;
        int ascending;
        std::vector<std::string> files;
    };
    // By size, a.h has 10, a.c and c have 20, and b.c has 30; the tie falls to the name, giving
    // a.c before c. Descending is the exact reverse, tie included.
    const Case cases[] = {
        {"name", compareByName, 1, {"a.c", "a.h", "b.c", "c"}},
        {"name descending", compareByName, 0, {"c", "b.c", "a.h", "a.c"}},
        {"extension: none first, then by the name", compareByExt, 1, {"c", "a.c", "b.c", "a.h"}},
        {"extension descending", compareByExt, 0, {"a.h", "b.c", "a.c", "c"}},
        {"date, then time", compareByDate, 1, {"a.h", "c", "a.c", "b.c"}},
        {"date descending", compareByDate, 0, {"b.c", "a.c", "c", "a.h"}},
        {"size, equal sizes by name", compareBySize, 1, {"a.h", "a.c", "c", "b.c"}},
        {"size descending, ties reversed too", compareBySize, 0, {"b.c", "c", "a.c", "a.h"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> want = dirs;
        want.insert(want.end(), c.files.begin(), c.files.end());
        EXPECT_EQ(sorted(c.by, c.ascending), want);
    }
}

TEST(CompareIgnoringCase, FoldsAsciiAndPutsHighBytesFirst) {
    auto cmp = [](const char* a, const char* b) {
        return compareIgnoringCase(a, static_cast<int>(std::strlen(a)), b,
                                   static_cast<int>(std::strlen(b)));
    };
    EXPECT_EQ(cmp("ABC", "abc"), 0);
    EXPECT_LT(cmp("ab", "abc"), 0);
    EXPECT_GT(cmp("b", "A"), 0);
    // Byte 0xC3 counts as -61, below the 65 of a folded 'a', so accented UTF-8 names come before
    // ASCII ones.
    EXPECT_LT(cmp("\xC3\xA9t\xC3\xA9", "alpha"), 0); // bytes 128..255 are negative
    EXPECT_LT(cmp("Z", "_"), 0);                     // 'z' is 'Z' (0x5A) before '_' (0x5F)
}

} // namespace
