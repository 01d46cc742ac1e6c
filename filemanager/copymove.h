// Copying and moving files for the file manager's commands, with the
// progress of a long copy on the message line. The work is done by
// platform/fileops.h, which never loses a file (see there).
//
// Paths are full or relative to the working directory, in the separator
// the library shows. Main thread only, without the screen lock held.
#pragma once

#include "cstring.h"

// Copies source over target (replacing it). 1 on success; 0 after showing
// the system's reason on the message line.
int copyFile(const CString& source, const CString& target);

// Moves source to target, which must not exist: a rename, or across file
// systems a copy and then the deletion of the source. 1 on success; 0 with
// the reason's code in `error` (fileErrorText gives its text); the caller
// reports it.
int moveFile(const CString& source, const CString& target, int& error);
