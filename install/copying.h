// The copy step: the copy list, the folder trees, one file at a time with
// its report line in the Copying box, and Esc between two files.
#pragma once

#include <string>

// One row of the copy list: the file, its folder below sourceRoot, whether
// it goes to dllDir (else installDir), and for which build (-1 both, 0 the
// one with the library built in, 1 the one using the shared library).
struct CopyItem {
    const char* file;
    const char* folder;
    bool toDllDir;
    int build;
};

// The copy list in the order of copying, ended by a row with a null file.
extern const CopyItem copyList[];

// Makes every level of path that is missing, from the first. Returns 1 when
// path is then a directory, 0 when it is not (a level could not be made, or
// something that is not a directory has its name).
int makeTree(const std::string& path);

// Copies sourceRoot/folder/file to target/file, making target first, and
// writes its report line into the text window ("\r\n" source " => "
// destination, then ", failed" when the copy failed). Returns 1 when the
// file was copied, 0 after the failure report ("Failed to make target
// directory tree" when target could not be made). An earlier file of that
// name stays whole when the copy fails.
int copyOne(const std::string& file, const std::string& folder, const std::string& target);

// 1 when a key is waiting and it is Esc; any other waiting key is read and
// dropped. 0 when no key is waiting.
int userAborted();

// The Copying box with every file of the list that the chosen build needs.
// Returns 1 when all were copied, 0 when one failed or Esc stopped it.
int copyFiles();
