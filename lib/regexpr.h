// RegExp: a compiled line-editor regular expression (the classic
// compile/step/advance family) with an ignore-case flag.
//
// Syntax: ordinary characters, `.`, `[set]` and `[^set]` (`~` may stand for
// `^`), `*`, `\{m\}`, `\{m,\}`, `\{m,n\}` (0..254), `\(` `\)` (at most 9
// groups), `\1`..`\9`, `\n` (newline), `\c` (c itself), a leading `^` or `~`
// and a trailing `$` as anchors. A pattern ends at its NUL or at a newline.
// An interval after `\(`, `\)`, a back-reference or another interval is
// checked but has no effect. `\{m,\}` takes at most m + 20000 occurrences.
// `\1*` on a group that matched nothing repeats
// nothing.
//
// Matching backtracks: every repetition gives back one occurrence at a time,
// so a pattern of many repetitions (".*.*.*.*x") can take time that grows as
// a power of the text's length. The leftmost match wins; at that position the
// one the greedy-first search finds.
//
// Compiled program: operation code bytes with operands, ended by code 22 (see
// the codes below). Character sets are bit sets: character k is bit (k mod 8)
// of byte (k div 8).
//
// Failures are return values: an expression whose pattern did not compile has
// no program, matches nothing and leaves the code in RegExp::re_error.
//
// Threads: the group positions and interval counters used while compiling and
// matching are per thread, so threads may compile and match at the same time
// as long as each RegExp object is used by one thread at a time (match
// updates the object's match positions).
#pragma once

#include "brexport.h"

class BRE_API RegExp {
public:
    // Operation codes of a compiled program.
    enum : unsigned char {
        CBRA = 2,   // group number: start of a group
        CCHR = 4,   // one character
        CDOT = 8,   // any character but the end of the text
        CCL = 12,   // 16-byte set of characters below 128
        CXCL = 16,  // 32-byte set of all 256 characters
        CDOL = 20,  // end of the text
        CCEOF = 22, // end of program: success
        CKET = 24,  // group number: end of a group
        CBACK = 36, // group number: the text the group matched
        NCCL = 40,  // 16-byte set, bit 0 set: any character not in it
        STAR = 1,   // flag: zero or more times
        RNGE = 3,   // flag: operands followed by minimum and maximum counts
    };
    // Size of the work buffer a pattern is compiled into.
    static const int workSize = 2000;

    // Error code of the most recent failed compilation (kept over successful
    // ones): 11 number >= 255 in \{ \}, 16 not a digit in \{ \}, 25
    // back-reference to a group not closed yet, 36 `\` at the end of the
    // pattern (before its NUL or a newline), 41 empty pattern, 42 \( \) do
    // not pair, 43 more than 9 groups, 44 more than two numbers in \{ \}, 45
    // \{ not closed by \}, 46 minimum above maximum, 49 `[` not closed by
    // `]`, 50 program too big for the work buffer. Each thread has its own.
    static thread_local int re_error;

    RegExp(); // no program: matches nothing
    // A non-zero ignoreCase upper-cases (a..z only) the pattern before
    // compiling and each text before matching. pattern must not be null.
    RegExp(const char* pattern, unsigned long ignoreCase = 0);
    RegExp(const RegExp& other); // match positions of the copy start null
    virtual ~RegExp();

    // Copies program and flags; the match positions stay as they were.
    RegExp& operator=(const RegExp& other);
    // Compiles text case-sensitively and takes it over as above; on an error
    // the expression is left without a program.
    RegExp& operator=(const char* text);

    // 1 when the text (not null) contains a match, else 0. On success the
    // match positions point into text and stay valid while it is unchanged;
    // after a failure they are unspecified.
    int match(const char* text);
    // The same, for a caller that must be able to stop a match that runs
    // long (a pattern that backtracks over one long line): every so many
    // steps of the backtracking it asks keepGoing(context), and when that
    // answers false the match ends at once and returns -1 (no match
    // positions). keepGoing must not use this expression.
    int match(const char* text, bool (*keepGoing)(void* context), void* context);
    int operator==(const char* text) { return match(text); }
    int operator!=(const char* text) { return !match(text); }

    const char* FirstMatchingChar() const { return matchStart; }
    const char* LastMatchingChar() const { return matchEnd; } // just after the match
    int MatchLen() const;

    // Low level. compile translates pattern (ended by eof, NUL or a newline)
    // into buffer, never writing beyond limit itself; it sets the anchored
    // flag and returns the position after the end code, or null with
    // re_error set. step finds the leftmost match of program in text and sets
    // the match start and end; advance matches program at text exactly and
    // sets the match end. Both return 1 on success, else 0. program must be
    // one that compile produced.
    char* compile(const char* pattern, char* buffer, char* limit, int eof);
    int step(const char* text, const char* program);
    int advance(const char* text, const char* program);

private:
    // Helpers of the constructors and assignments; not part of the
    // library's interface, so kept out of the shared library's exports.
    __attribute__((visibility("hidden"))) void compileOwn(const char* pattern);
    __attribute__((visibility("hidden"))) void adopt(const RegExp& other);

    char* program;
    int anchored;
    unsigned int ignoreCase;
    const char* matchStart;
    const char* matchEnd;
    const char* backtrackStop; // always null here: repetitions give back all
};
