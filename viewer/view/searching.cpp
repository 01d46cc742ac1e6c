#include "viewer/view/searching.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "asciifold.h"
#include "console/console.h"
#include "console/keys.h"
#include "ui/messageline.h"
#include "ui/quitkeys.h"
#include "ui/screenlock.h"
#include "ui/video.h"
#include "viewer/app/settings.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/buffer/linescan.h"
#include "viewer/buffer/parallel.h"
#include "viewer/style/style.h"
#include "viewer/view/indexwait.h"
#include "viewer/view/navigation.h"
#include "viewer/view/render.h"
#include "viewer/view/topline.h"

CString lastSearch;
int searchForward = 1;
InputHistory searchHistory;

namespace {

CString upperCased(const char* text) {
    return upperCase(CString(text));
}

// The reasons RegExp gives for a pattern it cannot compile.
const char* compileErrorText(int code) {
    switch (code) {
    case 11:
        return "number too big in \\{ \\}";
    case 16:
        return "not a number in \\{ \\}";
    case 25:
        return "\\digit names a group not closed yet";
    case 36:
        return "\\ at the end";
    case 41:
        return "empty expression";
    case 42:
        return "\\( \\) do not pair";
    case 43:
        return "more than 9 groups";
    case 44:
        return "more than two numbers in \\{ \\}";
    case 45:
        return "\\{ not closed by \\}";
    case 46:
        return "minimum above maximum in \\{ \\}";
    case 49:
        return "[ not closed by ]";
    case 50:
        return "expression too long";
    default:
        return "error in the expression";
    }
}

// The runs of ordinary characters that every match of a regular expression
// contains, in the order in which a match holds them: the syntax has no
// alternatives, so every element outside a group is needed, except one that
// a "*" or an interval follows.
// Only runs outside groups count (an interval after a group has no defined
// meaning), and every operator, escape and "$" ends a run, which can only
// make the run shorter than it might be, never wrong. None when nothing is
// known. A "\{" that opens the pattern (after its anchor) is an ordinary
// "{": what follows it is read as usual, not passed over as the bounds of an
// interval. Anywhere else there is an element before it, if only an ordinary
// "*" or "{", so it is an interval.
std::vector<std::string> requiredRuns(const char* pattern) {
    const char* p = pattern;
    if (*p == '^' || *p == '~')
        p++;
    std::vector<std::string> runs;
    std::string run;
    int depth = 0;
    const char* body = p;
    auto endRun = [&] {
        if (depth == 0 && !run.empty())
            runs.push_back(run);
        run.clear();
    };
    while (*p && *p != '\n') {
        char c = *p;
        if (c == '*') {
            if (!run.empty())
                run.pop_back();
            endRun();
            p++;
        } else if (c == '.' || c == '$') {
            endRun();
            p++;
        } else if (c == '[') {
            endRun();
            p++;
            if (*p == '^' || *p == '~')
                p++;
            if (*p == ']') // a first member "]" is itself
                p++;
            while (*p && *p != ']')
                p++;
            if (*p)
                p++;
        } else if (c == '\\') {
            if (p[1] == '{' && !run.empty())
                run.pop_back();
            endRun();
            if (p[1] == '(')
                depth++;
            else if (p[1] == ')' && depth > 0)
                depth--;
            if (p[1] == '{' && p == body) {
                p += 2;
            } else if (p[1] == '{') {
                p += 2;
                while (*p && !(p[0] == '\\' && p[1] == '}'))
                    p++;
                if (*p)
                    p += 2;
            } else {
                p += p[1] ? 2 : 1;
            }
        } else {
            if (depth == 0)
                run += c;
            p++;
        }
    }
    endRun();
    return runs;
}

// Whether Esc has been pressed during a search that has run for a while.
// Asked once a line. It looks at the clock at every line while lines take
// long, and ever more rarely (up to every 1024th line) while they are quick;
// at the keyboard every tenth of a second. A key other than Esc stays to be
// read after the search.
class EscWatch {
public:
    bool pressed() {
        if (--countdown > 0)
            return false;
        const Clock::time_point now = Clock::now();
        if (now - last > std::chrono::milliseconds(1))
            stride = 1;
        else if (stride < 1024)
            stride *= 2;
        countdown = stride;
        last = now;
        if (now < nextLook)
            return false;
        nextLook = now + std::chrono::milliseconds(100);
        return escapeTyped();
    }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    Clock::time_point nextLook = last + std::chrono::milliseconds(100);
    int stride = 1;
    int countdown = 1;
};

bool keepSearching(void* watch) {
    return !static_cast<EscWatch*>(watch)->pressed();
}

// The last search that found something, for the other matches on the page.
struct PageMarks {
    const FileBuffer* buffer = nullptr;
    std::unique_ptr<LineMatcher> matcher;
};
PageMarks pageMarks;

LineMatcher* pageMatcher(const FileBuffer& buffer) {
    return pageMarks.buffer == &buffer && pageMarks.matcher ? pageMarks.matcher.get() : nullptr;
}

// Marks every match in the NUL-terminated text (the first `length` bytes
// of marked), which starts a line when atLineStart.
void markMatchesIn(LineMatcher& matcher, const char* text, bool atLineStart,
                   unsigned char* marked) {
    const char* p = text;
    const char* end = text + std::strlen(text);
    while (p < end) {
        if (matcher.anchoredAtStart() && (p != text || !atLineStart))
            return;
        int64_t length = 0;
        const char* hit = matcher.find(p, end - p, length);
        if (!hit)
            return;
        for (int64_t i = 0; i < length && hit + i < end; i++)
            marked[hit - text + i] = 1;
        // An empty match marks nothing and the next one starts after it.
        p = hit + (length > 0 ? length : 1);
    }
}

// Progress message, held while the search runs.
void showSearching() {
    showMessage("Searching...");
    messageCountdown = 0;
}

void endSearching() {
    redrawIdleLine();
    messageCountdown = messageHoldTicks;
}

void showMatchOrNotFound(FileBuffer& buffer, int64_t line, int64_t column, int64_t length) {
    if (line == searchInterrupted) {
        // Stopped by Esc: nothing moves, the mark stays.
        endSearching();
        showError("Search interrupted");
        return;
    }
    if (line < 0) {
        messageCountdown = messageHoldTicks;
        clearFound(buffer);
        showError("Not found");
        return;
    }
    endSearching();
    markMatch(buffer, line, column, length);
    showTopLine(buffer, 1);
    redraw(buffer);
}

// One search for `text`: `search(matcher, column, length)` gives the line
// that matches or -1. An expression that does not compile moves nothing.
template <class Search>
void runSearch(FileBuffer& buffer, const char* text, int caseSensitive, Search search) {
    pageMarks = {};
    LineMatcher matcher(text, !caseSensitive, settings.regexpSearch);
    if (!matcher.valid()) {
        showError(matcher.error());
        return;
    }
    int64_t column = 0, length = 0;
    // Backward (and round from the first line to the last) needs every
    // line; forward, the lines indexed so far are searched first.
    if (!searchForward && !waitForWholeIndex(buffer))
        return;
    showSearching();
    const int64_t indexed = buffer.lineCount;
    int64_t line = search(matcher, column, length);
    // (A scan of the contents has gone through the lines not yet indexed.)
    if (line == -1 && buffer.indexing() && !matcher.scansBlocks()) {
        if (waitForWholeIndex(buffer)) {
            showSearching();
            line = searchLines(buffer, matcher, indexed, true, column, length);
        } else {
            line = searchInterrupted;
        }
    }
    if (line >= 0)
        pageMarks = {&buffer,
                     std::make_unique<LineMatcher>(text, !caseSensitive, settings.regexpSearch)};
    showMatchOrNotFound(buffer, line, column, length);
}

// The order of a repeated search: the rest of the marked line first, in
// either direction, then the lines beyond it. Backward from the first line,
// or from no mark, it starts again at the last line.
int64_t searchFromMark(FileBuffer& buffer, LineMatcher& matcher, int64_t& column, int64_t& length) {
    const int64_t mark = buffer.foundLine;
    // The rest of the line is a text of its own to the matcher: an
    // expression anchored at the line's start would match there too.
    if (buffer.hasLine(mark) && !matcher.anchoredAtStart()) {
        const char* text = buffer.lineText(mark);
        const int64_t size = buffer.lineLength(mark);
        int64_t from = buffer.foundColumn + 1;
        if (from <= size) {
            EscWatch esc;
            matcher.askWhileMatching(keepSearching, &esc);
            const char* hit = matcher.find(text + from, size - from, length);
            matcher.askWhileMatching(nullptr, nullptr);
            if (hit) {
                column = hit - text;
                return mark;
            }
            if (matcher.stopped())
                return searchInterrupted;
        }
    }
    int64_t first;
    if (searchForward)
        first = mark < 0 ? 0 : mark + 1;
    else
        first = mark <= 0 ? buffer.lineCount - 1 : mark - 1;
    return searchLines(buffer, matcher, first, searchForward, column, length);
}

} // namespace

