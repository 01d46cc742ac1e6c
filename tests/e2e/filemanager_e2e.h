// Helpers of the file manager's end-to-end tests: a private viewer and a
// working directory beside it whose files get fixed times, the viewer
// started in UTC in the harness's C.UTF-8 locale (dates month-day-year), and readers for
// the browser's rows.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "pty_terminal.h"
#include "vis_e2e.h"

namespace fm_e2e {

using namespace vis_e2e;

inline std::string utf8(char32_t c) {
    std::string s;
    if (c == 0)
        c = U' ';
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// Seconds since 1970 of a UTC time "YYYY-MM-DD HH:MM".
inline std::time_t utc(const char* when) {
    std::tm t{};
    std::sscanf(when, "%d-%d-%d %d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min);
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    return timegm(&t);
}

inline void setTime(const std::string& path, const char* when) {
    struct timespec times[2] = {{utc(when), 0}, {utc(when), 0}};
    utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

inline std::time_t mtimeOf(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mtime;
}

inline unsigned modeOf(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

inline bool exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

class Browser : public ::testing::Test {
protected:
    void SetUp() override {
        work = vis.dir().file("work");
        std::filesystem::create_directories(work);
    }

    // A file in the working directory with a fixed time; its path.
    std::string put(const std::string& name, const std::string& contents,
                    const char* when = "2024-03-05 14:07") {
        std::string path = work + "/" + name;
        vis.write("work/" + name, contents);
        setTime(path, when);
        return path;
    }
    std::string dir(const std::string& name, const char* when = "2024-03-05 14:07") {
        std::string path = work + "/" + name;
        std::filesystem::create_directories(path);
        setTime(path, when);
        return path;
    }

    PtyOptions options(int rows = 25, int cols = 80) const {
        PtyOptions o;
        o.rows = rows;
        o.cols = cols;
        o.env = {{"TZ", "UTC"}};
        o.unsetEnv = {"PATHSEP", "SWITCHCHAR"};
        return o;
    }

    // Starts the viewer on the working directory (times of the directory
    // and its parent fixed first) and waits for the listing.
    void open(int rows = 25, int cols = 80) {
        setTime(work, "2024-03-05 14:07");
        setTime(vis.dir().path(), "2024-03-05 14:07");
        ASSERT_TRUE(term.start({vis.exe(), work}, options(rows, cols)));
        ASSERT_TRUE(waitHeader(work + "/*")) << term.screenDump();
        // The banner comes after the listing has been drawn.
        ASSERT_TRUE(term.waitForRow(rows, "Vistrel/2 for Linux")) << term.screenDump();
    }

    // The characters of columns from..to of a row, as UTF-8.
    std::string cells(int y, int from, int to) const {
        std::string s;
        for (int x = from; x <= to; ++x)
            s += utf8(term.charAt(x, y));
        return s;
    }
    // The 40 cells of the entry shown at visible column i (0-based), row y.
    std::string entryAt(int column, int y) const {
        return cells(y, column * 40 + 1, column * 40 + 40);
    }
    // The name field of that entry, without its padding.
    std::string nameAt(int column, int y) const {
        std::string s = cells(y, column * 40 + 1, column * 40 + 13);
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }

    bool waitHeader(const std::string& where) {
        return term.waitFor([&] { return term.row(1).find(where) != std::string::npos; });
    }
    // The header's first field shows the selection (1-based) and the bar is
    // on the entry at visible column `column`, row y.
    bool waitSelected(int number, int column, int y) {
        char field[16];
        std::snprintf(field, sizeof field, "%5d", number);
        int x = column * 40 + 1;
        return term.waitFor([&] {
            return term.row(1).rfind(field, 0) == 0 && term.bg(x, y) == 7 && term.fg(x, y) == 0 &&
                   term.bg(x + 39, y) == 7;
        });
    }
    bool waitFileOnScreen(const std::string& text) { return term.waitForRow(2, text); }

    ViewerCopy vis;
    PtyTerminal term;
    std::string work;
};

} // namespace fm_e2e
