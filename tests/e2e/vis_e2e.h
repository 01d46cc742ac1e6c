// Helpers of the viewer's end-to-end tests: a private copy of the viewer in
// a temporary directory (so that its vis.ini, vis.set and help files are the
// test's own and a developer's saved settings never leak in), and a running
// session in a 25 x 80 pseudo-terminal.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pty_terminal.h"

namespace vis_e2e {

// A copy of the static viewer (it needs no shared library beside it) in a
// fresh temporary directory, with no data files unless the test adds them.
class ViewerCopy {
public:
    ViewerCopy() {
        namespace fs = std::filesystem;
        fs::copy_file(VIS_STATIC_BIN, exe(), fs::copy_options::overwrite_existing);
        fs::permissions(exe(), fs::perms::owner_all, fs::perm_options::add);
    }
    const TempDir& dir() const { return temp; }
    std::string exe() const { return temp.file("vis"); }
    std::string config() const { return temp.file("vis.ini"); }
    // Copies data/<name> of the source tree beside the copy.
    void addDataFile(const std::string& name) const {
        std::filesystem::copy_file(std::string(VIS_SOURCE_DIR) + "/data/" + name, temp.file(name),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::string write(const std::string& name, const std::string& contents) const {
        return temp.write(name, contents);
    }

private:
    TempDir temp;
};

// The 32-bit little-endian field at a byte offset of the settings file.
inline int32_t settingAt(const std::string& record, size_t offset) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(record.at(offset + i));
    return static_cast<int32_t>(v);
}

// Lines "line 1" .. "line n", LF-terminated.
inline std::string numberedLines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

// Starts the program and waits until the first page is on screen (the
// banner on the bottom row). Fails the test when it does not come.
inline void startViewer(PtyTerminal& term, const std::vector<std::string>& argv,
                        const PtyOptions& options = {}) {
    ASSERT_TRUE(term.start(argv, options));
    ASSERT_TRUE(term.waitForRow(options.rows, "Vistrel/2 for Linux")) << term.screenDump();
}

// Waits for two draws of the clock after this point (its separator in
// column 75 of the bottom row blinks with each draw: blank, colon, blank),
// and so for two of its checks of the file on screen.
inline bool waitForTwoClockDraws(PtyTerminal& term) {
    auto separator = [&](char32_t c) {
        return term.waitFor([&] { return term.charAt(75, 25) == c; });
    };
    return separator(U' ') && separator(U':') && separator(U' ');
}

// The top line marks the file as changed on disk ("*" after the bar before
// the name) and names it.
inline bool waitForChangeMark(PtyTerminal& term, const std::string& name) {
    return term.waitFor([&] {
        const std::string top = term.row(1);
        return top.find("\u2502*") != std::string::npos && top.find(name) != std::string::npos;
    });
}

// Whether the bytes are UTF-8 without a C1 control: all a terminal is sent
// for the cells, whatever a file holds.
inline bool cleanUtf8(const std::string& s, std::string& why) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80                ? 1
                : c >= 0xC2 && c < 0xE0 ? 2
                : c >= 0xE0 && c < 0xF0 ? 3
                : c >= 0xF0 && c < 0xF5 ? 4
                                        : 0;
        if (n == 0 || i + n > s.size()) {
            why = "a stray byte at " + std::to_string(i);
            return false;
        }
        for (int k = 1; k < n; k++)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                why = "a broken character at " + std::to_string(i);
                return false;
            }
        if (c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0) {
            why = "a C1 control at " + std::to_string(i);
            return false;
        }
        i += size_t(n);
    }
    return true;
}

// The fields of the top line between its bars, blanks trimmed.
inline std::vector<std::string> topFields(PtyTerminal& term) {
    const std::string bar = "\u2502";
    const std::string top = term.row(1);
    std::vector<std::string> fields;
    size_t from = 0;
    while (true) {
        size_t to = top.find(bar, from);
        std::string field = top.substr(from, to == std::string::npos ? to : to - from);
        field.erase(0, field.find_first_not_of(' '));
        field.erase(field.find_last_not_of(' ') + 1);
        fields.push_back(field);
        if (to == std::string::npos)
            return fields;
        from = to + bar.size();
    }
}

} // namespace vis_e2e
