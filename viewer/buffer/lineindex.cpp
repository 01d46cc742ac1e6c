// FileBuffer::analyse: the line index over the contents, built at once or
// (for a large file) in the background by an IndexBuilder.
//
// At once, two passes over the bytes: counting (line ends, binary
// detection) sizes the index exactly, indexing fills it. Both make the same
// line-end decision at every byte. Neither writes into the contents.
//
// The common case (no word break, no syntax colouring) does not need the
// column count, only the positions of line ends and layout switches. Its
// passes jump from one such byte to the next, sixteen bytes per step, and a
// large buffer is split into chunks that are scanned on several threads: a
// byte's role then depends only on its neighbours (a LF after a CR ends the
// CR's line; a CR before a LF ends nothing), so a chunk needs only the
// number of line ends and layout switches before it to know its records.
// Word break and syntax analysis carry state from byte to byte and run in
// one sequential pass.
#include "viewer/buffer/filebuffer.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/reserve.h"
#include "utf8.h"
#include "viewer/buffer/buffersink.h"
#include "viewer/buffer/indexbuilder.h"
#include "viewer/buffer/linescan.h"
#include "viewer/buffer/parallel.h"
#include "viewer/style/syntax.h"

using namespace linescan;

bool FileBuffer::keepWhatFits(int64_t count) {
    // The largest index that can be had now, halving from what was asked;
    // the contents are cut to three quarters of its share, leaving room for what
    // the index pass and the screen need besides.
    int64_t fits = count / 2;
    while (fits > 1) {
        if (LineRecord* probe = new (std::nothrow) LineRecord[fits + 1]) {
            delete[] probe;
            break;
        }
        fits /= 2;
    }
    if (fits <= 1 || contentsSize <= 1)
        return false;
    int64_t size = static_cast<int64_t>(static_cast<double>(contentsSize) * (fits / 4 * 3) / count);
    // At the end of a line where there is one, so the last line kept is whole.
    int64_t cut = size;
    while (cut > 0 && contents[cut - 1] != '\n')
        cut--;
    if (cut > 0)
        size = cut;
    if (size < 1 || size >= contentsSize)
        return false;
    contentsSize = size;
    contents[size] = 0;
    // The memory cut off goes back before the index is asked for.
    char* bytes = contents.release();
    if (char* fitted = static_cast<char*>(std::realloc(bytes, static_cast<size_t>(size) + 1)))
        bytes = fitted;
    contents.reset(bytes); // malloc'd: piped input
    setSize(size);
    return true;
}

namespace {

// The first page the viewer shows of a file indexed in the background:
// more lines than any screen has rows.
constexpr int64_t firstPageLines = 1000;

// Whether the analysis will make syntax states; syntax colouring excludes
// word break.
bool prepareAnalysis(Style* style) {
    if (!syntaxActive(style))
        return false;
    style->view.wordBreak = 0;
    return true;
}

// Says what the analysis does.
void announceAnalysis(BufferSink& sink, const Style* style, bool syntax) {
    if (syntax)
        sink.progress(
            sformat("Analysing syntax against style %s...", static_cast<const char*>(style->name)));
    else
        sink.progress("Scanning...");
}

// The analysis of the buffer's style, begun; null without the memory for
// it (the file is then indexed without syntax states).
std::unique_ptr<SyntaxAnalysis> startSyntaxAnalysis(Style& style) {
    std::unique_ptr<SyntaxAnalysis> analysis(new (std::nothrow) SyntaxAnalysis);
    if (analysis)
        beginSyntaxAnalysis(*analysis, style);
    return analysis;
}

} // namespace

void FileBuffer::dropIndex() {
    stopIndexing();
    lines.reset();
    lineCount = 0;
    lineCapacity = 0;
}

