// Replacing a small file whole, so that a failed write never destroys the
// one that was there: the new contents go to a temporary file in the same
// folder, which is synced and then renamed over the old name (a rename
// within one folder is atomic). And the few questions about a folder and a
// name that the choice of such a file needs.
//
// Every function reports failure by its result and an error number, never
// by an exception; none of them takes the screen lock. The steps can be
// made to fail by a test (sysInjectReplaceFailure), since a process running
// as root writes into folders of any mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Writes size bytes to a new file beside path and renames it over path.
// The new file takes the permission bits of the file it replaces, or 0666
// less the umask when there was none. path itself is replaced: a symbolic
// link there is replaced by the file, never followed (resolve it first when
// its target is what should be written). Returns 0, or the error number of
// the step that failed; the old file is then as it was, and no temporary
// file is left behind.
int sysReplaceFile(const char* path, const void* data, std::size_t size);

// Makes the folder and any of its missing parents, new ones with mode 0700
// (the user's own configuration folders). Returns 0 when the folder exists
// afterwards, else the error number (ENOTDIR when a part is a file).
int sysMakeDirectories(const char* path);

// 1 when path is a folder in which the user may create files (a folder on a
// file system mounted read-only is not one, not even for root), else 0.
int sysDirectoryWritable(const char* path);

struct SysLinkStatus {
    bool exists = false; // the name itself exists (a dangling link does)
    bool isLink = false; // it is a symbolic link
    // What the name leads to, links followed: a regular file of this size.
    bool targetRegular = false;
    std::int64_t targetSize = 0;
    std::string target; // its full path, links resolved; empty when none
};

// Fills status for the name without following it, and for what it leads to.
// Returns 1 when the name exists, else 0.
int sysLinkStatus(const char* path, SysLinkStatus& status);

// The steps of sysReplaceFile and sysMakeDirectories that a test can make
// fail: the next `times` calls of the step fail with `error`. Not for the
// programs' own use; not thread-safe.
enum class SysReplaceStep { makeDirectory, createTemporary, write, sync, rename, count };
void sysInjectReplaceFailure(SysReplaceStep step, int error, int times = 1);
void sysClearReplaceFailures();
