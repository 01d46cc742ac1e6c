// Searching the lines of a FileBuffer for a text, forward or backward, with
// plain text (SearchExpression/strsrch) or the library's regular
// expressions (RegExp, when the setting regexpSearch is on). A Scan respects
// case, a Find ignores it (ASCII only). The first match is marked (the
// buffer's found* fields) and both views are moved so that it shows.
//
// Lines are searched in place as the NUL-terminated texts of the line index,
// whole however long they are, so a match never crosses a line end and no
// line is copied, except that a regular expression that ignores case reads
// an upper-cased copy of each line made in one buffer reused for the whole
// search. Lines and columns count from 0; columns are byte offsets.
//
// Main thread only; called without the screen lock held.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cstring.h"
#include "regexpr.h"
#include "strsrch.h"
#include "ui/inputfield.h"

class FileBuffer;

// The text of the last prompted search (empty at start), its direction (1
// forward, 0 backward) and the answers of the search prompts.
extern CString lastSearch;
extern int searchForward;
extern InputHistory searchHistory;

// Removes the search mark and redraws the page.
void clearFound(FileBuffer& buffer);

// Scan (caseSensitive 1) or Find (0), prompted, forward or backward.
void promptedSearch(FileBuffer& buffer, int caseSensitive, int forward);
// The last prompted search again from the mark, in its direction.
void repeatSearch(FileBuffer& buffer);

// The line ends a scan of the contents went through, which number the
// lines from where the count began while `text` holds (no NUL or layout
// switch met: see linescan::countTextLines).
struct LineEndCount {
    const char* to = nullptr; // counted up to here
    int64_t lineEnds = 0;     // before `to`
    bool text = true;
    // Counts [to, until) on (once no longer text, only moves on).
    void countTo(const char* until);
};

// One compiled search text.
class LineMatcher {
public:
    LineMatcher(const char* text, bool ignoreCase, bool regularExpression);
    LineMatcher(const LineMatcher&) = delete;
    LineMatcher& operator=(const LineMatcher&) = delete;

    // False when a regular expression did not compile; error() then says why.
    bool valid() const { return errorCode == 0; }
    // findInBlock can name the lines worth asking.
    bool scansBlocks() const { return !needle.empty(); }
    // An expression that matches only at the start of a line ("^" or "~"
    // first), which the rest of a line can never match.
    bool anchoredAtStart() const { return anchored; }
    CString error() const;

    // The first match in the `size` bytes at text, or null; length receives
    // its length in bytes. The text is one line: it holds no NUL, and need
    // not end in one.
    const char* find(const char* text, int64_t size, int64_t& length);
    // While an expression backtracks inside one line, find asks
    // keepGoing(context) every so often; when it answers false, find gives
    // null and stopped() is true from then on.
    void askWhileMatching(bool (*keepGoing)(void* context), void* context) {
        askKeepGoing = keepGoing;
        askContext = context;
    }
    bool stopped() const { return wasStopped; }
    // The first place in [from, end) that holds a text every match
    // contains, or null: the pattern's bytes (plain text), or the longest
    // literal run that every match of the expression holds ("EBRA" in
    // "[Z]EBRA.*FINCH"). Over the contents of a buffer, line ends and all,
    // it names the next line worth giving to find() without a call per
    // line. Only when scansBlocks().
    // With `pages`, the buffer whose contents these are: the pages of what
    // was gone through are let go of (FileBuffer::forgetPages). With
    // `count` (whose `to` is `from`), the line ends before the place found
    // (or `end`) are counted on, in the same pass. The keepGoing of
    // askWhileMatching is asked between the scan's steps (a block of
    // gigabytes read from a disk takes seconds): on false, null, and
    // stopped() is true.
    const char* findInBlock(const char* from, const char* end, const FileBuffer* pages = nullptr,
                            LineEndCount* count = nullptr);

private:
    bool regular;
    bool ignoreCase;
    bool anchored;
    int errorCode = 0;
    int64_t patternLength;
    // A text every match contains (upper-cased when case is ignored); empty
    // when nothing is known.
    std::string needle;
    // Of an expression: the literal runs that every match holds, in their
    // order (the needle is the longest); upper-cased when case is ignored.
    std::vector<std::string> runs;
    bool holdsRuns(const char* text, size_t length) const;
    SearchExpression plain;
    SearchExpression needleSearch; // of the needle, for findInBlock
    RegExp expression;
    std::vector<char> subjectCopy; // the line, NUL-terminated (upper-cased), reused
    bool (*askKeepGoing)(void*) = nullptr;
    void* askContext = nullptr;
    bool wasStopped = false;
};

// Searches lines from `first` one by one in the direction until one matches
// or the end is passed (lineCount forward, -1 backward). Returns the line,
// -1 when none, or searchInterrupted when Esc was pressed during a search
// that took a while (an expression that backtracks much on long lines can
// take minutes); column and length receive the match.
constexpr int64_t searchInterrupted = -2;
int64_t searchLines(FileBuffer& buffer, LineMatcher& matcher, int64_t first, bool forward,
                    int64_t& column, int64_t& length);

// Every match of the last search on the page, beside the one found, is
// drawn in a quieter colour of its own (ViewSettings::otherMatchForegndColor
// and otherMatchBackgndColor, which a style may set) until the mark is
// removed (clearFound, "C") or the next search.
// The most of a line the other matches are looked for in: the bytes up to
// the columns on screen and a little further, never more than this, so a
// line of a megabyte costs no more than one of a few hundred bytes (around
// a hexadecimal row likewise a few hundred bytes either side).
inline constexpr int otherMatchReach = 4096;
// When the last search marks the page of this buffer: sets marked[i] to 1
// for every byte i (< otherMatchReach) of the line's text that lies in one
// of its matches, 0 for the others, and returns true; false (marked
// untouched) when there is nothing to mark.
bool markOtherMatches(const FileBuffer& buffer, const char* text, int64_t length,
                      unsigned char (&marked)[otherMatchReach]);
// The same for the hexadecimal view: marked[i] for the byte at offset
// from + i of the contents, for the 16 bytes of one row (to - from <= 16).
bool markOtherMatchesAt(const FileBuffer& buffer, int64_t from, int64_t to,
                        unsigned char (&marked)[16]);

// Marks the match (line, byte column, length) and moves both views to it.
void markMatch(FileBuffer& buffer, int64_t line, int64_t column, int64_t length);
// The view moves alone, for the mark as it stands; cols and rows of the
// screen.
void moveTextViewToMark(FileBuffer& buffer, int cols, int rows);
void moveHexViewToMark(FileBuffer& buffer, int rows);
