/*
 * Compiles a line-editor pattern into a flat byte program and runs that program over
 * NUL-terminated text by backtracking. The constructor compiles into a large scratch buffer and
 * keeps a copy cut to size; matching folds the text if case is ignored, tries start positions from
 * left to right, and interprets the program at each. The interpreter loops over plain elements and
 * calls itself for whatever follows a repetition. Group positions, interval counters and the stop
 * request are thread-local and shared by all expressions of a thread, while the anchored flag
 * belongs to the object and is set by compiling, so that must come before searching.
 */
#include "regexpr.h"

#include "asciifold.h"

#include <cstdlib>
#include <cstring>

thread_local int RegExp::re_error = 0;

namespace {

const int NBRA = 9;
// Texts longer than this are upper-cased into a buffer of their own, so that
// one huge line does not stay allocated for the rest of the thread's life.
const unsigned long bigText = 64 * 1024;

// Matching and compiling state shared by every expression of one thread.
// Being per thread, two threads never see each other's group positions.
thread_local const unsigned char* braslist[NBRA];
// Both lists are indexed by group number from 0 to 8, so `\1` in a pattern reads entry 0. The
// pointers refer to the text being matched, which is the folded copy when case is ignored.
thread_local const unsigned char* braelist[NBRA];
// Used only while compiling: the count of groups opened so far, which is also the number the next
// `\(` gets.
thread_local int nbra;
// low and size can be shared by nested advance calls because each repetition has finished counting
// with them before it reaches the recursive call.
thread_local int low;
thread_local int size;

// A reused buffer for the upper-cased copies of texts matched ignoring case,
// so that a search over many lines does not allocate per line.
struct CopyBuffer {
    char* text = nullptr;
    // Either 0 or bigText: the buffer grows once, straight to its full size, and the value changes
    // only after realloc has succeeded.
    unsigned long capacity = 0;
    ~CopyBuffer() { std::free(text); }
};
thread_local CopyBuffer copyBuffer;

// The caller's question of match(text, keepGoing, context), asked every
// askInterval calls of advance (each step of the backtracking is one);
// `abandoned` once it answered false, which makes every advance fail at once.
constexpr unsigned long askInterval = 1ul << 18;
// Null during a plain match(text), which is how advance knows not to count steps.
thread_local bool (*askKeepGoing)(void*) = nullptr;
thread_local void* askContext = nullptr;
thread_local unsigned long stepsToAsk = 0;
thread_local bool abandoned = false;

// Character 97 ('a') is bit 1 of byte 12, as 97 / 8 = 12 remainder 1. With a 16-byte set the
// caller must first check that c is below 128, or the read falls beyond the set.
inline bool isThere(const unsigned char* set, unsigned c) {
    return set[c >> 3] & (1u << (c & 7));
}

inline void place(unsigned char* set, unsigned c) {
    set[c >> 3] |= 1u << (c & 7);
}

// Turns the stored minimum and maximum into required and optional counts: `\{2,5\}` gives low 2
// and size 3. A stored maximum of 255 means no upper limit and becomes 20000 optional occurrences.
void getRange(const unsigned char* bounds) {
    low = bounds[0];
    size = bounds[1] == 255 ? 20000 : bounds[1] - low;
}

// Bytes taken by the element at p, its code included.
unsigned long elementSize(const unsigned char* p) {
    // These sizes must agree with what compile writes and advance skips: one code byte, then the
    // operand, then two bounds for an interval. A set of 16 bytes with an interval is thus 1 + 16
    // + 2 = 19. A new code without its entry here would make programSize lose its place and copies
    // come out with the wrong length.
    switch (*p) {
    case RegExp::CBRA:
    case RegExp::CKET:
    case RegExp::CBACK:
    case RegExp::CBACK | RegExp::STAR:
    case RegExp::CCHR:
    case RegExp::CCHR | RegExp::STAR:
        return 2;
    case RegExp::CCHR | RegExp::RNGE:
        return 4;
    case RegExp::CDOT | RegExp::RNGE:
        return 3;
    case RegExp::CCL:
    case RegExp::CCL | RegExp::STAR:
    case RegExp::NCCL:
    case RegExp::NCCL | RegExp::STAR:
        return 17;
    case RegExp::CCL | RegExp::RNGE:
    case RegExp::NCCL | RegExp::RNGE:
        return 19;
    case RegExp::CXCL:
    case RegExp::CXCL | RegExp::STAR:
        return 33;
    case RegExp::CXCL | RegExp::RNGE:
        return 35;
    default: // CDOT, CDOT | STAR, CDOL, CCEOF
        return 1;
    }
}

unsigned long programSize(const char* program) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(program);
    unsigned long n = 0;
    // The walk goes element by element because an operand byte, such as a literal character or
    // part of a set, may itself have the value of CCEOF.
    while (p[n] != RegExp::CCEOF)
        n += elementSize(p + n);
    return n + 1;
}

