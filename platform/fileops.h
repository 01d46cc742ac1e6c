// File operations of the file manager: copy, rename, delete, make a
// directory, and the checks before them.
//
// Names are the kernel's ('/'-separated). Every function returns 0 on
// success or a nonzero error code: an errno value, or one of the codes
// below for failures the system has no number of its own for;
// fileErrorText gives the text to show for either.
//
// Nothing here ever loses a file: a copy writes a new file beside the
// target and puts it in place with one rename only when every byte was
// written and the file was closed without error; a rename never replaces an
// existing name; a move across file systems deletes its source only after
// the copy has been put in place.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

enum FileError : int {
    fileSameFile = -1,         // the copy's target is its source
    fileNotRegular = -2,       // only regular files can be copied or viewed
    fileDirAcrossDevices = -3, // a directory cannot be moved to another file system
};

// strerror for an errno value; our own text for the codes above.
std::string fileErrorText(int error);

// Called during a long copy with the bytes done so far and the total.
using FileProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

enum class CopyMode {
    replace,   // an existing target is replaced (it must be writable)
    noReplace, // an existing target is refused with EEXIST
};

// Copies the contents, the permission bits and the modification time of a
// regular file. The target is refused when it is the source itself (the
// same file by any name: a hard link, a symbolic link, the same path) and,
// with CopyMode::replace, when the user may not write it (the read-only
// rule of the directory listing). A target that is a symbolic link to a
// file has the file it points to replaced. On failure the target is as it
// was and no partial file is left, also when the program is killed part way.
int fileCopy(const char* source, const char* target, CopyMode mode,
             const FileProgress& progress = {});

// Renames without ever replacing: an existing target gives EEXIST and
// neither name changes.
int fileRenameNoReplace(const char* from, const char* to);

// Renames (as fileRenameNoReplace), and across file systems copies a file
// (CopyMode::noReplace) and deletes the source once the copy is in place.
// A directory is not moved across file systems (fileDirAcrossDevices).
int fileMove(const char* source, const char* target, const FileProgress& progress = {});

// unlink: a symbolic link is removed itself, never what it points to.
int fileDelete(const char* path);
int fileRemoveDir(const char* path);
// mkdir with every permission the umask allows.
int fileMakeDir(const char* path);

// 0 when the directory can be listed (opened and read), else why not.
int fileCheckListable(const char* dir);
// 0 when the name is a regular file after following links, else ENOENT,
// ELOOP ... or fileNotRegular.
int fileCheckRegular(const char* path);
// 1 when the calling user may write the file by the listing's read-only
// rule (for root: the owner's write bit), 0 when not or when it does not
// exist.
int fileUserMayWrite(const char* path);

// The calls a test can make fail: each asks fileShouldFail first, which
// never fails in the programs (a weak definition); the unit tests link their
// own (tests/seams/), which sets errno and answers true when a failure is due.
enum class FileCall { write, rename, unlinkSource, count };
bool fileShouldFail(FileCall call);
