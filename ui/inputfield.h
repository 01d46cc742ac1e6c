// InputField: the one-line text input on the message line, used for every
// typed answer (search text, line number, file specification, ...).
//
// One field lives for one question: construct it (shows the prompt and the
// empty brackets), call edit once, destroy it (hides the cursor). The cursor
// is visible only while a field exists.
#pragma once

#include "cstring.h"

#include <string>
#include <vector>

// Earlier answers of one prompt, oldest first. Owned by the caller; lives as
// long as the caller wants to recall from it (usually the whole run).
using InputHistory = std::vector<CString>;

// Insert (true) or overwrite (false) mode, shared by all fields and kept
// from one field to the next. Starts false.
extern bool insertMode;

// The bytes a caller's buffer needs for an answer of `width` columns: the
// answer is text in the character set of ui/screentext.h, so one column may
// take several bytes (at most four a column are taken, the terminator
// behind them).
constexpr int inputFieldBytes(int width) {
    return 4 * width + 1;
}

class InputField {
public:
    // width: the columns the answer may take (>= 1): the characters it may
    // have, a wide character counting two. Typing, the cursor, Backspace and
    // Del go by whole characters (with their combining marks); a character
    // that a UTF-8 terminal sends as several bytes goes in whole. prompt:
    // shown as prompt + ":[" + width blanks + "]" at column 1 of the bottom
    // row. buffer: the caller's, at least inputFieldBytes(width) bytes; its
    // text (cut to width columns) is the starting text, and it receives the
    // answer, NUL-terminated, on Enter.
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
    int columns() const;
    // The start of the piece before byte `at` (ui/screentext.h).
    int pieceBefore(int at) const;
    void load(const char* entry);
    // A typed byte: the bytes of one character are gathered in `pending`
    // and go in together.
    void typeByte(int c);
    void flushPending();
    void insertPiece(const char* bytes, int count);
    void eraseAt(int at, int count);

    int x;      // first column inside the brackets
    int y;      // the bottom row
    int width;  // most columns of the answer
    int cursor; // byte offset of the cursor in text, at the start of a piece
    CString prompt;
    char* buffer;
    std::vector<char> text; // inputFieldBytes(width) bytes; every byte behind the text is 0
    std::string pending;    // the first bytes of a character still being typed
    size_t pendingLength;   // the bytes that character takes
    InputHistory* history;
    int addToHistory;
};
