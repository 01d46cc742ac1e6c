/*
 * Compares two entries for the sort of the listing. The four public comparisons differ only in the
 * key function they hand to ordered, which settles directories itself and applies key and
 * direction to files alone. The extension key breaks ties by the rest of the name, date and size
 * by the whole name, and all text goes through compareIgnoringCase.
 */
#include "filemanager/sorting.h"

#include <cstring>

#include "dir.h"
#include "filemanager/filelist.h"

EntryComparison sortComparator = compareByName;
int sortAscending = 1;

namespace {

// Folding to upper case puts "_" (95) after the letters, as "a" counts as 65. The signed type
// makes byte 0xE9 count as -23 whatever the platform's char is.
signed char folded(char c) {
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 32);
    return static_cast<signed char>(c);
}

int compareNames(const Dirent* a, const Dirent* b) {
    const CString& x = a->name();
    const CString& y = b->name();
    return compareIgnoringCase(x, x.length(), y, y.length());
}

// The position of the extension's "." in a name, or -1.
int lastDot(const CString& name) {
    const char* dot = std::strrchr(name, '.');
    return dot ? static_cast<int>(dot - static_cast<const char*>(name)) : -1;
}

int byExtension(const Dirent* a, const Dirent* b) {
    const CString& x = a->name();
    const CString& y = b->name();
    // For "archive.tar.gz" the dot is at 11: the extension is "gz", and a tie is settled on the
    // first 11 characters, "archive.tar".
    int dx = lastDot(x), dy = lastDot(y);
    const char* ex = dx < 0 ? "" : static_cast<const char*>(x) + dx + 1;
    const char* ey = dy < 0 ? "" : static_cast<const char*>(y) + dy + 1;
    int order = compareIgnoringCase(ex, static_cast<int>(std::strlen(ex)), ey,
                                    static_cast<int>(std::strlen(ey)));
    if (order != 0)
        return order;
    return compareIgnoringCase(x, dx < 0 ? x.length() : dx, y, dy < 0 ? y.length() : dy);
}

int byDate(const Dirent* a, const Dirent* b) {
    // The date and time words order the same as the Date and Time they
    // stand for, without making either.
    auto stamp = [](const Dirent* e) {
        _FDATE d = e->dateWord();
        _FTIME t = e->timeWord();
        // Each factor leaves room for the fields below it, so one comparison decides. Year 20,
        // month 3, day 5 gives (20 * 16 + 3) * 32 + 5 = 10341, and the time fills the 65536 steps
        // beneath.
        return ((d.year * 16L + d.month) * 32L + d.day) * 65536L +
               (t.hours * 64L + t.minutes) * 32L + t.twosecs;
    };
    long x = stamp(a), y = stamp(b);
    if (x != y)
        return x < y ? -1 : 1;
    return compareNames(a, b);
}

int bySize(const Dirent* a, const Dirent* b) {
    // Compared rather than subtracted, because a difference of sizes need not fit in an int.
    if (a->size() != b->size())
        return a->size() < b->size() ? -1 : 1;
    return compareNames(a, b);
}

// Directories first and always ascending; files by the key, in the
// chosen direction.
int ordered(const Dirent* a, const Dirent* b, int (*fileKey)(const Dirent*, const Dirent*)) {
    bool da = isDirectoryEntry(*a), db = isDirectoryEntry(*b);
    if (da != db)
        return da ? -1 : 1;
    if (da)
        return compareNames(a, b);
    // The keys return -1, 0 or 1, so negating the result cannot overflow.
    int order = fileKey(a, b);
    return sortAscending ? order : -order;
}

} // namespace

int compareIgnoringCase(const char* a, int aLength, const char* b, int bLength) {
    int n = aLength < bLength ? aLength : bLength;
    for (int i = 0; i < n; ++i) {
        signed char x = folded(a[i]), y = folded(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When the common part is equal the shorter text goes first: "read" before "readme".
    return aLength == bLength ? 0 : (aLength < bLength ? -1 : 1);
}

int compareByName(const Dirent* a, const Dirent* b) {
    return ordered(a, b, compareNames);
}

int compareByExt(const Dirent* a, const Dirent* b) {
    return ordered(a, b, byExtension);
}

int compareByDate(const Dirent* a, const Dirent* b) {
    return ordered(a, b, byDate);
}

int compareBySize(const Dirent* a, const Dirent* b) {
    return ordered(a, b, bySize);
}