void FileBuffer::analyse(BufferSink& sink, int width) {
    dropIndex();
    if (!contents)
        return;
    const bool syntax = prepareAnalysis(style);
    announceAnalysis(sink, style, syntax);
    const unsigned char* c = reinterpret_cast<const unsigned char*>(contents.get());
    int64_t size = contentsSize;
    bool wordBreak = inForce().wordBreak;
    binary = 0;
    int64_t count = 0;
    std::vector<Chunk> chunks;
    if (wordBreak) {
        count = countWithWordBreak(c, size, width, charset == charsetUtf8, binary);
    } else {
        chunks = splitRange(c, 0, size);
        forEachInParallel(chunks, countChunk);
        for (const Chunk& chunk : chunks) {
            count += chunk.lineEnds;
            binary |= chunk.nul;
        }
    }
    if (binary)
        sink.progress("Binary file detected...");
    // The last line of a text without a final line end counts too; in a
    // binary file the bytes after the last line end form no line.
    bool unterminated = !binary && lastLineOpen(c, size);
    const int64_t ends = count;
    if (unterminated || size == 0)
        count++;

    // Not zeroed: the indexing pass fills every record. A failure is
    // reported, not thrown.
    lines = makeLineTable(count + 1);
    if (!lines && (info->piped || readsStdin()) && keepWhatFits(count)) {
        // Piped input cannot be read again: the lines whose index fits are
        // kept and shown, and the lack of memory is told.
        analyse(sink, width);
        if (lines)
            reportSystemError(sink, info->name, ENOMEM);
        return;
    }
    if (!lines) {
        dropContents();
        reportSystemError(sink, info->piped ? info->name : info->fullName, ENOMEM);
        return;
    }
    lineCount = count;
    lineCapacity = count + 1;
    fullyIndexedSize = contentsSize;
    indexApproximate = false;
    lines[0] = LineRecord(0, statePlain, 0);
    if ((syntax && !binary) || wordBreak) {
        std::unique_ptr<SyntaxAnalysis> analysis;
        if (syntax && !binary)
            analysis = startSyntaxAnalysis(*style);
        SequentialScan scan{c,
                            size,
                            size + (unterminated ? 1 : 0),
                            wordBreak,
                            width,
                            charset == charsetUtf8,
                            analysis.get(),
                            binary != 0};
        scan.run(lines.get(), scan.limit, count);
        // Both passes make the same decisions, so every record is filled;
        // should a style's analysis skip a line end, the last line started
        // runs to the end and the index stays sound.
        if (scan.rec < count) {
            lines[scan.rec].setState(scan.state);
            lines[scan.rec + 1] = LineRecord(size, statePlain, 0);
            lineCount = scan.rec + 1;
        }
    } else {
        int bold = 0, underline = 0;
        indexChunks(c, chunks, lines.get(), 0, count, binary, bold, underline);
        // A last line that no line end closed runs to the end.
        if (ends < count)
            lines[count] = LineRecord(size, statePlain, 0);
    }
    sink.indexed();
}

void FileBuffer::reanalyse(BufferSink& sink, int width) {
    bool named = !info->piped && !readsStdin();
    if (!named || contentsSize < backgroundIndexBytes() || !analyseInBackground(sink, width))
        analyse(sink, width);
}

