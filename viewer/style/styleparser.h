// The parser of the style file `vis.set`: reads "Style" blocks into the
// records of style.h and appends them to `styles`.
//
// Threads: main thread only (start-up).
#pragma once

#include "cstring.h"

// Reads the style file at `path` and appends its styles to `styles`.
// Returns 1 on success, also when the file is missing or unreadable (the
// viewer then has no styles). On the first error returns 0 with `error` set to
// the complete message ("<path>(<line>): ...\n"); the caller writes it with
// the console's formatted write before the screen is taken and ends the
// program with exit status 3. Styles read before the error stay in the list.
int loadStyles(const CString& path, CString& error);

// The same over text already in memory (size bytes, NULs allowed: a NUL is an
// error); `path` only names the file in messages.
int parseStyles(const char* data, long long size, const CString& path, CString& error);
