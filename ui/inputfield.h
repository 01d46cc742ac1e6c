// InputField: the one-line text input on the message line, used for every
// typed answer (search text, line number, file specification, ...).
//
// One field lives for one question: construct it (shows the prompt and the
// empty brackets), call edit once, destroy it (hides the cursor). The cursor
// is visible only while a field exists.
#pragma once

#include "cstring.h"

#include <vector>

// Earlier answers of one prompt, oldest first. Owned by the caller; lives as
// long as the caller wants to recall from it (usually the whole run).
using InputHistory = std::vector<CString>;

// Insert (true) or overwrite (false) mode, shared by all fields and kept
// from one field to the next. Starts false.
extern bool insertMode;

class InputField {
public:
    // width: the most characters the answer may have (>= 1). prompt: shown
    // as prompt + ":[" + width blanks + "]" at column 1 of the bottom row.
    // buffer: the caller's, at least width + 1 bytes; its text (cut to width
    // characters) is the starting text, and it receives the answer on Enter.
    // history: earlier answers that Up and Down recall, or null; with
    // addToHistory set, an accepted answer is appended to it (also when
    // empty or equal to the newest entry).
    InputField(int width, const char* prompt, char* buffer, InputHistory* history = nullptr,
               int addToHistory = 0);
    ~InputField();
    InputField(const InputField&) = delete;
    InputField& operator=(const InputField&) = delete;

    // Runs the editing loop. A resize (keys::Resize) repaints the screen
    // (ui/repaint.h) and draws the field again on the new bottom row, its
    // text kept. Returns 13 (Enter: buffer holds the answer), 27
    // (Esc: buffer unchanged, even after edits) or a quit key (Ctrl-X, Alt-A,
    // Alt-X: buffer unchanged), which the caller hands on (ui/quitkeys.h).
    // Call without holding the screen lock.
    int edit();

private:
    // The prompt and the empty brackets on the bottom row; the cursor shape.
    void drawPrompt();
    int length() const;
    void load(const CString& entry);
    void insertChar(int c);

    int x;      // first column inside the brackets
    int y;      // the bottom row
    int width;  // most characters of the answer
    int cursor; // 0..length of text
    CString prompt;
    char* buffer;
    std::vector<char> text; // width + 1 bytes; every byte behind the text is 0
    InputHistory* history;
    int addToHistory;
};
