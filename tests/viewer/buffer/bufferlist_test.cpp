// BufferList: order, lookups, removal and loadFiles over a real directory.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>

#include "date.h"
#include "daytime.h"
#include "pty_terminal.h"
#include "testbuffer.h"
#include "viewer/buffer/bufferlist.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/buffer/fileinfo.h"

namespace {

// Index -1 gives the first buffer, like 0, but an empty list gives null for it as well. Past the
// end the answer is null, so a caller can walk the list until null.
TEST(BufferList, AtGivesTheBufferAtAnIndex) {
    BufferList list;
    for (int i : {-1, 0, 1})
        EXPECT_EQ(list.at(i), nullptr) << "empty list, index " << i;
    EXPECT_EQ(list.count(), 0);
    FileBuffer* a = list.append(listedBuffer("/d", "a"));
    FileBuffer* b = list.append(listedBuffer("/d", "b"));
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.at(-1), a);
    EXPECT_EQ(list.at(0), a);
    EXPECT_EQ(list.at(1), b);
    EXPECT_EQ(list.at(2), nullptr);
}

// Removes the last, the first and finally the only buffer, as each of these touches a different
// end of the list.
TEST(BufferList, RemoveUnlinksAnyNodeAndKeepsTheEndsRight) {
    BufferList list;
    FileBuffer* a = list.append(listedBuffer("/d", "a"));
    FileBuffer* b = list.append(listedBuffer("/d", "b"));
    FileBuffer* c = list.append(listedBuffer("/d", "c"));

    // Never appended: remove() answers 0 and leaves the list as it was.
    auto stranger = listedBuffer("/d", "x");
    EXPECT_EQ(list.remove(stranger.get()), 0);
    EXPECT_EQ(list.count(), 3);

    EXPECT_EQ(list.remove(c), 1); // the last: appending must still work
    // If the list still took c for its end, d would hang on a removed node and at(2) would not
    // find it.
    FileBuffer* d = list.append(listedBuffer("/d", "d"));
    EXPECT_EQ(list.at(2), d);
    EXPECT_EQ(list.remove(a), 1); // the first
    EXPECT_EQ(list.at(0), b);
    EXPECT_EQ(list.remove(b), 1);
    EXPECT_EQ(list.remove(d), 1);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.at(0), nullptr);
    FileBuffer* e = list.append(listedBuffer("/d", "e")); // the emptied list takes new buffers
    EXPECT_EQ(list.at(0), e);
    EXPECT_EQ(list.count(), 1);
}

TEST(BufferList, IndexOfComparesFullNamesExactly) {
    BufferList list;
    list.append(listedBuffer("/d", "a.txt"));
    list.append(listedBuffer("/d", "b.txt"));
    EXPECT_EQ(indexOf(list, CString("/d/b.txt")), 1);
    EXPECT_EQ(indexOf(list, CString("/d/a.txt")), 0);
    // Case counts: A.txt is not a.txt.
    EXPECT_EQ(indexOf(list, CString("/d/A.txt")), -1);
    EXPECT_EQ(indexOf(list, CString("/d/c.txt")), -1);
}

TEST(LoadFiles, TakesPlainFilesOnceAndSkipsDirectoriesAndDevices) {
    TempDir dir;
    dir.write("one.txt", "1\n");
    dir.write(".hidden.txt", "2\n"); // dot files are ordinary files
    // Makes sub.txt a directory whose name matches the pattern. Neither it nor the file inside may
    // be listed.
    dir.write("sub.txt/inside", "3\n");
    // A FIFO matches the pattern too, but opening one for reading can block until a writer comes.
    ASSERT_EQ(mkfifo(dir.file("pipe.txt").c_str(), 0600), 0);
    dir.write("other.dat", "4\n");

    BufferList list;
    loadFiles(CString(dir.file("*.txt").c_str()), list);
    // Four names match *.txt, but only the two plain files count.
    ASSERT_EQ(list.count(), 2);
    // Listed in name order, unloaded.
    EXPECT_EQ(std::string(list.at(0)->info->fullName), dir.file(".hidden.txt"));
    EXPECT_EQ(std::string(list.at(1)->info->fullName), dir.file("one.txt"));
    EXPECT_EQ(std::string(list.at(1)->info->name), "one.txt");
    EXPECT_EQ(std::string(list.at(1)->info->dirName), dir.path());
    EXPECT_EQ(list.at(1)->info->size, 2);
    EXPECT_EQ(list.at(1)->info->piped, 0);
    // Listing fills in only the file's description; its text is not read yet.
    EXPECT_EQ(list.at(1)->contents, nullptr);

    loadFiles(CString(dir.file("*.txt").c_str()), list);
    EXPECT_EQ(list.count(), 2) << "a second call adds nothing";
    // Calls that match no file, even in a missing directory, leave the list unchanged.
    loadFiles(CString(dir.file("nothing*").c_str()), list);
    loadFiles(CString(""), list); // no name at all: not the whole directory
    loadFiles(CString(dir.file("missing/x.txt").c_str()), list);
    EXPECT_EQ(list.count(), 2);
    // A name without wildcards adds that one file, behind those already listed.
    loadFiles(CString(dir.file("other.dat").c_str()), list);
    EXPECT_EQ(list.count(), 3);
    loadFiles(CString(dir.file("one.txt").c_str()), list);
    loadFiles(CString(dir.file("other.dat").c_str()), list);
    // Matches all three listed files as well as the directory and the FIFO, so the count would
    // rise if either check failed.
    loadFiles(CString(dir.file("*").c_str()), list);
    EXPECT_EQ(list.count(), 3) << "a file named again, alone or by a pattern, is not added";
}

} // namespace