LineMatcher::LineMatcher(const char* text, bool ignoreCase, bool regularExpression)
    : regular(regularExpression), ignoreCase(ignoreCase),
      anchored(regularExpression && (text[0] == '^' || text[0] == '~')),
      patternLength(static_cast<int64_t>(std::strlen(text))), plain(text, ignoreCase ? 1 : 0),
      needleSearch("", 0) {
    if (!regular) {
        needle = ignoreCase ? static_cast<const char*>(upperCased(text)) : text;
        needleSearch = plain;
        return;
    }
    for (const std::string& run : requiredRuns(text)) {
        runs.push_back(ignoreCase ? static_cast<const char*>(upperCased(run.c_str())) : run);
        if (run.size() > needle.size())
            needle = runs.back();
    }
    // Folding the pattern here and each line below is what RegExp does for
    // an ignore-case expression, but its own copy of a long line would be a
    // fresh allocation per line.
    RegExp::re_error = 0;
    if (ignoreCase)
        expression = RegExp(upperCased(text), 0);
    else
        expression = RegExp(text, 0);
    errorCode = RegExp::re_error;
    if (errorCode) {
        needle.clear();
        runs.clear();
    }
    needleSearch = SearchExpression(needle.c_str(), ignoreCase ? 1 : 0);
}