bool FileBuffer::analyseInBackground(BufferSink& sink, int width) {
    dropIndex();
    if (!contents)
        return false;
    // At most one line a byte, and the entry after the last; never more than
    // a quarter of the machine's memory (the contents past what that holds
    // are cut: only a file of very short lines gets there).
    int64_t most = contentsSize + 2;
    if (int64_t memory = sysPhysicalMemory(); memory > 0)
        most = std::min<int64_t>(most, memory / 4 / static_cast<int64_t>(sizeof(LineRecord)));
    const size_t bytes = static_cast<size_t>(most) * sizeof(LineRecord);
    LineTable table(static_cast<LineRecord*>(sysReserveMemory(bytes)), LineRelease{bytes});
    if (!table)
        return false;
    const bool syntax = prepareAnalysis(style);
    IndexBuilder::Job job{reinterpret_cast<const unsigned char*>(contents.get()),
                          contentsSize,
                          table.get(),
                          most - 1,
                          inForce().wordBreak != 0,
                          width,
                          charset == charsetUtf8,
                          nullptr};
    if (syntax)
        job.analysis = startSyntaxAnalysis(*style);
    table[0] = LineRecord(0, statePlain, 0);
    lines = std::move(table);
    lineCapacity = most;
    binary = 0;
    fullyIndexedSize = contentsSize;
    indexApproximate = false;
    builder = std::make_unique<IndexBuilder>(std::move(job));
    // Told while the builder's thread starts.
    announceAnalysis(sink, style, syntax);
    waitForIndex(sink, firstPageLines, -1);
    if (binary)
        sink.progress("Binary file detected...");
    sink.indexed();
    return true;
}

void FileBuffer::stopIndexing() {
    builder.reset();
    ahead = {};
}

namespace {

int takeProgress(FileBuffer& buffer, const IndexBuilder::Progress& progress) {
    int moved = progress.lines != buffer.lineCount || progress.binary != (buffer.binary != 0);
    buffer.lineCount = progress.lines;
    buffer.binary = progress.binary ? 1 : 0;
    return moved;
}

// The start of the line that holds the byte at `at`: just after the last LF
// before it, or `from` (a line start) when there is none from there on.
int64_t lineStartBefore(const unsigned char* c, int64_t from, int64_t at) {
    if (at <= from)
        return from;
    const void* lf = memrchr(c + from, LF, static_cast<size_t>(at - from));
    return lf ? static_cast<const unsigned char*>(lf) - c + 1 : from;
}

} // namespace

LinesAhead FileBuffer::linesAhead(int64_t offset, int64_t before, int64_t after,
                                  const LinesCounted* known) const {
    LinesAhead found;
    if (!builder || !builder->inRounds() || binary || !lines || offset >= contentsSize)
        return found;
    const unsigned char* c = reinterpret_cast<const unsigned char*>(contents.get());
    // The builder never writes this record again: it holds where the first
    // line not yet taken starts, and its state.
    const LineRecord next = lines[lineCount];
    const int64_t from = next.start();
    if (offset < from || (known && (!hasLine(known->line) || known->start > offset)))
        return found;
    // About as many lines as asked before the one holding offset: starts
    // after a LF, back to the first line not indexed at most.
    int64_t first = lineStartBefore(c, from, offset);
    for (int64_t k = 0; k < before && first > from; k++)
        first = lineStartBefore(c, from, first - 1);
    // And about as many after it (counted at LFs), or to the end.
    const int64_t size = contentsSize;
    int64_t last = offset;
    for (int64_t k = 0; k <= after && last < size; k++) {
        const void* lf = std::memchr(c + last, LF, static_cast<size_t>(size - last));
        last = lf ? static_cast<const unsigned char*>(lf) - c + 1 : size;
    }
    // No NUL or switch may be among them, nor among the lines before them
    // (whose count must number them); then they are indexed as the builder
    // will index them, every one in the state the first starts in.
    Chunk window{c + first, c + last, c[last]};
    if (!countTextLines(window))
        return {};
    const int32_t state = known ? record(known->line).state() : next.state();
    found.records.resize(static_cast<size_t>(window.lineEnds) + 1);
    found.records[0] =
        first == from ? next : LineRecord(first, state, first >= 2 && c[first - 2] == CR ? 2 : 1);
    const int bold = state == stateBold || state == stateBoldUnderline;
    const int underline = state == stateUnderline || state == stateBoldUnderline;
    indexChunk(c, window, {0, bold, underline}, found.records.data(), window.lineEnds, false);
    // A last line that no line end closes runs to the end.
    if (last == size && lastLineOpen(c, size))
        found.records.push_back(LineRecord(size, statePlain, 0));
    // The line holding offset is the last one found that starts at or
    // before it.
    const auto holding =
        std::upper_bound(found.records.begin(), found.records.end(), offset,
                         [](int64_t value, const LineRecord& r) { return value < r.start(); });
    const int64_t own = (holding - found.records.begin()) - 1;
    if (known) {
        found.first = known->line + known->lineEnds - own;
        return found;
    }
    std::vector<Chunk> between = splitRange(c, from, first);
    std::vector<char> text(between.size());
    forEachInParallel(between, [&between, &text](Chunk& chunk) {
        text[static_cast<size_t>(&chunk - between.data())] = countTextLines(chunk);
    });
    int64_t lineEnds = 0;
    for (size_t k = 0; k < between.size(); k++) {
        if (!text[k])
            return {};
        lineEnds += between[k].lineEnds;
    }
    found.first = lineCount + lineEnds;
    return found;
}

