/*
 * Builds the listing from temporary Directory objects, directories first and files after, each
 * rebuilt as an entry owned by this list. Directory names gain a marker byte on the way in, which
 * isParentEntry expects and plainName strips again. Sorting is left to the caller.
 */
#include "filemanager/filelist.h"

#include <cstring>
#include <string>

#include "path.h"

namespace {

// The stored name of a directory entry: its marker and its name.
CString markedName(const Dirent& entry) {
    char marker = entry.name() == ".." ? parentMarker : subdirMarker;
    std::string name(1, marker);
    name += static_cast<const char*>(entry.name());
    return CString(name.c_str());
}

} // namespace

FileList::FileList(const char* path) : Directory(path) {}

FileList::~FileList() {}

int FileList::read(const char* fileSpec) {
    // Directories come from this unfiltered pass, so a specification such as "*.txt" still leaves
    // every subdirectory reachable.
    Directory all(path);
    all.fill("*");
    // With the pattern "*" the files are the ones the first listing already
    // holds: one pass over the directory instead of two.
    bool everyFile = fileSpec && std::strcmp(fileSpec, "*") == 0;
    // While this is on, assigning to the element at Size() appends; it is turned off once both
    // passes are done.
    entries.SetDynamic(1);
    for (int i = 0; i < all.size(); ++i) {
        const Dirent& e = all[i];
        if (!e.isDirectory() || e.name() == ".")
            continue;
        // The owner passed is this list, not `all`, which is destroyed when read returns.
        entries[entries.Size()] = Dirent(this, markedName(e), e.dateWord(), e.timeWord(), e.size(),
                                         e.mode(), e.isSymbolicLink());
    }
    auto appendFiles = [this](const Directory& from) {
        for (int i = 0; i < from.size(); ++i) {
            const Dirent& e = from[i];
            if (e.isDirectory())
                continue;
            entries[entries.Size()] = Dirent(this, e.name(), e.dateWord(), e.timeWord(), e.size(),
                                             e.mode(), e.isSymbolicLink());
        }
    };
    if (everyFile) {
        appendFiles(all);
    } else {
        Directory matching(path);
        matching.fill(fileSpec ? fileSpec : "");
        appendFiles(matching);
    }
    entries.SetDynamic(0);
    return entries.Size();
}

int isDirectoryEntry(const Dirent& entry) {
    return entry.isDirectory();
}

int isParentEntry(const Dirent& entry) {
    // The stored name includes the marker, so comparing with plain ".." would never match here.
    return entry.isDirectory() && entry.name() == "\x18..";
}

CString plainName(const Dirent& entry) {
    const CString& name = entry.name();
    if (entry.isDirectory() && name.length() > 0 &&
        (name[1] == parentMarker || name[1] == subdirMarker))
        return CString(static_cast<const char*>(name) + 1);
    return name;
}

std::string systemName(const CString& path) {
    std::string name(static_cast<const char*>(path));
    // With a backslash as separator, "a\b" becomes "a/b"; with '/' the path passes through
    // unchanged.
    char sep = pathSeparator()[0];
    if (sep != '/')
        for (char& c : name)
            if (c == sep)
                c = '/';
    return name;
}
