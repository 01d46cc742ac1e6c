// End-to-end harness: runs a program in a pseudo-terminal of a given size
// (forkpty), feeds everything it writes to libvterm, and lets a test send
// keys, wait for a screen condition and read cells back.
//
// Rows and columns are 1-based, as on the viewer's screen. Colours are given
// back as CGA colour numbers 0..15 (1 blue, 4 red, 6 brown, 7 light grey,
// 8..15 the bright forms), mapped from the terminal's ANSI colours.
//
// Waits never sleep for a fixed time: they poll the program's output until
// the condition holds or the timeout (default 20 s, generous for a busy
// machine) passes; a timed-out wait returns false and the test prints the
// screen (screenDump) in its failure message. A wait that succeeds leaves
// the screen as it first met the condition: what the program wrote after
// that shows with the next key sent or the next wait, so a check after a
// wait must itself wait for anything drawn later.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct PtyOptions {
    int rows = 25;
    int cols = 80;
    std::string cwd;                        // empty: the test's own
    std::map<std::string, std::string> env; // added to (or replacing) the environment
    std::vector<std::string> unsetEnv;      // removed from the environment
    bool pipeStdin = false;                 // standard input is a pipe fed with stdinData
    std::string stdinData;                  // written to the pipe, then the pipe is closed
    std::string stdinFile;                  // non-empty: standard input is this file
};

class PtyTerminal {
public:
    PtyTerminal();
    ~PtyTerminal(); // kills the program if it still runs
    // One terminal owns its program and its pseudo-terminal: no copies. A
    // moved-from terminal may only be destroyed or assigned to.
    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;
    PtyTerminal(PtyTerminal&& other) noexcept;
    PtyTerminal& operator=(PtyTerminal&& other) noexcept;

    // Starts argv[0] (a path) with the arguments. Returns false when the
    // program cannot be started.
    bool start(const std::vector<std::string>& argv, const PtyOptions& options = {});

    // Keys by name, separated by blanks: "Down", "PgDn", "F1", "Alt-X",
    // "Ctrl-S", "Esc", "Enter", "Tab", "Shift-Tab", "Ctrl-Home", "Shift-F1",
    // "Backspace", "Space"; anything else is sent as its characters ("q",
    // "H"). sendText sends the characters as they stand.
    void sendKeys(const std::string& names);
    void sendText(const std::string& text);
    void sendBytes(const std::string& bytes);

    // Reads output until cond() holds or timeoutMs passes.
    bool waitFor(const std::function<bool()>& cond, int timeoutMs = 20000);
    bool waitForText(const std::string& text, int timeoutMs = 20000); // anywhere on screen
    bool waitForRow(int row, const std::string& prefix, int timeoutMs = 20000);
    // When the last byte the screen shows was read from the pseudo-terminal
    // (now, before any was): a wait that met its condition met it with that
    // byte, so this is when the screen was there, not when the wait saw it.
    std::chrono::steady_clock::time_point lastShownArrival() const;
    // Waits for the program to end; false on timeout.
    bool waitExit(int timeoutMs = 20000);
    bool running();
    int exitStatus() const; // exit code, or 128 + signal number; -1 while running
    // The program's process id (for /proc), -1 before start. It stays the
    // program's until a wait has seen it end; after that the number may be
    // another process's.
    int pid() const;
    // Everything the program wrote, as raw bytes (also after it ended).
    const std::string& output() const { return rawOutput; }

    std::string row(int y) const;        // the row's text, trailing blanks kept
    std::string rowTrimmed(int y) const; // without trailing blanks
    std::string screenText() const;      // all rows, '\n'-separated
    std::string screenDump() const;      // screenText with row numbers, for messages
    std::u32string cellChars(int x, int y) const;
    char32_t charAt(int x, int y) const; // 0 for an empty cell and the right half of a wide one
    int cellWidth(int x, int y) const;   // 2 for a wide character, 1 for others and its right half
    int fg(int x, int y) const;          // CGA colour 0..15
    int bg(int x, int y) const;
    bool bold(int x, int y) const;
    int cursorX() const;
    int cursorY() const;
    bool cursorVisible() const;
    bool altScreen() const; // the program is on the alternate screen
    int rows() const { return nrows; }
    int cols() const { return ncols; }
    void resize(int rows, int cols); // sends SIGWINCH through the pty

    void kill(int signal);

private:
    void release(); // kills the program, closes the terminal, frees impl
    void pump(int timeoutMs);
    void awaitEscapeDelay(); // after an Esc that another key follows
    struct Impl;
    Impl* impl = nullptr;
    int nrows = 25;
    int ncols = 80;
    std::string rawOutput;
};

// A fresh temporary directory, removed with its contents when destroyed.
class TempDir {
public:
    TempDir();
    ~TempDir();
    // The directory has one owner, which removes it: no copies. A moved-from
    // TempDir owns nothing.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    TempDir(TempDir&& other) noexcept;
    TempDir& operator=(TempDir&& other) noexcept;
    const std::string& path() const { return dir; }
    std::string file(const std::string& name) const { return dir + "/" + name; }
    // Writes a file (creating parent directories); returns its path.
    std::string write(const std::string& name, const std::string& contents) const;
    std::string read(const std::string& name) const;

private:
    void remove();
    std::string dir;
};
