#include "treewalk.h"

#include "path.h"

FileTreeWalker::FileTreeWalker(const char* path) : Directory(path) {}

FileTreeWalker::~FileTreeWalker() {}

int FileTreeWalker::walk(const char* start, unsigned int depth) {
    CString dir, pattern;
    if (!splitPath(nativePathName(CString(start ? start : "")), dir, pattern))
        return 0;
    RegExp expression = FileExp2RegExp(pattern);
    // The walker is left on the directory it walked, so that a derived class
    // can list it again or ask its name afterwards.
    path = dir;
    baseDir = dir;
    return doWalk(dir, expression, depth);
}

int FileTreeWalker::found(const Dirent&) {
    return 1;
}

void FileTreeWalker::searching(const CString&) const {}

int FileTreeWalker::dirFinished(const CString&) const {
    return 1;
}

int FileTreeWalker::doWalk(const CString dir, RegExp& expression, unsigned int& depth) {
    CString saved = path;
    int result = 1;
    // A directory that vanished or cannot be resolved is walked as empty;
    // Directory itself would fall back to the working directory.
    CString full;
    bool exists = isDir(dir, full) != 0;
    Directory listing(exists ? static_cast<const char*>(full) : nullptr);
    if (exists)
        listing.fill("*");
    path = dir;
    searching(path);
    for (int i = 0; i < listing.size() && result != 0; ++i) {
        const Dirent& entry = listing[i];
        if (expression.match(entry.name()))
            result = found(entry);
        if (result == 0 || !entry.isDirectory() || entry.isSymbolicLink() || entry.name() == "." ||
            entry.name() == "..")
            continue;
        --depth;
        if (depth != 0)
            result = doWalk(mergePath(dir, entry.name()), expression, depth);
        ++depth;
    }
    dirFinished(path);
    path = saved;
    return result;
}