int FileBuffer::takeIndexed(BufferSink& sink) {
    if (!builder)
        return 0;
    return waitForIndex(sink, 0, 0);
}

int FileBuffer::waitForIndex(BufferSink& sink, int64_t count, int milliseconds) {
    if (!builder)
        return 0;
    const IndexBuilder::Progress progress = builder->waitFor(count, milliseconds);
    int moved = takeProgress(*this, progress);
    if (lineCount >= aheadEnd())
        ahead = {};
    if (!progress.done)
        return moved;
    builder.reset();
    // (Lines found ahead that an index which ran out of memory did not
    // reach are gone with the contents after it.)
    ahead = {};
    if (progress.full) {
        // What the index could not hold is not shown.
        contentsSize = lines[lineCount].start();
        setSize(contentsSize);
        sink.error(sformat("%s: no memory for the index past line %lld",
                           static_cast<const char*>(info->fullName),
                           static_cast<long long>(lineCount)));
    }
    return 1;
}

void FileBuffer::pauseIndexing(int held) {
    if (builder)
        builder->pause(held != 0);
}

void FileBuffer::awaitIndex(int64_t count, int milliseconds) const {
    if (builder)
        builder->waitFor(count, milliseconds);
}

int FileBuffer::indexedPercent() const {
    if (!builder || contentsSize <= 0)
        return 100;
    return static_cast<int>(builder->progress().bytes * 100 / contentsSize);
}

namespace {

// Passes on only the errors: the progress of indexing appended bytes would
// flicker on the message line at every helping.
class ErrorsOnly : public BufferSink {
public:
    explicit ErrorsOnly(BufferSink& to) : to(to) {}
    void progress(const CString&) override {}
    void error(const CString& text) override { to.error(text); }
    void described(FileBuffer&) override {}
    void indexed() override {}
    void filterStarting() override {}
    void filterStarted() override {}
    void filterEnded() override {}

private:
    BufferSink& to;
};

} // namespace

bool FileBuffer::reserveLine() {
    if (lineCount + 2 <= lineCapacity)
        return true;
    int64_t capacity = std::max<int64_t>(2 * lineCapacity, 1024);
    LineTable grown = makeLineTable(capacity);
    if (!grown)
        return false;
    std::memcpy(grown.get(), lines.get(), sizeof(LineRecord) * (lineCount + 1));
    lines = std::move(grown);
    lineCapacity = capacity;
    return true;
}

bool FileBuffer::indexAppendedBinary() {
    const unsigned char* c = reinterpret_cast<const unsigned char*>(contents.get());
    const unsigned char* end = c + contentsSize;
    // Lines of a binary buffer are what its line ends close; the bytes after
    // the last one form no line yet. They start at the entry after the last
    // line, which becomes a line when a line end closes them.
    int64_t from = lines[lineCount].start();
    // A CR LF pair ends one line, also when its LF has only now come.
    if (lines[lineCount].endBefore() == 1 && from > 0 && c[from - 1] == CR && from < contentsSize &&
        c[from] == LF)
        lines[lineCount] = LineRecord(++from, statePlain, 2);
    const unsigned char* p = c + from;
    while ((p = findSpecial<false>(p, end)) < end) {
        unsigned char b = *p++;
        int endLength = 1;
        if (b == CR && p < end && *p == LF) {
            p++;
            endLength = 2;
        }
        if (!reserveLine()) {
            cutContents(lines[lineCount].start());
            return false;
        }
        lines[++lineCount] = LineRecord(p - c, statePlain, endLength);
    }
    return true;
}