bool LineMatcher::holdsRuns(const char* text, size_t length) const {
    const char* end = text + length;
    for (const std::string& run : runs) {
        const void* hit = memmem(text, static_cast<size_t>(end - text), run.data(), run.size());
        if (!hit)
            return false;
        text = static_cast<const char*>(hit) + run.size();
    }
    return true;
}

CString LineMatcher::error() const {
    return sformat("Bad regular expression: %s", compileErrorText(errorCode));
}

const char* LineMatcher::find(const char* text, int64_t size, int64_t& length) {
    if (!regular) {
        const char* hit = memsrch(text, static_cast<unsigned long>(size), plain);
        length = patternLength;
        return hit;
    }
    if (errorCode)
        return nullptr;
    // The expression matches a NUL-terminated text: the line is copied
    // (upper-cased when case is ignored) into a block that is reused.
    const auto n = static_cast<size_t>(size);
    if (!ignoreCase && !runs.empty() && !holdsRuns(text, n))
        return nullptr;
    if (subjectCopy.size() < n + 1)
        subjectCopy.resize(std::max(n + 1, 2 * subjectCopy.size()));
    char* out = subjectCopy.data();
    if (ignoreCase) {
        for (size_t i = 0; i < n; i++)
            out[i] = static_cast<char>(foldAscii(static_cast<unsigned char>(text[i])));
    } else {
        std::memcpy(out, text, n);
    }
    out[n] = 0;
    const char* subject = out;
    // The matcher tries every start and gives back one character at a time,
    // which on a long line that holds no match can take its length squared;
    // a line without the expression's literal runs, in their order, cannot
    // match at all.
    if (ignoreCase && !runs.empty() && !holdsRuns(subject, n))
        return nullptr;
    const int found = askKeepGoing ? expression.match(subject, askKeepGoing, askContext)
                                   : expression.match(subject);
    if (found < 0)
        wasStopped = true;
    if (found <= 0)
        return nullptr;
    length = expression.MatchLen();
    return text + (expression.FirstMatchingChar() - subject);
}

