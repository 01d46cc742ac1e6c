/*
 * Applies a style's rules to text in two ways: a running analysis finds the state in which lines
 * start, and colorLine colours one line from such a state. beginSyntaxAnalysis comes first,
 * because it fills the table of starting bytes that the other steps consult. syntaxStep then takes
 * a byte, syntaxQuietRun tells how many bytes after it can be passed over, and syntaxLineEnd gives
 * the state for the next line. Both ways use the same match functions, so a change to one of these
 * affects the stored states and the colours alike.
 */
#include "viewer/style/syntax.h"

#include "asciifold.h"

#include <cstring>

namespace {

char upper(char c) {
    return static_cast<char>(foldAscii(static_cast<unsigned char>(c)));
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isWordChar(char c) {
    return isLetter(c) || isDigit(c) || c == '_';
}
bool isWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Length of `prefix` when the text at p starts with it, else 0.
int prefixLength(const char* prefix, const char* p, bool exact) {
    // An empty prefix gives 0, so a delimiter the style leaves empty matches nowhere. The text's
    // final NUL differs from any prefix byte, which keeps the loop from reading past it.
    int n = 0;
    for (; prefix[n]; ++n)
        if (exact ? prefix[n] != p[n] : upper(prefix[n]) != upper(p[n]))
            return 0;
    return n;
}

int firstPrefix(const std::vector<CString>& list, const char* p, bool exact) {
    // The first entry that matches wins, not the longest: with "-" listed before "--", the text
    // "--" gives 1.
    for (const CString& entry : list)
        if (int n = prefixLength(entry, p, exact))
            return n;
    return 0;
}

// Bits of SyntaxAnalysis::starts. startsString marks the bytes that may end
// or escape a string (every delimiter and the escape: more than the one
// quote, which only makes a quiet run stop early); white marks white space.
enum { startsNormal = 1, startsClose = 2, startsLine = 4, startsString = 8, white = 16 };

constexpr int maxQuietRun = 1 << 30;

// Sets `bit` for the byte that begins a delimiter. syntaxStep tries no match on a byte without its
// bit, so with bothCases both letter cases must be marked: "rem" marks "r" and "R", and so does
// "REM".
void markFirst(SyntaxAnalysis& a, const char* text, unsigned char bit, bool bothCases) {
    const unsigned char c = static_cast<unsigned char>(text[0]);
    if (c == 0)
        return;
    a.starts[c] |= bit;
    if (bothCases) {
        a.starts[static_cast<unsigned char>(upper(static_cast<char>(c)))] |= bit;
        if (c >= 'A' && c <= 'Z')
            a.starts[c - 'A' + 'a'] |= bit;
    }
}

} // namespace

bool syntaxActive(const Style* style) {
    // A style without reserved words counts as inactive, even if it defines comments or strings.
    return style && !style->reserved.empty();
}

bool isStringDelimiter(const Style& style, const char* p) {
    // strchr also finds the terminating NUL, so without the test of *p the end of the text would
    // count as a delimiter.
    return *p && std::strchr(style.strings, *p);
}

bool isSymbol(const Style& style, const char* p) {
    return *p && std::strchr(style.symbols, *p);
}

int matchSingleLineComment(const Style& style, const char* p) {
    return firstPrefix(style.singleLineComment, p, style.caseSensitive != 0);
}

int matchOpenComment(const Style& style, const char* p) {
    return firstPrefix(style.openComment, p, true);
}

int matchCloseComment(const Style& style, const char* p) {
    return firstPrefix(style.closeComment, p, true);
}

int matchNumberPrefix(const Style& style, const char* p) {
    return firstPrefix(style.numberPrefix, p, true);
}

int matchOpenPreprocessor(const Style& style, const char* p) {
    return prefixLength(style.openPreprocessor, p, true);
}

int matchClosePreprocessor(const Style& style, const char* p) {
    return prefixLength(style.closePreprocessor, p, true);
}

int matchMultiLineString(const Style& style, const char* p, int& index) {
    const int count = static_cast<int>(style.multiLineStrings.size());
    for (index = 0; index < count; ++index)
        if (int n = prefixLength(style.multiLineStrings[index], p, true))
            return n;
    return 0;
}

// Orders a list word against the text at p: negative when the word sorts before it, 0 when the
// text holds exactly this word. A word that is only the start of a longer one sorts before it:
// "int" against "integer" gives -1, against "int(" 0. Bytes compare as signed char, and in upper
// case when case is ignored; findReserved relies on the list being sorted the same way.
int compareWord(const char* word, const char* p, bool caseSensitive) {
    for (; *word; ++word, ++p) {
        const char w = caseSensitive ? *word : upper(*word);
        const char t = caseSensitive ? *p : upper(*p);
        if (w != t)
            return static_cast<signed char>(w) - static_cast<signed char>(t);
    }
    return isWordChar(*p) ? -1 : 0;
}

const CString* findReserved(const Style& style, const char* p) {
    const std::vector<CString>& words = style.reserved;
    const int count = static_cast<int>(words.size());
    const bool exact = style.caseSensitive != 0;
    int lo = 0;
    int hi = count;
    // hi starts at count, one past the last index, so mid can reach count when the text sorts
    // after every word; the test below ends the search there. It also covers an empty list.
    while (hi >= lo) {
        const int mid = (lo + hi) / 2;
        if (mid >= count)
            return nullptr;
        const int result = compareWord(words[mid], p, exact);
        if (result == 0) {
            // Words that differ only in case are equal when case is ignored. The last of such
            // neighbours is taken, and its spelling is what colorLine shows under caseConvert.
            int last = mid;
            while (last + 1 < count && compareWord(words[last + 1], p, exact) == 0)
                ++last;
            return &words[last];
        }
        if (result < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return nullptr;
}

void beginSyntaxAnalysis(SyntaxAnalysis& a, Style& style) {
    a = SyntaxAnalysis();
    // Only the pointer is kept, so the style must outlive the analysis. The table is not refreshed
    // either: after a change to the style's delimiters, begin again.
    a.style = &style;
    style.view.wordBreak = 0;
    for (const char* q = style.strings; *q; ++q)
        a.starts[static_cast<unsigned char>(*q)] |= startsNormal;
    markFirst(a, style.openPreprocessor, startsNormal, false);
    for (const CString& s : style.singleLineComment)
        markFirst(a, s, startsNormal, style.caseSensitive == 0);
    for (const CString& s : style.openComment)
        markFirst(a, s, startsNormal, false);
    for (const CString& s : style.closeComment)
        markFirst(a, s, startsClose, false);
    // A multi-line string starts, and ends, at its delimiter.
    for (const CString& s : style.multiLineStrings) {
        markFirst(a, s, startsNormal, false);
        markFirst(a, s, startsString, false);
    }
    // These bytes stop a quiet run in every state, so the caller's pass sees each of them itself.
    // The 0 also keeps the run inside the text.
    for (unsigned char c : {0, 10, 13, 2, 19})
        a.starts[c] |= startsLine;
    for (const char* q = style.strings; *q; ++q)
        a.starts[static_cast<unsigned char>(*q)] |= startsString;
    a.starts[static_cast<unsigned char>(style.escape)] |= startsString;
    for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'})
        a.starts[c] |= white;
}

void syntaxStep(SyntaxAnalysis& a, const char* p, int& lineState) {
    // The remaining bytes of a token already recognised are passed without being matched again.
    if (a.skip > 0) {
        --a.skip;
        return;
    }
    const Style& s = *a.style;
    const char c = *p;
    const unsigned char starts = a.starts[static_cast<unsigned char>(c)];
    int n;
    switch (a.syntaxState) {
    case SyntaxAnalysis::normal:
        if (!(starts & startsNormal))
            break;
        // Tried before the one-byte delimiters, since a long delimiter may begin with one of them:
        // with `"""` in the list, n is 3 and skip 2, instead of an ordinary string opening at the
        // first quote.
        if ((n = matchMultiLineString(s, p, a.stringIndex))) {
            a.syntaxState = SyntaxAnalysis::multiLineString;
            a.skip = n - 1;
        } else if (isStringDelimiter(s, p)) {
            a.stringQuote = c;
            a.syntaxState = SyntaxAnalysis::string;
        } else if (a.nonBlankCount == 0 && matchOpenPreprocessor(s, p)) {
            // The state is written back to the current line, as colorLine does not look for the
            // opening delimiter itself. nonBlankCount rises only after the switch, so it is still
            // 0 at the line's first non-blank byte.
            lineState = statePreprocessor;
            a.syntaxState = SyntaxAnalysis::preprocessor;
        } else if (matchSingleLineComment(s, p)) {
            a.syntaxState = SyntaxAnalysis::singleLineComment;
        } else if (matchOpenComment(s, p)) {
            a.syntaxState = SyntaxAnalysis::multiLineComment;
        }
        break;
    case SyntaxAnalysis::string:
        if (c == a.stringQuote) {
            a.syntaxState = SyntaxAnalysis::normal;
            // A style whose escape is the quote itself doubles it.
            if (c == s.escape && p[1] == a.stringQuote)
                a.skip = 1;
        } else if (c && c == s.escape && p[1] && p[1] != '\n' && p[1] != '\r') {
            // The escaped byte belongs to the string whatever it is, as in
            // colorLine: "\\" before a quote must not keep the string open.
            a.skip = 1;
        }
        break;
    case SyntaxAnalysis::preprocessor:
        if (!(starts & startsNormal))
            break;
        // Within a directive only comments are looked for; quotes do not open a string here.
        if (matchSingleLineComment(s, p)) {
            a.syntaxState = SyntaxAnalysis::singleLineComment;
        } else if (matchOpenComment(s, p)) {
            a.syntaxState = SyntaxAnalysis::multiLineComment;
            a.commentInDirective = true;
        }
        break;
    case SyntaxAnalysis::multiLineComment:
        if (starts & startsClose) {
            if (int n = matchCloseComment(s, p)) {
                // A comment inside a directive stands for a blank: the
                // directive goes on after it.
                a.syntaxState =
                    a.commentInDirective ? SyntaxAnalysis::preprocessor : SyntaxAnalysis::normal;
                a.commentInDirective = false;
                // colorLine takes the whole delimiter; so must the analysis,
                // or the "/" of "*/" could open a "//" comment.
                a.skip = n - 1;
            }
        }
        break;
    case SyntaxAnalysis::multiLineString:
        if (!(starts & startsString))
            break;
        // startsString is set for the delimiters of all strings, so the match is made against the
        // one that opened this string: `'''` inside `"""` leaves it open.
        if ((n = prefixLength(s.multiLineStrings[a.stringIndex], p, true))) {
            a.syntaxState = SyntaxAnalysis::normal;
            a.skip = n - 1;
        } else if (c && c == s.escape && p[1] && p[1] != '\n' && p[1] != '\r') {
            a.skip = 1;
        }
        break;
    case SyntaxAnalysis::singleLineComment:
        break;
    }
    if (c && !isWhite(c))
        ++a.nonBlankCount;
}

int syntaxQuietRun(SyntaxAnalysis& a, const char* p) {
    // After a line end (the final NUL among them) the pass itself goes on,
    // and bytes that belong to a token are passed by syntaxStep.
    if (a.skip > 0 || (a.starts[static_cast<unsigned char>(*p)] & startsLine))
        return 0;
    unsigned char stop = startsLine;
    switch (a.syntaxState) {
    case SyntaxAnalysis::normal:
    case SyntaxAnalysis::preprocessor:
        stop |= startsNormal;
        break;
    case SyntaxAnalysis::multiLineComment:
        stop |= startsClose;
        break;
    case SyntaxAnalysis::string:
    case SyntaxAnalysis::multiLineString:
        stop |= startsString;
        break;
    case SyntaxAnalysis::singleLineComment:
        break;
    }
    // A run ends after 1 GiB at the latest, so that its length fits an int
    // on a line of any length; the pass then looks at one byte and goes on.
    const unsigned char* q = reinterpret_cast<const unsigned char*>(p) + 1;
    int run = 0, blanks = 0;
    for (unsigned char bits; run < maxQuietRun && !((bits = a.starts[q[run]]) & stop); ++run)
        blanks += (bits & white) != 0;
    // Keeps the count as if syntaxStep had seen each byte; otherwise a directive's opening
    // delimiter after other text could pass for the first thing on the line. In the run " bc", 3
    // bytes less 1 blank add 2.
    a.nonBlankCount += run - blanks;
    return run;
}

int syntaxLineEnd(SyntaxAnalysis& a, char lastChar, int layoutState) {
    int next;
    a.skip = 0;
    // A directive goes on only if the line ends in the continuation character; a value of 0 means
    // the style has none.
    if (a.syntaxState == SyntaxAnalysis::preprocessor && a.style->lineContinuation &&
        lastChar == a.style->lineContinuation) {
        next = statePreprocessor;
    } else if (a.syntaxState == SyntaxAnalysis::multiLineComment) {
        // commentInDirective is kept here, so a comment begun in a directive leads back into it
        // even when it closes some lines later.
        next = stateInComment;
    } else if (a.syntaxState == SyntaxAnalysis::multiLineString) {
        // The index travels inside the state: colorLine subtracts stateInString to get it back,
        // and reads any state from stateInString up as a string.
        next = stateInString + a.stringIndex;
    } else {
        // Nothing carries over, so the caller's own state is used. Ordinary strings and
        // single-line comments end here, closed or not.
        next = layoutState;
        a.syntaxState = SyntaxAnalysis::normal;
        a.commentInDirective = false;
    }
    a.nonBlankCount = 0;
    return next;
}

// Colours one NUL-terminated line, starting from the state the analysis found for it. The tests in
// the loop are ordered, and the first that matches takes its bytes. inComment and inPreprocessor
// are left as they stand where the colouring stops, which may be before the line's end if emit
// returns false.
void colorLine(const Style& s, const char* text, int startState, int plainColour, int& inComment,
               int& inPreprocessor, SyntaxEmit emit, void* context) {
    inComment = startState == stateInComment;
    inPreprocessor = startState == statePreprocessor;
    // The multi-line string the line is in, -1 for none.
    int inString = startState >= stateInString &&
                           startState - stateInString < static_cast<int>(s.multiLineStrings.size())
                       ? startState - stateInString
                       : -1;
    long long i = 0;
    // Emits n bytes from i in one colour (the text's own bytes unless
    // `shown` gives others); false when the renderer's line is full.
    auto put = [&](long long n, int colour, const char* shown = nullptr) {
        for (long long k = 0; k < n; ++k, ++i)
            if (!emit(context, i, shown ? shown[k] : text[i], colour))
                return false;
        return true;
    };
    while (text[i]) {
        const char* p = text + i;
        long long n;
        if (inString >= 0) {
            n = prefixLength(s.multiLineStrings[inString], p, true);
            if (n)
                inString = -1;
            else
                n = s.escape && *p == s.escape && p[1] ? 2 : 1;
            // An escape and the byte after it go out as a pair, so that byte cannot begin the
            // closing delimiter: in `\"""` the pair takes the first quote, and the two left do not
            // match `"""`.
            if (!put(n, s.stringColor))
                return;
            continue;
        }
        if (inComment) {
            n = matchCloseComment(s, p);
            if (n)
                inComment = 0;
            if (!put(n ? n : 1, s.commentColor))
                return;
            continue;
        }
        if (matchSingleLineComment(s, p)) {
            put(static_cast<long long>(std::strlen(p)), s.commentColor);
            return;
        }
        if (matchOpenComment(s, p)) {
            // Only the first byte: the rest of the delimiter is read as the
            // comment's text, so "/*/" opens and closes.
            inComment = 1;
            if (!put(1, s.commentColor))
                return;
            continue;
        }
        if (inPreprocessor) {
            // A comment breaks out with inPreprocessor still set, so the outer loop colours the
            // comment and then comes back here. After the closing delimiter the rest of the line
            // is coloured as ordinary text.
            while (text[i]) {
                const char* q = text + i;
                if (s.closePreprocessor.length() > 0 && (n = matchClosePreprocessor(s, q))) {
                    inPreprocessor = 0;
                    if (!put(n, s.preprocessorColor))
                        return;
                    break;
                }
                if (matchSingleLineComment(s, q) || matchOpenComment(s, q))
                    break;
                if (!put(1, s.preprocessorColor))
                    return;
            }
            continue;
        }
        int index;
        if ((n = matchMultiLineString(s, p, index))) {
            inString = index;
            if (!put(n, s.stringColor))
                return;
            continue;
        }
        if (isStringDelimiter(s, p)) {
            const char quote = *p;
            if (!put(1, s.stringColor))
                return;
            while (text[i]) {
                const char c = text[i];
                // The quote is never taken as an escape, even if the style makes it one. 'it''s'
                // then comes out as two strings, 'it' and 's', side by side in the same colour.
                // The test of text[i + 1] keeps a pair from running over the final NUL.
                const bool escaped = c != quote && s.escape && c == s.escape && text[i + 1];
                if (!put(escaped ? 2 : 1, s.stringColor))
                    return;
                if (c == quote)
                    break;
            }
            continue;
        }
        if (isSymbol(s, p)) {
            if (!put(1, s.symbolsColor))
                return;
            continue;
        }
        // Tried before plain digits, as "0x" begins with one. The byte after the prefix is taken
        // whatever it is, and hex digits after that: for "0xFF;" n goes from 2 to 3 for the first
        // F, then to 4, and stops at ";".
        if ((n = matchNumberPrefix(s, p))) {
            if (p[n])
                for (++n; isHexDigit(p[n]); ++n) {
                }
            if (!put(n, s.numberColor))
                return;
            continue;
        }
        if (isDigit(*p)) {
            for (n = 1; isDigit(p[n]); ++n) {
            }
            if (!put(n, s.numberColor))
                return;
            continue;
        }
        if (const CString* word = findReserved(s, p)) {
            // The list word matched byte for byte apart from case, so its length is also the
            // length in the text, and i stays in step when the list's spelling is shown.
            if (!put(word->length(), s.reservedColor,
                     s.caseConvert ? static_cast<const char*>(*word) : nullptr))
                return;
            continue;
        }
        if (isLetter(*p) || *p == '_') {
            for (n = 1; isWordChar(p[n]); ++n) {
            }
            // The whole identifier is taken at once, so findReserved is not tried inside it:
            // "myint" does not show "int" as reserved.
            if (!put(n, s.identColor))
                return;
            continue;
        }
        // Whatever matched nothing advances by one byte, so the loop moves on.
        if (!put(1, plainColour))
            return;
    }
}