char* copyProgram(const char* program) {
    if (!program)
        return nullptr;
    unsigned long n = programSize(program);
    char* copy = static_cast<char*>(std::malloc(n));
    if (copy)
        std::memcpy(copy, program, n);
    return copy;
}

} // namespace

RegExp::RegExp()
    : program(nullptr), anchored(0), ignoreCase(0), matchStart(nullptr), matchEnd(nullptr),
      backtrackStop(nullptr) {}

RegExp::RegExp(const char* pattern, unsigned long ignore)
    : program(nullptr), anchored(0), ignoreCase(ignore ? 1 : 0), matchStart(nullptr),
      matchEnd(nullptr), backtrackStop(nullptr) {
    compileOwn(pattern ? pattern : "");
}

RegExp::RegExp(const RegExp& other)
    : program(nullptr), anchored(0), ignoreCase(0), matchStart(nullptr), matchEnd(nullptr),
      backtrackStop(nullptr) {
    adopt(other);
}

RegExp::~RegExp() {
    std::free(program);
}

RegExp& RegExp::operator=(const RegExp& other) {
    // Without this test a self-assignment would free the program and then copy from the freed
    // memory.
    if (this != &other) {
        std::free(program);
        adopt(other);
    }
    return *this;
}

RegExp& RegExp::operator=(const char* text) {
    // Compiling into a temporary reuses the constructor's handling of null (taken as an empty
    // pattern, so error 41) and of failures. The assignment then makes its own copy of the
    // program, so the temporary can free its own, and it also takes over the cleared ignoreCase
    // flag.
    RegExp fresh(text, 0);
    return *this = fresh;
}

// Overwrites the program pointer without freeing it, so the caller must have released the old
// program or never had one. If the copy cannot be allocated, the program stays null and the
// expression matches nothing.
void RegExp::adopt(const RegExp& other) {
    program = copyProgram(other.program);
    anchored = other.anchored;
    ignoreCase = other.ignoreCase;
}

void RegExp::compileOwn(const char* pattern) {
    char* work = static_cast<char*>(std::malloc(workSize));
    char* folded = nullptr;
    const char* text = pattern;
    if (work && ignoreCase) {
        unsigned long n = std::strlen(pattern);
        folded = static_cast<char*>(std::malloc(n + 1));
        if (folded) {
            for (unsigned long i = 0; i <= n; ++i)
                folded[i] = static_cast<char>(foldAscii(static_cast<unsigned char>(pattern[i])));
        }
        // When the folded copy could not be allocated this makes text null, so the compilation
        // below is skipped rather than run on the unfolded pattern.
        text = folded;
    }
    if (work && text) {
        // The limit is the last byte of the buffer, not the one after it, because compile may
        // write at the limit itself.
        char* end = compile(text, work, work + workSize - 1, 0);
        if (end) {
            program = static_cast<char*>(std::malloc(end - work));
            if (program)
                std::memcpy(program, work, end - work);
        }
    }
    std::free(folded);
    std::free(work);
}

int RegExp::MatchLen() const {
    // A result of 0 stands for an empty match as well as for missing positions; FirstMatchingChar
    // tells the two apart.
    if (!matchStart || !matchEnd)
        return 0;
    return static_cast<int>(matchEnd - matchStart);
}

int RegExp::match(const char* text, bool (*keepGoing)(void*), void* context) {
    askKeepGoing = keepGoing;
    askContext = context;
    stepsToAsk = askInterval;
    abandoned = false;
    const int found = match(text);
    // Saved before the flag is reset, since a 0 from match alone cannot tell an abandoned search
    // from a finished one.
    const bool stopped = abandoned;
    askKeepGoing = nullptr;
    askContext = nullptr;
    abandoned = false;
    if (stopped) {
        // An anchored search sets matchStart before it knows the outcome, so the positions have to
        // be cleared here.
        matchStart = matchEnd = nullptr;
        return -1;
    }
    return found;
}

