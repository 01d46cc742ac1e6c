// The file manager's sort orders.
//
// Every order puts directories first, the parent entry at the top and the
// subdirectories in ascending order of their stored names ignoring case,
// whatever the direction; files follow in the order of the chosen key,
// reversed as a whole (tie-break included) when sortAscending is 0.
// Ignoring case means comparing byte by byte after ASCII upper-casing, the
// bytes taken as signed 8-bit values, so names with bytes 128..255 come
// before ASCII names. The comparisons never change the entries.
//
// The state is module-wide and lasts the whole run: name order, ascending at
// start, changed only by the "Sort by" prompt (FileManager::sortPrompt).
#pragma once

class Dirent;

using EntryComparison = int (*)(const Dirent*, const Dirent*);

int compareByName(const Dirent* a, const Dirent* b);
// The extension is the text after the last "." (empty without one); ties go
// by the name before it.
int compareByExt(const Dirent* a, const Dirent* b);
// Date, then time (earlier first); ties by name.
int compareByDate(const Dirent* a, const Dirent* b);
// Size (smaller first); ties by name.
int compareBySize(const Dirent* a, const Dirent* b);

extern EntryComparison sortComparator;
extern int sortAscending;

// Names compared ignoring case as described above: negative, 0, positive.
// `aLength` and `bLength` bound the texts (they need not end in NUL there).
int compareIgnoringCase(const char* a, int aLength, const char* b, int bLength);
