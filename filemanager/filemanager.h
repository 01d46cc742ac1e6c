// FileManager: the viewer's full-screen directory browser and its commands.
//
// One object is made on first use (on the directory named at start-up, or
// the working directory) and kept for the whole run; its directory, file
// specification, selection, scroll position and type-ahead texts survive
// from one run to the next, and every run starts by reading the directory
// again. The viewer reaches it through run() alone.
//
// Screen: row 1 the header (status colours), row 2 the drive bar, rows 3 to
// rows - 1 the listing in columns of 40 characters, filled column by column,
// the bottom row the message line. Each visible column i starts at screen
// column i * 40 + 1; a screen wider than 80 columns shows cols / 40 of them.
//
// The browser makes the directory shown the working directory, so relative
// names typed into its prompts resolve there; terminate returns to the
// start-up directory.
//
// Main thread only, called without the screen lock held. While run() is
// active the viewer's currentBuffer is -1, so the clock does not draw the
// viewer's top line over the browser; it is given back on return.
#pragma once

#include <cstdint>

#include "cstring.h"
#include "ui/inputfield.h"

class BufferList;
class Dirent;
class FileList;

// Earlier answers of the file manager's prompts, kept for the whole run:
// every directory the browser leaves, and the answers to "MakeDir" and
// "FileSpec".
extern InputHistory directoryHistory;
extern InputHistory makeDirHistory;
extern InputHistory fileSpecHistory;

// Drops the buffer of a file that no longer exists under that full name
// (deleted, renamed or moved away), if one is loaded. currentBuffer keeps
// designating the same buffer when another was dropped; when the dropped
// one was current, the one that followed it (or else the new last one)
// becomes current, -1 when none is left. It is not loaded here.
void forgetBuffer(BufferList& buffers, int& currentBuffer, const CString& fullName);

class FileManager {
public:
    // On the working directory.
    FileManager();
    // On a directory given by its full name.
    explicit FileManager(const CString& dir);
    ~FileManager();
    FileManager(const FileManager&) = delete;
    FileManager& operator=(const FileManager&) = delete;

    // The key loop. Returns once a file has been opened (currentBuffer then
    // designates it, loaded and drawn), or on Esc with firstScreen 0 (the
    // buffer at currentBuffer drawn again). Esc with firstScreen 1, Esc
    // with no loaded file left to go back to, and the quit keys (Alt-Q,
    // Alt-A, Alt-X, and those a prompt hands back) request the quit
    // (ui/quitkeys.h) and return: the caller ends the program.
    void run(BufferList& buffers, int& currentBuffer, int firstScreen);

    // Takes the screen's present size (rows per column, columns on screen,
    // the selection kept in view) and draws the whole screen again, the
    // message line as it was. What a resize does while the browser shows.
    void repaint();
    // Makes `path` the working directory (a directory that has gone gives
    // way to its nearest existing parent, with the reason shown), reads and
    // sorts the listing again and draws the whole screen.
    void reload();
    void drawDriveBar();
    void drawHeader();
    void drawList();
    // Colours the entry (0-based) as selected (1) or not (0), scrolling the
    // columns first when it is not on screen; selected also updates the
    // header's first field.
    void markEntry(int index, int selected);
    // Opens the selected file as the current buffer (a file already loaded
    // is switched to, not loaded twice): 1 when done, 0 for a directory
    // entry or a file that cannot be viewed (the reason is shown).
    int viewEntry(BufferList& buffers, int& currentBuffer);
    // There are no drives: 0 for every drive number.
    int isDriveValid(int drive) const;
    // What the terminal lets us know of the keyboard: the last key typed was
    // a capital letter (Shift) or a control code other than Backspace, Tab
    // and Enter (Ctrl).
    static int isCtrlDown();
    static int isShiftDown();

    // Sorting and type-ahead.
    void sortPrompt();
    // Moves the selection to the next (forward 1) or previous matching
    // entry of the kind (directories 1: directories, 0: files); 1 when the
    // selection moved or was reset to the first entry, 0 when nothing
    // matched (the selection stays).
    int findEntry(int forward, int directories);

    // The commands on the selected entry and on the directory shown. Each
    // reports its failures on the message line with the system's reason and
    // returns 1 only for what it did; after a failure the listing and the
    // selection are as they were. The browser re-reads the listing after
    // those that changed it (the key table says when).
    int commandBar(BufferList& buffers, int& currentBuffer);
    int editEntry(BufferList& buffers, int& currentBuffer);
    int copyEntry(BufferList& buffers, int& currentBuffer);
    int deleteEntry(BufferList& buffers, int& currentBuffer);
    int renameEntry(BufferList& buffers, int& currentBuffer);
    int moveEntry(BufferList& buffers, int& currentBuffer);
    void changeDirectory();
    void makeDirectory();
    void setFileSpec();

    FileList* list;         // the listing on screen, owned
    CString path;           // the directory shown, a full name
    CString fileSpec;       // the wildcard files must match; "*" at first
    int current;            // selected entry, 0-based; -1 in an empty listing
    int firstColumn;        // leftmost column on screen
    int rowsPerColumn;      // screen rows - 3
    int visibleColumns;     // screen columns / 40
    std::uint32_t driveMap; // drives present: none on Linux
    CString fileSearch;     // type-ahead text for files
    CString dirSearch;      // type-ahead text for directories
    CString activeSearch;   // the text last searched for, shown in the header

private:
    int entryCount() const;
    void fitToScreen();
    void redrawScreen();
    void drawEntry(int x, int y, int index);
    void clearSearches();
    void moveBar(int key);
    void enterDirectory();
    void typeAhead(int key);
    void backspaceSearch();
    int handleKey(int key, BufferList& buffers, int& currentBuffer);
    void cycleColour(std::int32_t& colour);
    void selectEntryNamed(const CString& name);

    int layoutRows; // the screen size the layout was made for
    int layoutCols;
};