namespace {

// The block is searched in windows that double from the first, so that a
// text found often is found at once; a large window is split over a few
// threads, each piece reaching as far past its end as a match that starts
// in it may.
constexpr int64_t firstWindow = 1 << 20;
constexpr int64_t largestWindow = int64_t(512) << 20;
// A window is split into pieces of a megabyte at least, and into no more
// than there are threads to search them at once (on a machine whose
// processors are shared, fifteen threads made a 10 GB scan slower than
// eight: 0.97 s against 0.75 s).
constexpr int64_t smallestPiece = int64_t(1) << 20;
constexpr int64_t mostPieces = mostParallelThreads;
// The steps of a scan that counts line ends as it goes.
constexpr int64_t countStep = int64_t(128) << 10;

} // namespace

void LineEndCount::countTo(const char* until) {
    if (until <= to)
        return;
    // A count that met a NUL or switch numbers nothing: the rest is only
    // passed over.
    if (text) {
        linescan::Chunk chunk{reinterpret_cast<const unsigned char*>(to),
                              reinterpret_cast<const unsigned char*>(until),
                              static_cast<unsigned char>(*until)};
        text = linescan::countTextLines(chunk);
        lineEnds += chunk.lineEnds;
    }
    to = until;
}

const char* LineMatcher::findInBlock(const char* from, const char* end, const FileBuffer* pages,
                                     LineEndCount* count) {
    if (needle.empty() || end < from)
        return nullptr;
    if (count)
        count->countTo(from);
    const int64_t reach = static_cast<int64_t>(needle.size()) - 1;
    auto search = [this, end, reach](const char* start, const char* stop) {
        const char* to = end - stop > reach ? stop + reach : end;
        return memsrch(start, static_cast<unsigned long>(to - start), needleSearch);
    };
    struct Piece {
        const char* start;
        const char* stop;
        const char* hit = nullptr;
        LineEndCount count;
    };
    // A piece that counts goes in steps that stay in the processor's cache
    // between the search and the count.
    auto scan = [&search, pages, count](Piece& part) {
        if (!count) {
            part.hit = search(part.start, part.stop);
        } else {
            part.count.to = part.start;
            for (const char* at = part.start; at < part.stop && !part.hit;) {
                const char* step = part.stop - at > countStep ? at + countStep : part.stop;
                part.hit = search(at, step);
                part.count.countTo(part.hit ? std::min(part.hit, step) : step);
                at = step;
            }
        }
        // The pages gone through are let go of also where the index builder
        // has still to go (it waits while a search runs): it faults them in
        // again when it gets there, on all its threads, which costs less
        // than the end of the program letting go of all of them on one.
        if (pages) {
            const char* base = pages->contents.get();
            pages->forgetPages(part.start - base, (part.hit ? part.hit : part.stop) - base);
        }
    };
    for (int64_t window = firstWindow; from < end; window = std::min(2 * window, largestWindow)) {
        const char* stop = end - from > window ? from + window : end;
        const int64_t pieces = std::min(
            parallelPieces(stop - from, std::min(parallelChunkBytes(), smallestPiece)), mostPieces);
        std::vector<Piece> parts;
        for (int64_t k = 0; k < pieces; k++)
            parts.push_back({from + (stop - from) * k / pieces,
                             from + (stop - from) * (k + 1) / pieces,
                             nullptr,
                             {}});
        // (One piece is searched on this thread.)
        forEachInParallel(parts, scan);
        for (const Piece& part : parts) {
            if (count) {
                count->lineEnds += part.count.lineEnds;
                count->text = count->text && part.count.text;
                count->to = part.count.to;
            }
            if (part.hit) {
                // (A hit past the piece's end, in the reach of a match that
                // starts in it, was counted up to that end.)
                if (count)
                    count->countTo(part.hit);
                return part.hit;
            }
        }
        from = stop;
        if (from < end && askKeepGoing && !askKeepGoing(askContext)) {
            wasStopped = true;
            return nullptr;
        }
    }
    return nullptr;
}

