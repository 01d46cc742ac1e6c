// Path names and the current directory.
//
// Linux has no drive letters: the drive part of every path is empty, a
// leading "X:" is an ordinary part of a name, and a full name starts with the
// separator. The separator is the value of PATHSEP when it is set and not
// empty, else "/". Only its first character is tested for and written when
// characters are replaced; its whole value is inserted where a separator is
// added. A full directory name has no trailing separator, except the root,
// which is the separator alone. '\' and ':' are ordinary characters of names.
//
// None of these functions changes the working directory except changeDir;
// they resolve names with stat and realpath. No fixed buffers limit a name;
// the kernel's limit does (PATH_MAX, 4096 bytes, for a name it resolves), so
// below a working directory deeper than that relative names do not resolve.
#pragma once

#include "brexport.h"
#include "cstring.h"
#include "regexpr.h"

// The separator text (PATHSEP's value or the default); never null.
BRE_API const char* pathSeparator();

// Replaces, in place, every '/' (the system's own separator) by the
// separator's first character. Nothing else changes: '\' is a character of
// Linux names. A null pointer is ignored.
BRE_API void conv2NativePathSep(char* path);
// A copy with every '/' replaced by the separator's first character.
BRE_API CString nativePathName(const CString& path);
// A copy with every '\' replaced by '/'.
BRE_API CString unixPathName(const CString& path);
// A copy with every '/' replaced by '\'.
BRE_API CString dosPathName(const CString& path);

// There are no drives: always 0, which queryCurrentDir takes as the current
// drive.
BRE_API char queryCurrentDisk();
// For drive 0: the working directory as a full name in the separator's form;
// empty when the system cannot tell it (the directory was removed). Any
// drive letter gives the empty string.
BRE_API CString queryCurrentDir(char drive = 0);
// The full name of a directory given relative (to the working directory) or
// absolute, symbolic links resolved. A path that does not name a directory
// gives the working directory; empty when that is unknown too.
BRE_API CString os2FullDir(const CString& path);
// Directory and name joined with exactly one separator (one leading
// separator of the name is dropped). An empty directory gives the name.
BRE_API CString mergePath(const CString& dir, const CString& name);
// Makes the path the working directory (a trailing separator is ignored);
// 1 on success, 0 on failure.
BRE_API int changeDir(const CString& path);
// 1 when the path names an existing directory (after following links), and
// then `full` receives its full name; else 0 and `full` is unchanged.
BRE_API int isDir(const CString& path, CString& full);
// The first directory below `base`, depth first in name order, whose path
// matches the directory patterns of `rest` (each followed by the separator);
// `base` itself when `rest` holds no pattern; empty when nothing matches.
BRE_API CString expandDir(CString base, CString rest);
// Splits a path into a full directory name and a file pattern: an existing
// directory gives itself and "*"; otherwise the text after the last
// separator is the pattern and the rest the directory, resolved through
// wildcard directory names when it does not exist as written. 1 when the
// directory exists and the pattern is neither "." nor "..", else 0.
BRE_API int splitPath(CString path, CString& directory, CString& name);
// The anchored, case-ignoring expression for a wildcard file pattern:
// '*' any run of characters but '/', '?' any one character, "[set]+N" and
// "[set]+N-M" from 1 (or M) to N occurrences of the set, "[set]+" exactly one.
// An expression that does not compile matches nothing.
BRE_API RegExp FileExp2RegExp(const CString& pattern);
