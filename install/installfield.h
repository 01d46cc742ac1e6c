// The installer's one-line input field: a framed field centred on a row of
// the menu, edited in place. No prompt, no history, no keys that end the
// program.
#pragma once

#include <string>
#include <vector>

// Insert or overwrite, shared by every field of the run; starts as
// overwrite. The cursor is a solid block in insert mode and the normal
// underline in overwrite mode.
extern bool fieldInsertMode;

class InstallField {
public:
    // Draws the frame (white on light grey) around a field of width columns
    // centred on row y, with the target's text in it, and remembers the
    // cells it covers (the rows y - 1 to y + 1). The field edits a copy of
    // target; target itself changes only when edit ends with Enter.
    InstallField(int width, int y, std::string& target);
    // Hides the cursor.
    ~InstallField();
    InstallField(const InstallField&) = delete;
    InstallField& operator=(const InstallField&) = delete;

    // Reads keys until Enter (13: target receives the text) or Esc (27:
    // target unchanged), puts the saved cells back and returns the key.
    // The text may be longer than the field: the field then shows the part
    // around the cursor.
    int edit();

    // What the field holds now and where its cursor is (0 to the length).
    const std::string& text() const { return buffer; }
    int cursor() const { return position; }

private:
    void show();

    int x;
    int y;
    int width;
    int position;                     // cursor position in the text, 0 to its length
    int firstShown = 0;               // index of the first character in the field
    std::string& target;              // start value and, on Enter, the answer
    std::string buffer;               // the text being edited
    std::vector<unsigned char> saved; // cells under the field and its frame
};