namespace {

// While the contents are searched, the index builder waits: both only read
// through the contents, and each alone is faster.
struct IndexPaused {
    explicit IndexPaused(FileBuffer& buffer) : buffer(buffer) { buffer.pauseIndexing(1); }
    ~IndexPaused() { buffer.pauseIndexing(0); }
    IndexPaused(const IndexPaused&) = delete;
    IndexPaused& operator=(const IndexPaused&) = delete;
    FileBuffer& buffer;
};

// A search's hit past the lines indexed so far: the lines around it, found
// ahead and kept, so that its page shows before the index gets there. As
// many before it as a page may show above the match, and more pages after.
void findLinesAhead(FileBuffer& buffer, int64_t offset, const LinesCounted* known) {
    const int64_t rows = std::max(screenInfo.rows, 1);
    LinesAhead found;
    {
        IndexPaused paused(buffer);
        found = buffer.linesAhead(offset, 2 * rows, 1000 + 4 * rows, known);
    }
    if (found.empty())
        return;
    lockScreen();
    buffer.keepAhead(std::move(found));
    unlockScreen();
}

} // namespace

int64_t searchLines(FileBuffer& buffer, LineMatcher& matcher, int64_t first, bool forward,
                    int64_t& column, int64_t& length) {
    EscWatch esc;
    // Esc is also looked for inside a line that one expression takes long
    // over (a backtracking pattern on a line of megabytes).
    matcher.askWhileMatching(keepSearching, &esc);
    struct Forget {
        LineMatcher& matcher;
        ~Forget() { matcher.askWhileMatching(nullptr, nullptr); }
    } forget{matcher};
    int64_t count = buffer.lineCount;
    if (forward && matcher.scansBlocks() && !buffer.hasLine(first) && buffer.indexing()) {
        if (!waitForLine(buffer, first))
            return searchInterrupted;
        count = buffer.lineCount;
    }
    if (forward && matcher.scansBlocks() && buffer.hasLine(first)) {
        // One pass over the contents finds the first line worth asking.
        // While the index is still being built the pass goes on past the
        // lines indexed so far. A hit there has the lines around it counted
        // and shown at once where that can be done (see linesAhead), else
        // it waits until its line is indexed.
        const char* c = buffer.contents.get();
        const char* from = c + buffer.lineStart(first);
        const char* end = c + (buffer.indexing() ? buffer.contentsSize : buffer.lineEnd(count - 1));
        int64_t i = first;
        const LineRecord* lines = buffer.lines.get();
        // While the index is built, the scan counts the line ends from the
        // first line on, so that a hit past the index has its line number
        // at once.
        LineEndCount counted{from};
        auto scan = [&] {
            IndexPaused paused(buffer);
            return matcher.findInBlock(from, end, &buffer, buffer.indexing() ? &counted : nullptr);
        };
        while (const char* hit = scan()) {
            if (esc.pressed())
                return searchInterrupted;
            const int64_t at = hit - c;
            // Past the lines there: found ahead where that can be done, else
            // waited for.
            auto pastLines = [&] {
                return buffer.indexing() && at >= buffer.indexedBytes() && !buffer.aheadHolds(at);
            };
            if (pastLines()) {
                takeIndexedLines(buffer);
                LinesCounted known{first, buffer.lineStart(first), counted.lineEnds};
                findLinesAhead(buffer, at, counted.text && counted.to == hit ? &known : nullptr);
            }
            if (pastLines() && !waitForOffset(buffer, at))
                return searchInterrupted;
            count = buffer.lineCount; // (the records stay where they are)
            // Past the last line (the bytes after a binary file's last line
            // end form none).
            if (at >= buffer.lineEnd(count - 1) && !buffer.indexing())
                return -1;
            if (at >= buffer.indexedBytes()) {
                i = buffer.lineAt(at); // a line found ahead
            } else {
                // Hits only move on, and mostly by a line or two when what
                // is looked for is common: gallop from the last line, then
                // bisect.
                int64_t step = 1;
                while (i + step < count && lines[i + step].start() <= at) {
                    i += step;
                    step *= 2;
                }
                const LineRecord* after = std::upper_bound(
                    lines + i + 1, lines + std::min(i + step, count), at,
                    [](int64_t value, const LineRecord& r) { return value < r.start(); });
                i = (after - lines) - 1;
            }
            const char* text = buffer.lineText(i);
            const int64_t size = buffer.lineLength(i);
            if (const char* found = matcher.find(text, size, length)) {
                column = found - text;
                return i;
            }
            if (matcher.stopped())
                return searchInterrupted;
            // The whole line has been asked. (A hit in the line end after
            // it, or running across it, lies behind the line's end.)
            from = std::max(hit + 1, text + size + 1);
        }
        return matcher.stopped() ? searchInterrupted : -1;
    }
    const int64_t step = forward ? 1 : -1;
    for (int64_t i = forward ? std::max<int64_t>(first, 0) : std::min(first, count - 1);
         i >= 0 && i < count; i += step) {
        if (esc.pressed())
            return searchInterrupted;
        const char* text = buffer.lineText(i);
        if (const char* hit = matcher.find(text, buffer.lineLength(i), length)) {
            column = hit - text;
            return i;
        }
        if (matcher.stopped())
            return searchInterrupted;
    }
    return -1;
}

