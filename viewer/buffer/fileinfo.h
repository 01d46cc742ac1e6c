// FileInfo: the small record that describes one file (its directory entry).
//
// A FileBuffer owns one; the file manager, the help viewer and the loading
// of command-line files build them from a Dirent (dirName, name, fullName,
// size, time, date, piped 0). The texts are copied. Sizes are 64-bit.
#pragma once

#include <cstdint>

#include "cstring.h"
#include "date.h"
#include "daytime.h"

struct FileInfo {
    CString name;     // the file name without directory
    CString dirName;  // the directory
    CString fullName; // directory and name joined
    int64_t size;     // bytes
    Time time;        // last write, local time
    Date date;        //
    // 1 when the contents come through a pipe (redirected standard input, or
    // an external filter): they cannot be read a second time, so a buffer
    // with this flag is never unloaded.
    int piped;

    FileInfo(const CString& dirName, const CString& name, const CString& fullName, int64_t size,
             const Time& time, const Date& date, int piped);
};

// The record for redirected standard input: ("", "<stdin>", "", 0, the
// current time, the current date, piped). The caller owns it.
FileInfo* newStdinFileInfo();
