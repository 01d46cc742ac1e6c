#include "path.h"

#include "dir.h"
#include "sys/sysfs.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

char separatorChar() {
    return pathSeparator()[0];
}

// The kernel's spelling of a name: a separator other than '/' that PATHSEP
// chose is written back as '/' before the system sees it.
std::string systemName(const CString& path) {
    std::string name(static_cast<const char*>(path));
    char sep = separatorChar();
    if (sep != '/')
        for (char& c : name)
            if (c == sep)
                c = '/';
    return name;
}

CString nativeFrom(const std::string& systemPath) {
    CString name(systemPath.c_str());
    return nativePathName(name);
}

CString replaced(const CString& path, char from, char to) {
    std::string text(static_cast<const char*>(path));
    for (char& c : text)
        if (c == from)
            c = to;
    return CString(text.c_str());
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

const char* pathSeparator() {
    const char* sep = std::getenv("PATHSEP");
    return sep && *sep ? sep : "/";
}

void conv2NativePathSep(char* path) {
    if (!path)
        return;
    char sep = separatorChar();
    for (; *path; ++path)
        if (*path == '/')
            *path = sep;
}

CString nativePathName(const CString& path) {
    return replaced(path, '/', separatorChar());
}

CString unixPathName(const CString& path) {
    return replaced(path, '\\', '/');
}

CString dosPathName(const CString& path) {
    return replaced(path, '/', '\\');
}

char queryCurrentDisk() {
    return 0;
}

CString queryCurrentDir(char drive) {
    if (drive != 0)
        return CString();
    std::string dir;
    if (!sysGetCwd(dir))
        return CString();
    return nativeFrom(dir);
}

CString os2FullDir(const CString& path) {
    // The working directory is needed only as the fallback: an absolute
    // name resolves even when the working directory has been removed.
    std::string name = systemName(path);
    SysFileStatus status;
    std::string resolved;
    if (!name.empty() && sysFileStatus(name.c_str(), status) && status.directory &&
        sysRealPath(name.c_str(), resolved))
        return nativeFrom(resolved);
    return queryCurrentDir(0);
}

CString mergePath(const CString& dir, const CString& name) {
    std::string sep = pathSeparator();
    std::string n(static_cast<const char*>(name));
    if (!n.empty() && n[0] == sep[0])
        n.erase(0, 1);
    std::string d(static_cast<const char*>(dir));
    std::string joined;
    if (d.empty() || endsWith(d, sep))
        joined = d + n;
    else
        joined = d + sep + n;
    return nativePathName(CString(joined.c_str()));
}

int changeDir(const CString& path) {
    std::string name = systemName(path);
    if (name.size() > 1 && name.back() == '/')
        name.pop_back();
    return sysChangeDir(name.c_str()) ? 1 : 0;
}

int isDir(const CString& path, CString& full) {
    if (path.length() == 0)
        return 0;
    std::string name = systemName(path);
    SysFileStatus status;
    std::string resolved;
    if (!sysFileStatus(name.c_str(), status) || !status.directory ||
        !sysRealPath(name.c_str(), resolved))
        return 0;
    full = nativeFrom(resolved);
    return 1;
}

CString expandDir(CString base, CString rest) {
    int at = rest.pos(separatorChar());
    if (rest.length() == 0 || at == 0)
        return base;
    std::string text(static_cast<const char*>(rest));
    CString first(text.substr(0, at - 1).c_str());
    CString remainder(text.substr(at).c_str());
    if (first.length() == 0)
        return base;
    // Directory falls back to the working directory for a name that is not
    // a directory; a base that does not exist matches nothing instead.
    CString full;
    if (!isDir(base, full))
        return CString();
    Directory listing(full);
    listing.fill(first);
    for (int i = 0; i < listing.size(); ++i) {
        const Dirent& entry = listing[i];
        if (!entry.isDirectory() || entry.name() == "." || entry.name() == "..")
            continue;
        CString found = expandDir(mergePath(base, entry.name()), remainder);
        if (found.length() != 0)
            return found;
    }
    return CString();
}

int splitPath(CString path, CString& directory, CString& name) {
    directory = "";
    name = "";
    char sep = separatorChar();
    if (path.length() == 0 || path[1] != sep)
        path = mergePath(queryCurrentDir(0), path);

    std::string text(static_cast<const char*>(path));
    std::string::size_type cut = text.rfind(sep);
    if (cut == std::string::npos) {
        name = path;
    } else {
        directory = text.substr(0, cut + 1).c_str();
        name = text.substr(cut + 1).c_str();
    }

    int result;
    if (isDir(path, directory)) {
        name = "*";
        result = 1;
    } else {
        result = isDir(directory, directory);
        if (result == 0 && directory.length() > 1 && directory[1] == sep) {
            std::string dir(static_cast<const char*>(directory));
            CString expanded =
                expandDir(CString(dir.substr(0, 1).c_str()), CString(dir.substr(1).c_str()));
            if (expanded.length() != 0) {
                directory = expanded;
                result = 1;
            }
        }
    }
    if (name == ".." || name == ".")
        result = 0;
    return result;
}

RegExp FileExp2RegExp(const CString& pattern) {
    std::string p(static_cast<const char*>(pattern));
    std::string expr = "^";
    // Counts beyond what an interval allows still fail to compile; the cap
    // only keeps the number from overflowing.
    auto readCount = [&](std::string::size_type& i) {
        long n = 0;
        while (i < p.size() && std::isdigit(static_cast<unsigned char>(p[i]))) {
            if (n < 100000)
                n = n * 10 + (p[i] - '0');
            ++i;
        }
        return n;
    };
    // Inside a bracketed set every character stands for itself: the
    // expression knows no escapes there, so "[.]" must not become "[\\.]",
    // which would also take a backslash.
    std::string::size_type setEnd = 0;
    auto closingBracket = [&p](std::string::size_type open) {
        std::string::size_type j = open + 1;
        if (j < p.size() && (p[j] == '^' || p[j] == '~'))
            ++j;
        if (j < p.size() && p[j] == ']')
            ++j;
        return p.find(']', j);
    };
    for (std::string::size_type i = 0; i < p.size();) {
        char c = p[i];
        if (i < setEnd) {
            expr += c;
            ++i;
            continue;
        }
        if (c == '[') {
            std::string::size_type close = closingBracket(i);
            if (close != std::string::npos) {
                setEnd = close + 1;
                expr += c;
                ++i;
                continue;
            }
        }
        if (c == '+' && i > 0 && p[i - 1] == ']') {
            ++i;
            if (i < p.size() && std::isdigit(static_cast<unsigned char>(p[i]))) {
                long most = readCount(i);
                long least = 1;
                if (i + 1 < p.size() && p[i] == '-' &&
                    std::isdigit(static_cast<unsigned char>(p[i + 1]))) {
                    ++i;
                    least = readCount(i);
                }
                // Formatted by hand: std::to_string would put a table of
                // the standard library among the shared library's exports.
                char interval[64];
                std::snprintf(interval, sizeof interval, "\\{%ld,%ld\\}", least, most);
                expr += interval;
            } else {
                expr += "\\{1\\}";
            }
            continue;
        }
        switch (c) {
        case '*':
            // A run of stars means one star. Each would be a repetition of
            // its own for the matcher to backtrack through (time growing as a
            // power of the name's length) and would fill its program buffer.
            if (i == 0 || p[i - 1] != '*')
                expr += "[^/]*";
            break;
        case '?':
            expr += ".";
            break;
        case '.':
            expr += "\\.";
            break;
        case '$':
            expr += "\\$";
            break;
        case '+':
            expr += "\\+";
            break;
        case '\\': // an ordinary character of Linux names
            expr += "\\\\";
            break;
        default:
            expr += c;
            break;
        }
        ++i;
    }
    expr += "$";
    return RegExp(expr.c_str(), 1);
}