namespace {
// How far past the last column on screen a match may start to be looked for.
constexpr int64_t otherMatchSlack = 256;
} // namespace

bool markOtherMatches(const FileBuffer& buffer, const char* text, int64_t length,
                      unsigned char (&marked)[otherMatchReach]) {
    LineMatcher* matcher = pageMatcher(buffer);
    if (!matcher)
        return false;
    std::memset(marked, 0, sizeof marked);
    // The part of the line a row can show, on its own: a long line costs
    // no more than this.
    // Past the columns on screen only a match that starts there and reaches
    // into them matters; bytes make one cell at most but for tabs.
    char part[otherMatchReach + 1];
    const size_t reach = static_cast<size_t>(std::clamp<int64_t>(
        int64_t(buffer.leftColumn) + screenInfo.cols + otherMatchSlack, 0, otherMatchReach));
    const size_t n = std::min(reach, static_cast<size_t>(std::max<int64_t>(length, 0)));
    std::memcpy(part, text, n);
    part[n] = 0;
    markMatchesIn(*matcher, part, true, marked);
    return true;
}

bool markOtherMatchesAt(const FileBuffer& buffer, int64_t from, int64_t to,
                        unsigned char (&marked)[16]) {
    LineMatcher* matcher = pageMatcher(buffer);
    if (!matcher || !buffer.contents)
        return false;
    std::memset(marked, 0, sizeof marked);
    // The bytes around the row, cut at the line ends as the search cuts
    // them; a match reaching further than this into the row is not shown.
    constexpr int64_t around = otherMatchSlack;
    const int64_t start = std::max<int64_t>(from - around, 0);
    const int64_t end = std::min<int64_t>(to + around, buffer.contentsSize);
    if (end <= start)
        return true;
    char window[otherMatchReach + 1];
    unsigned char hits[otherMatchReach] = {};
    const char* c = buffer.contents.get();
    for (int64_t i = start; i < end; i++)
        window[i - start] = c[i] == '\r' || c[i] == '\n' ? 0 : c[i];
    window[end - start] = 0;
    for (int64_t i = 0; i < end - start;) {
        if (window[i] == 0) {
            i++;
            continue;
        }
        int64_t at = start + i;
        bool lineStart = at == 0 || c[at - 1] == '\r' || c[at - 1] == '\n' || c[at - 1] == 0;
        markMatchesIn(*matcher, window + i, lineStart, hits + i);
        i += static_cast<int64_t>(std::strlen(window + i));
    }
    for (int64_t o = from; o < to; o++)
        if (o >= start && o < end)
            marked[o - from] = hits[o - start];
    return true;
}

void clearFound(FileBuffer& buffer) {
    pageMarks = {};
    buffer.foundLine = -1;
    buffer.foundColumn = 0;
    buffer.foundLength = 0;
    redraw(buffer);
}