int RegExp::match(const char* text) {
    if (!program)
        return 0;
    if (!ignoreCase)
        return step(text, program); // the text itself serves: step never writes to it
    unsigned long n = std::strlen(text) + 1;
    char* copy = copyBuffer.text;
    if (n > bigText) {
        // A text of up to 65536 bytes, its NUL included, goes into the shared buffer; a longer one
        // gets a block that is released at the end of this call.
        copy = static_cast<char*>(std::malloc(n));
    } else if (n > copyBuffer.capacity) {
        copy = static_cast<char*>(std::realloc(copyBuffer.text, bigText));
        if (copy) {
            copyBuffer.text = copy;
            copyBuffer.capacity = bigText;
        }
    }
    if (!copy)
        return 0;
    for (unsigned long i = 0; i < n; ++i)
        copy[i] = static_cast<char>(foldAscii(static_cast<unsigned char>(text[i])));
    int found = step(copy, program);
    if (found) {
        // The search ran on the copy, so its positions point there. Folding replaces byte for
        // byte, so the same offsets hold in the caller's text. This must happen before the copy is
        // freed.
        matchStart = text + (matchStart - copy);
        matchEnd = text + (matchEnd - copy);
    }
    if (copy != copyBuffer.text)
        std::free(copy);
    return found;
}

