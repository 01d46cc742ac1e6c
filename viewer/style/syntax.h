// The syntax scanner: colours a file's text by the vocabulary of its Style.
//
// Two passes share one set of matching rules:
//   - the analysis runs once, inside the line-index pass of FileBuffer
//     (analyse), and records for every line the state at its start, so that
//     any line can later be coloured on its own;
//   - colorLine runs for every line the renderer draws and hands each byte
//     with its colour to an emit callback (the renderer's emitCell).
//
// Texts are NUL-terminated; every rule reads at most up to that NUL. The
// matching functions take a position p into such a text.
//
// How the line-index pass uses the analysis (for a buffer that is not binary
// and for which syntaxActive holds):
//
//     SyntaxAnalysis a;
//     beginSyntaxAnalysis(a, *style);   // also clears style->wordBreak
//     for every byte position p of the contents (and the final NUL when the
//     last line is unterminated):
//         syntaxStep(a, p, lines[current].state);   // before the line-end test
//         ... layout toggles, line-end decision ...
//         at a line end, when a next record exists:
//             lines[next].state = syntaxLineEnd(a, byteBeforeTerminator,
//                                               layoutState);
//
// How the renderer uses the colouring (drawTextLine, when syntaxActive):
//
//     colorLine(*style, line.text, line.state, plainColour,
//               buffer.inComment, buffer.inPreprocessor,
//               [&](long long offset, char byte, int colour) {
//                   emitCell(buffer, byte, colour, attributes[offset]);
//                   return cellCount < 1024;        // 0 stops the walk
//               });
#pragma once

#include "viewer/buffer/linestate.h"
#include "viewer/style/style.h"

#include <memory>
#include <type_traits>

// True when syntax colouring is on for a buffer with this style: there is a
// style and it has at least one reserved word.
bool syntaxActive(const Style* style);

// The matching rules at position p of a NUL-terminated text. The match
// functions return the matched delimiter's length, 0 for none.
bool isStringDelimiter(const Style& style, const char* p);
bool isSymbol(const Style& style, const char* p);
int matchSingleLineComment(const Style& style, const char* p);
int matchOpenComment(const Style& style, const char* p);
int matchCloseComment(const Style& style, const char* p);
int matchNumberPrefix(const Style& style, const char* p);
int matchOpenPreprocessor(const Style& style, const char* p);
// The first of the style's multi-line string delimiters that starts at p;
// index receives its number in multiLineStrings.
int matchMultiLineString(const Style& style, const char* p, int& index);
int matchClosePreprocessor(const Style& style, const char* p);
// The comparison behind findReserved: < 0 when `word` orders before the word
// at p, 0 when it matches there (and no letter, digit or "_" follows), > 0
// when it orders after.
int compareWord(const char* word, const char* p, bool caseSensitive);
// The reserved word that matches at p (binary search over the sorted array),
// or null. Of several equal entries the last in sorted order is returned; its
// text is what caseConvert shows.
const CString* findReserved(const Style& style, const char* p);

// The analysis state, kept across the whole line-index pass.
struct SyntaxAnalysis {
    enum State {
        normal,
        string,
        preprocessor,
        singleLineComment,
        multiLineComment,
        multiLineString
    };
    const Style* style = nullptr;
    State syntaxState = normal;
    char stringQuote = 0;
    int stringIndex = 0;         // of the delimiter of a multi-line string
    long long nonBlankCount = 0; // only 0 or not matters; a line may pass 2 GiB
    int skip = 0;                // following bytes that belong to a token already seen
    // The multi-line comment was opened inside a preprocessor line, which
    // goes on after it (a "\" at its end still continues the directive).
    bool commentInDirective = false;
    // Bytes that can start something in the normal state (bit 0) or close a
    // comment (bit 1), and bytes that the line-index pass must see itself
    // (bit 2: NUL, LF, CR and the layout switches): lets syntaxStep and
    // syntaxQuietRun pass over ordinary text cheaply.
    unsigned char starts[256] = {};
};

// Prepares the analysis of one buffer: resets the state and clears the
// style's wordBreak (lines of a syntax-coloured file are never broken).
void beginSyntaxAnalysis(SyntaxAnalysis& a, Style& style);
// One byte of the contents, at p, before the pass looks at it for line ends.
// Sets lineState (the current line's record) to statePreprocessor when a
// directive starts the line. A multi-line string runs to the next
// occurrence of its own delimiter (the escape character takes the byte after
// it into the string, a line end excepted); lines that begin inside it start
// in stateInString + its delimiter's number.
void syntaxStep(SyntaxAnalysis& a, const char* p, int& lineState);
// After syntaxStep at p, unless p is a line end or a layout switch (then
// the result is 0): takes the bytes that follow p as long as the
// analysis would pass over them without a change (a plain character in the
// normal or preprocessor state, one that neither ends nor escapes in a
// string, one that cannot close a multi-line comment, anything in a
// single-line comment) and none of them is a NUL, LF, CR or layout switch
// (2 or 19). They count as seen; returns how many there
// are (at most 1 GiB a call), which the line-index pass may then skip: for
// it they hold nothing.
int syntaxQuietRun(SyntaxAnalysis& a, const char* p);
// At a line end, when a next line exists: lastChar is the byte before the
// terminator (0 for an empty line), layoutState the next line's layout state
// (0..3). Returns the next line's start state.
int syntaxLineEnd(SyntaxAnalysis& a, char lastChar, int layoutState);

// Receives one byte of the line being coloured: `offset` is its index in the
// line (for the renderer's attribute array), `byte` the character to show
// (with caseConvert the reserved word's own spelling), `colour` a foreground
// colour 0..15. Returns nonzero to go on, 0 when the line is full (the
// renderer's cell limit), which ends the walk at once.
using SyntaxEmit = int (*)(void* context, long long offset, char byte, int colour);

// Colours one line: `text` is the line (NUL-terminated), `startState` its
// record's state, `plainColour` the line's text colour. inComment and
// inPreprocessor are the buffer's working states: set from startState, left
// as the line ends.
void colorLine(const Style& style, const char* text, int startState, int plainColour,
               int& inComment, int& inPreprocessor, SyntaxEmit emit, void* context);

// The same with any callable `int(long long offset, char byte, int colour)`.
template <class F>
void colorLine(const Style& style, const char* text, int startState, int plainColour,
               int& inComment, int& inPreprocessor, F&& emit) {
    colorLine(
        style, text, startState, plainColour, inComment, inPreprocessor,
        [](void* context, long long offset, char byte, int colour) -> int {
            return (*static_cast<std::remove_reference_t<F>*>(context))(offset, byte, colour);
        },
        const_cast<void*>(static_cast<const void*>(std::addressof(emit))));
}