void moveTextViewToMark(FileBuffer& buffer, int cols, int rows) {
    const int64_t i = buffer.foundLine;
    int64_t s = buffer.foundColumn;
    int64_t w = buffer.foundLength;
    CellSpan span;
    if (!buffer.binary && buffer.charset == charsetUtf8)
        span = cellSpanOf(buffer, i, buffer.foundColumn, buffer.foundLength);
    const ViewSettings shown = buffer.inForce();
    if (span.start >= 0) {
        // UTF-8 characters take one cell, two or none: the cells as drawn.
        s = span.start;
        w = span.end - span.start;
    } else if (!buffer.binary && shown.expandTabs) {
        const int width = shown.tabWidth;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(buffer.lineText(i));
        const int64_t size = buffer.lineLength(i);
        int64_t column = 0;
        int64_t at = 0;
        auto walk = [&](int64_t bytes) {
            for (int64_t n = 0; n < bytes && at < size; n++, at++)
                column = p[at] == 9 ? nextTabStop(column, width) : column + 1;
        };
        walk(buffer.foundColumn);
        s = column;
        walk(buffer.foundLength);
        w = column - s;
    }
    int64_t left = buffer.leftColumn;
    if (s < left || s - left >= cols)
        left = (s - cols + w + 10) / 10 * 10;
    else if (s + w - left >= cols)
        left += (w + 10) / 10 * 10;
    // A line shows at most maxLineCells cells: keep the page where the
    // Right key could bring it, so that it is drawn.
    int64_t reach = (maxLineCells - 10 - cols + 9) / 10 * 10;
    buffer.leftColumn = static_cast<int>(std::clamp<int64_t>(left, 0, std::max<int64_t>(reach, 0)));

    if (i < buffer.textTop)
        buffer.textTop = i;
    else if (i > buffer.textTop + rows - 3)
        // On a screen of three or four rows the match is the top line.
        buffer.textTop = std::max<int64_t>(i - std::max(rows - 5, 0), 0);
}

void moveHexViewToMark(FileBuffer& buffer, int rows) {
    const int64_t row = buffer.foundOffset / 16;
    if (16 * buffer.hexTop > buffer.foundOffset)
        buffer.hexTop = row;
    if (row > buffer.hexTop + rows - 3)
        buffer.hexTop = row - (rows - 3);
}

void markMatch(FileBuffer& buffer, int64_t line, int64_t column, int64_t length) {
    buffer.foundLine = line;
    buffer.foundColumn = column;
    buffer.foundLength = length;
    buffer.foundOffset = buffer.lineStart(line) + column;
    moveTextViewToMark(buffer, screenInfo.cols, screenInfo.rows);
    moveHexViewToMark(buffer, screenInfo.rows);
}

void promptedSearch(FileBuffer& buffer, int caseSensitive, int forward) {
    searchForward = forward;
    char answer[inputFieldBytes(62)] = "";
    {
        InputField field(62, caseSensitive ? "Scan" : "Find", answer, &searchHistory, 1);
        int key = field.edit();
        if (isQuitKey(key, QuitScope::field))
            requestQuit(key);
        if (key != 13 || !answer[0])
            return;
    }
    settings.lastSearchCaseSensitive = caseSensitive;
    lastSearch = answer;
    runSearch(buffer, answer, caseSensitive,
              [&](LineMatcher& matcher, int64_t& column, int64_t& length) {
                  int64_t first = buffer.foundLine < 0 ? buffer.textTop
                                  : forward            ? buffer.foundLine + 1
                                                       : buffer.foundLine - 1;
                  return searchLines(buffer, matcher, first, forward, column, length);
              });
}

void repeatSearch(FileBuffer& buffer) {
    if (lastSearch.length() == 0) {
        showError("No previous search string");
        return;
    }
    runSearch(buffer, lastSearch, settings.lastSearchCaseSensitive,
              [&](LineMatcher& matcher, int64_t& column, int64_t& length) {
                  return searchFromMark(buffer, matcher, column, length);
              });
}
