// FileTreeWalker: walks a directory tree and reports the entries whose names
// match a wildcard pattern through virtual hooks that a derived class
// overrides.
//
// Subdirectories are entered whether or not their names match. A symbolic
// link to a directory is reported like any entry but never entered, so a
// link to an ancestor cannot make the walk endless. One thread at a time.
#pragma once

#include "brexport.h"
#include "cstring.h"
#include "dir.h"
#include "regexpr.h"

class BRE_API FileTreeWalker : public Directory {
public:
    explicit FileTreeWalker(const char* path = nullptr);
    ~FileTreeWalker() override;

    // Walks from `path` (a directory, or a directory and a file pattern as
    // splitPath takes them) down to `depth` levels: 1 the starting directory
    // only, 2 also its subdirectories, ..., 0 no limit. 1 when the walk ran to
    // its end; 0 when a hook stopped it or the directory does not exist (the
    // walker's path and base directory are then left as they were). After a
    // walk that started, the walker's path and base directory are the full
    // name of the starting directory.
    int walk(const char* path, unsigned int depth);
    CString queryBaseDir() const { return baseDir; }

    // Each entry whose name matches; during the call the entry's fullName()
    // is its full name. 0 stops the whole walk. The default returns 1.
    virtual int found(const Dirent& entry);
    // Before a directory's entries are examined, with its full name.
    virtual void searching(const CString& dir) const;
    // After a directory's entries; the result is not used. Default 1.
    virtual int dirFinished(const CString& dir) const;

    int doWalk(const CString dir, RegExp& expression, unsigned int& depth);

private:
    CString baseDir;
};