char* RegExp::compile(const char* pattern, char* buffer, char* limit, int eof) {
    const unsigned char* sp = reinterpret_cast<const unsigned char*>(pattern);
    unsigned char* ep = reinterpret_cast<unsigned char*>(buffer);
    unsigned char* const endbuf = reinterpret_cast<unsigned char*>(limit);
    const int end = static_cast<unsigned char>(eof);
    // Reading never moves past the pattern's NUL, so no construct can run
    // off the end of the text, however it is cut short.
    auto getc = [&sp]() -> int {
        int c = *sp;
        if (c)
            ++sp;
        return c;
    };
    // Mirrors getc, which does not advance on the NUL; stepping back for it would make the last
    // character be read twice.
    auto ungetc = [&sp](int c) {
        if (c)
            --sp;
    };
    auto ends = [end](int c) { return c == end || c == 0 || c == '\n'; };
    auto fail = [](int code) -> char* {
        re_error = code;
        return nullptr;
    };

    int c = getc();
    if (ends(c))
        return fail(41);
    unsigned char* lastep = nullptr;
    // A stack of the groups still open, so that each `\)` closes the innermost one: in
    // `\(a\(b\)\)` the first `\)` closes group 1 and the second closes group 0.
    int bracket[NBRA];
    int open = 0;
    unsigned closed = 0; // bit g: group g has been closed
    anchored = 0;
    nbra = 0;
    if (c == '^' || c == '~')
        anchored = 1;
    else
        ungetc(c);

    for (;;) {
        // Past this test ep is at most one below the limit, so a two-byte element or a pair of
        // bounds ends at the limit at the latest. Sets are longer and check for room themselves.
        if (ep >= endbuf)
            return fail(50);
        c = getc();
        // lastep is the element a following `*` or `\{` applies to. Those two leave it alone so
        // that they can still alter the element before them; anything else moves it to where the
        // next code will go. It is null only while nothing precedes the repetition.
        if (c != '*' && (c != '\\' || *sp != '{'))
            lastep = ep;
        if (ends(c)) {
            if (c == '\n')
                ungetc(c);
            *ep++ = CCEOF;
            if (open)
                return fail(42);
            return reinterpret_cast<char*>(ep);
        }
        bool literal = false;
        switch (c) {
        case '.':
            *ep++ = CDOT;
            break;

        case '*':
            // With nothing before it, or directly after a group mark, `*` stands for itself.
            // Groups therefore cannot be repeated as a whole.
            if (!lastep || *lastep == CBRA || *lastep == CKET)
                literal = true;
            else
                *lastep |= STAR;
            break;

        case '$':
            // `$` is an anchor only as the last character of the pattern; in `a$b` it is an
            // ordinary character.
            if (!ends(*sp))
                literal = true;
            else
                *ep++ = CDOL;
            break;

        case '[': {
            if (ep + 17 >= endbuf)
                return fail(50);
            unsigned char* code = ep;
            *ep++ = CCL;
            std::memset(ep, 0, 16);
            bool neg = false;
            bool wide = false;
            int lc = 0;
            // A member of 128 or more needs the 32-byte set.
            auto widen = [&](int m) {
                if (m < 128 || wide)
                    return true;
                if (ep + 32 >= endbuf)
                    return false;
                wide = true;
                *code = CXCL;
                std::memset(ep + 16, 0, 16);
                return true;
            };
            c = getc();
            if (c == '^' || c == '~') {
                neg = true;
                c = getc();
            }
            // The body runs before the first test for `]`, so a `]` in first place is a member:
            // `[]a]` holds `]` and `a`. A backslash has no special meaning inside a set.
            do {
                if (c == 0 || c == '\n')
                    return fail(49);
                if (!widen(c))
                    return fail(50);
                // A `-` forms a range only after a member; in first place, or just before the
                // closing `]`, it is a member itself.
                if (c == '-' && lc != 0) {
                    c = getc();
                    if (c == ']') {
                        place(ep, '-');
                        break;
                    }
                    if (c == 0 || c == '\n')
                        return fail(49);
                    if (!widen(c))
                        return fail(50);
                    // Places all but the upper end, which is placed below. For `a-d` this adds a,
                    // b and c, and then d. A reversed range such as `d-a` skips the loop and
                    // yields just its two ends.
                    while (lc < c)
                        place(ep, lc++);
                }
                lc = c;
                place(ep, c);
            } while ((c = getc()) != ']');
            if (neg) {
                if (wide) {
                    for (int i = 0; i < 32; ++i)
                        ep[i] ^= 0xFF;
                    // Complementing the set also put character 0 in it. Taking it out keeps a
                    // match from running past the end of the text, as no separate code for negated
                    // wide sets exists.
                    ep[0] &= 0xFE;
                } else {
                    *code = NCCL;
                    ep[0] |= 1; // the end of the text is "in" the set, so never matches
                }
            }
            ep += wide ? 32 : 16;
            break;
        }

        case '\\':
            c = getc();
            switch (c) {
            case '(':
                if (nbra >= NBRA)
                    return fail(43);
                bracket[open++] = nbra;
                *ep++ = CBRA;
                *ep++ = static_cast<unsigned char>(nbra++);
                break;

            case ')': {
                if (open <= 0)
                    return fail(42);
                int g = bracket[--open];
                *ep++ = CKET;
                *ep++ = static_cast<unsigned char>(g);
                // Recorded so that a back-reference is accepted only after its group's end mark is
                // in the program; matching then sets both positions before it reads them.
                closed |= 1u << g;
                break;
            }

            case '{': {
                if (!lastep) {
                    literal = true;
                    break;
                }
                // The 255 stays in place for `\{m,\}` and is what getRange reads as no upper
                // limit. Written numbers of 255 or more are rejected, so the two cannot be
                // confused.
                int numbers[2] = {0, 255};
                int count = 0;
                bool comma = false;
                for (;;) {
                    c = getc();
                    int i = 0;
                    do {
                        if (c < '0' || c > '9')
                            return fail(16);
                        if (i < 255) // saturate: any longer run is error 11 anyway
                            i = 10 * i + c - '0';
                    } while ((c = getc()) != '\\' && c != ',');
                    if (i >= 255)
                        return fail(11);
                    numbers[count++] = i;
                    if (c != ',')
                        break;
                    // Also keeps numbers within bounds: a second comma fails here, before a third
                    // value could be stored.
                    if (comma)
                        return fail(44);
                    comma = true;
                    if ((c = getc()) == '\\')
                        break; // "m,": no upper limit
                    ungetc(c);
                }
                if (getc() != '}')
                    return fail(45);
                if (!comma)
                    numbers[1] = numbers[0];
                else if (numbers[1] < numbers[0])
                    return fail(46);
                // Only a one-character element without an interval takes
                // one; after a group mark, a back-reference or a second
                // interval the bounds are checked but have no effect.
                int base = *lastep & ~RNGE;
                // RNGE contains the STAR bit, so comparing all its bits lets an interval replace
                // an earlier `*` but not an earlier interval. The bounds are appended at ep, which
                // works because nothing has been written since the element at lastep.
                bool takes =
                    (*lastep & RNGE) != RNGE &&
                    (base == CCHR || base == CDOT || base == CCL || base == CXCL || base == NCCL);
                if (takes) {
                    *lastep |= RNGE;
                    *ep++ = static_cast<unsigned char>(numbers[0]);
                    *ep++ = static_cast<unsigned char>(numbers[1]);
                }
                break;
            }

            case 0:
            case '\n':
                return fail(36);

            case 'n':
                c = '\n';
                literal = true;
                break;

            default:
                if (c >= '1' && c <= '9') {
                    int g = c - '1';
                    // The group itself must be closed: one still open has
                    // no end position yet.
                    if (!(closed & (1u << g)))
                        return fail(25);
                    *ep++ = CBACK;
                    *ep++ = static_cast<unsigned char>(g);
                } else {
                    literal = true;
                }
            }
            break;

        default:
            literal = true;
        }
        if (literal) {
            lastep = ep;
            *ep++ = CCHR;
            *ep++ = static_cast<unsigned char>(c);
        }
    }
}