bool FileBuffer::indexAppended(BufferSink& sink, int width, int64_t oldSize) {
    const unsigned char* c = reinterpret_cast<const unsigned char*>(contents.get());
    const unsigned char* end = c + contentsSize;
    bool syntax = syntaxActive(style);
    // A NUL makes the buffer binary, which changes what every line is; the
    // syntax analysis carries its state from the start of the contents.
    // Both index anew, the analysis while the contents are small or have
    // doubled since (so the work stays proportional to the input); between
    // those the new lines are indexed as plain text, and their colours put
    // right at the next whole index.
    bool becameBinary = !binary && std::memchr(c + oldSize, 0, end - (c + oldSize));
    bool wholeAnalysis =
        syntax && (contentsSize <= (int64_t(8) << 20) || contentsSize >= 2 * fullyIndexedSize);
    if (lineCount == 0 || becameBinary || wholeAnalysis || (binary && inForce().wordBreak)) {
        // An index that does not fit keeps what fits of the contents.
        const int64_t before = contentsSize;
        reindexWhole(sink, width);
        return lines && contentsSize == before;
    }
    if (binary)
        return indexAppendedBinary();
    indexApproximate = syntax;
    bool fits = true;
    // The last line may go on in the new bytes (or its CR meet its LF):
    // it is indexed again from its start, which stays where it is.
    const int64_t first = lineCount - 1;
    const int32_t lastState = lines[first].state();
    int bold = lastState == stateBold || lastState == stateBoldUnderline;
    int underline = lastState == stateUnderline || lastState == stateBoldUnderline;
    const bool wordBreak = inForce().wordBreak;
    const bool utf8 = charset == charsetUtf8;
    int64_t column = first == 0 ? 0 : 1;
    const unsigned char* p = c + lines[first].start();
    bool closed = false; // the last line ended with the contents
    while (p < end) {
        if (!wordBreak) {
            p = findSpecial<true>(p, end);
            if (p == end)
                break;
        }
        unsigned char b = *p;
        if (isLayoutByte(b))
            (b == 2 ? bold : underline) ^= 1;
        if (!endsLine(b) && !(wordBreak && b == ' ' && breaksAt(p, column, width, utf8))) {
            if (wordBreak)
                column += columnsOf(p, utf8);
            p++;
            continue;
        }
        p++;
        int endLength = 1;
        if (b == CR && p < end && *p == LF) {
            p++;
            endLength = 2;
        }
        column = 1;
        lines[lineCount] = LineRecord(p - c, layoutState(bold, underline), endLength);
        if (p == end) {
            closed = true;
            break;
        }
        if (!reserveLine()) {
            // The lines indexed so far stay; the bytes after them go.
            fits = false;
            cutContents(p - c);
            closed = true;
            break;
        }
        lineCount++;
    }
    if (!closed)
        lines[lineCount] = LineRecord(contentsSize, statePlain, 0);
    return fits;
}

void FileBuffer::cutContents(int64_t at) {
    contentsSize = at;
    // (A mapping is not written to: its own end has the NUL that stops a
    // walk.)
    if (contents.get_deleter().mappedSize < 0)
        contents[contentsSize] = 0;
    setSize(contentsSize);
}

void FileBuffer::reindexWhole(BufferSink& sink, int width) {
    ErrorsOnly quiet(sink);
    analyse(quiet, width);
}
