// The lines and tokens of the style file, for its parser.
//
// Lines follow the C library's fgets into a 1024-byte buffer: up to a line
// feed, at most 1023 bytes a part, each part one line, counted from 1. A line
// whose first non-blank character is ";" is a comment; comment and blank
// lines are passed over. Line ends (LF, then CR) are cut off and tabs turn
// into blanks.
//
// Tokens: a word starts with an ASCII letter or "." and runs up to one of
// " =<>(){}." or the end of the line; "(", ")", "*", "{" and "}" are tokens
// of one character; "=>" is a token of two. Any other character at a token
// position forms none.
#pragma once

#include <cstddef>
#include <string>

enum Token { tkEnd, tkWord, tkChar, tkArrow, tkBad };

class StyleReader {
public:
    // Reads the `size` bytes at data, which must stay while it is used.
    StyleReader(const char* data, long long size) : data(data), size(size) {}

    // The number of the line read last (0 before the first).
    int lineNumber() const { return number; }

    // The next token and its text: tkEnd at the end of the file (or at a
    // line that holds a NUL: sawNul), tkBad when the character at the token
    // position forms none (badChar tells which).
    Token next(std::string& text);
    // The characters right after the last token up to a blank, ")" or the
    // end of the line: the rest of a file name such as "CMakeLists.txt",
    // whose "." would end the word.
    std::string attached();
    // After "=>": the rest of the current line, leading blanks skipped,
    // trailing ones kept; never continues onto the next line.
    std::string value();

    unsigned char badChar = 0;
    // Set when a line held a NUL byte (a binary file); the line is reported.
    bool sawNul = false;

    // The style file's white space (blank, tab, LF, VT, FF, CR) and letters
    // (ASCII only).
    static bool isBlank(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }
    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

private:
    // Reads the next line that is neither blank nor a comment. Returns false
    // at the end of the file or at a NUL byte (sawNul).
    bool readLine();

    const char* data;
    long long size;
    long long offset = 0;
    std::string line;
    size_t column = 0;
    int number = 0;
};