int RegExp::step(const char* text, const char* prog) {
    if (anchored) {
        matchStart = text;
        return advance(text, prog);
    }
    const unsigned char* p2 = reinterpret_cast<const unsigned char*>(prog);
    // Holds only for a plain first character; one with `*` or an interval has a different code,
    // since it may occur zero times and so cannot narrow the search.
    if (p2[0] == CCHR) {
        // Only a position holding the first character can start a match.
        for (const char* p1 = std::strchr(text, p2[1]); p1 && !abandoned;
             p1 = std::strchr(p1 + 1, p2[1])) {
            if (advance(p1, prog)) {
                matchStart = p1;
                return 1;
            }
        }
        return 0;
    }
    const char* p1 = text;
    // The position of the final NUL is tried too, so that an expression able to match nothing,
    // such as `x*` or `$`, succeeds on an empty text or at its end.
    do {
        if (advance(p1, prog)) {
            matchStart = p1;
            return 1;
        }
    } while (*p1++ && !abandoned);
    return 0;
}

// Plain elements are handled in the loop; a repetition calls advance for the rest of the program
// at each candidate position. The recursion goes no deeper than the number of repetitions in the
// program, however long the text is. The innermost call to reach CCEOF sets matchEnd.
int RegExp::advance(const char* text, const char* prog) {
    const unsigned char* lp = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* ep = reinterpret_cast<const unsigned char*>(prog);
    const unsigned char* const stop = reinterpret_cast<const unsigned char*>(backtrackStop);
    const unsigned char* curlp;
    unsigned c;
    bool neg;

    if (askKeepGoing && !abandoned && --stepsToAsk == 0) {
        stepsToAsk = askInterval;
        abandoned = !askKeepGoing(askContext);
    }
    // Every pending call fails as well once this is set, because the loops that give back
    // occurrences test it after each attempt.
    if (abandoned)
        return 0;
    for (;;) {
        neg = false;
        switch (*ep++) {
        case CCHR:
            if (*ep++ == *lp++)
                continue;
            return 0;

        case CDOT:
            if (*lp++)
                continue;
            return 0;

        case CDOL:
            if (*lp == 0)
                continue;
            return 0;

        case CCEOF:
            matchEnd = reinterpret_cast<const char*>(lp);
            return 1;

        case CXCL:
            if (isThere(ep, *lp++)) {
                ep += 32;
                continue;
            }
            return 0;

        case NCCL:
            neg = true;
            [[fallthrough]];
        case CCL:
            c = *lp++;
            // For characters of 128 and above the left side is false, so they fail a plain set and
            // pass a negated one, without reading beyond the 16 bytes.
            if ((c < 128 && isThere(ep, c)) != neg) {
                ep += 16;
                continue;
            }
            return 0;

        case CBRA:
            if (*ep >= NBRA)
                return 0;
            braslist[*ep++] = lp;
            continue;

        case CKET:
            if (*ep >= NBRA)
                return 0;
            braelist[*ep++] = lp;
            continue;

        case CCHR | RNGE:
            c = *ep++;
            getRange(ep);
            while (low--)
                if (*lp++ != c)
                    return 0;
            curlp = lp;
            while (size--)
                if (*lp++ != c)
                    break;
            // A negative size means the optional count ran out without a mismatch, so lp is moved
            // on by one to what the code at star expects. For `a\{1,3\}` on "aaaa", lp goes from
            // offset 3 to 4, and star then tries the rest at 3, 2 and 1.
            if (size < 0)
                lp++;
            ep += 2;
            goto star;

        case CDOT | RNGE:
            getRange(ep);
            while (low--)
                if (*lp++ == 0)
                    return 0;
            curlp = lp;
            while (size--)
                if (*lp++ == 0)
                    break;
            if (size < 0)
                lp++;
            ep += 2;
            goto star;

        case CXCL | RNGE:
            getRange(ep + 32);
            while (low--)
                if (!isThere(ep, *lp++))
                    return 0;
            curlp = lp;
            while (size--)
                if (!isThere(ep, *lp++))
                    break;
            if (size < 0)
                lp++;
            ep += 34;
            goto star;

        case NCCL | RNGE:
            neg = true;
            [[fallthrough]];
        case CCL | RNGE:
            getRange(ep + 16);
            while (low--) {
                c = *lp++;
                if ((c < 128 && isThere(ep, c)) == neg)
                    return 0;
            }
            curlp = lp;
            while (size--) {
                c = *lp++;
                if ((c < 128 && isThere(ep, c)) == neg)
                    break;
            }
            if (size < 0)
                lp++;
            ep += 18;
            goto star;

        case CBACK:
        case CBACK | STAR: {
            bool repeat = ep[-1] & STAR;
            unsigned g = *ep++;
            if (g >= NBRA || !braslist[g] || !braelist[g] || braelist[g] < braslist[g])
                return 0;
            const char* bbeg = reinterpret_cast<const char*>(braslist[g]);
            unsigned long ct = braelist[g] - braslist[g];
            if (!repeat) {
                // strncmp stops at a NUL, so the comparison cannot run beyond a text shorter than
                // the group.
                if (std::strncmp(bbeg, reinterpret_cast<const char*>(lp), ct) != 0)
                    return 0;
                lp += ct;
                continue;
            }
            // A group that matched nothing repeats as nothing (and must not
            // loop for ever).
            if (ct == 0)
                continue;
            // This repetition does not use star because it must give back whole copies of the
            // group. After `\(ab\)` with "ababc" left, times is 2 and the rest is tried at offsets
            // 4, 2 and 0.
            curlp = lp;
            unsigned long times = 0;
            while (std::strncmp(bbeg, reinterpret_cast<const char*>(lp), ct) == 0) {
                lp += ct;
                ++times;
            }
            for (;;) {
                if (advance(reinterpret_cast<const char*>(curlp + times * ct),
                            reinterpret_cast<const char*>(ep)))
                    return 1;
                if (times-- == 0 || abandoned)
                    return 0;
            }
        }

        case CDOT | STAR:
            curlp = lp;
            while (*lp++)
                ;
            goto star;

        case CCHR | STAR:
            curlp = lp;
            // The stored character is never NUL, so the end of the text stops this loop.
            while (*lp++ == *ep)
                ;
            ep++;
            goto star;

        case CXCL | STAR:
            curlp = lp;
            while (isThere(ep, *lp++))
                ;
            ep += 32;
            goto star;

        case NCCL | STAR:
            neg = true;
            [[fallthrough]];
        case CCL | STAR:
            curlp = lp;
            do {
                c = *lp++;
            } while ((c < 128 && isThere(ep, c)) != neg);
            ep += 16;
            goto star;

        default: // no such code: a program compile did not make
            return 0;
        }

    star:
        // lp is one past the first character that did not match: give back
        // one occurrence at a time, down to none.
        do {
            // lp is stepped back before the first attempt, so the longest run is tried first. ep
            // must already be past the operands here, since the recursive call starts reading the
            // program there.
            if (--lp == stop)
                break;
            if (advance(reinterpret_cast<const char*>(lp), reinterpret_cast<const char*>(ep)))
                return 1;
        } while (lp > curlp && !abandoned);
        return 0;
    }
}
