// FileBuffer::analyse: the line index over the contents.
//
// Two passes over the bytes: counting (line ends, binary detection) sizes
// the index exactly, indexing fills it. Both make the same line-end decision
// at every byte. Neither writes into the contents.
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

#include "utf8.h"
#include "viewer/buffer/buffersink.h"
#include "viewer/buffer/parallel.h"
#include "viewer/style/syntax.h"

namespace {

constexpr unsigned char CR = 13;
constexpr unsigned char LF = 10;

bool endsLine(unsigned char b) {
    return b == 0 || b == LF || b == CR;
}
// Bold (2) and underline (19) switches. With bit 7 set they are no
// switches: on Linux such bytes are parts of UTF-8 characters (a "–" ends in
// 0x93, a "€" holds 0x82), and taking them for switches would colour the
// rest of the file.
bool isLayoutByte(unsigned char b) {
    return b == 2 || b == 19;
}
int32_t layoutState(int bold, int underline) {
    return bold && underline ? stateBoldUnderline
           : underline       ? stateUnderline
           : bold            ? stateBold
                             : statePlain;
}

// Index of the first nonzero byte of a word loaded from memory.
int firstMarked(uint64_t word) {
    if constexpr (std::endian::native == std::endian::little)
        return std::countr_zero(word) / 8;
    else
        return std::countl_zero(word) / 8;
}

// The first byte in [p, end) that can end a line (NUL, LF, CR) or, with
// `layout`, switches bold or underline; end when there is none.
template <bool layout> unsigned char* findSpecial(unsigned char* p, unsigned char* end) {
    using Bytes = unsigned char __attribute__((vector_size(16)));
    while (end - p >= 16) {
        Bytes x;
        std::memcpy(&x, p, sizeof x);
        auto hit = (x == 0) | (x == LF) | (x == CR);
        if constexpr (layout)
            hit |= (x == 2) | (x == 19);
        uint64_t half[2];
        std::memcpy(half, &hit, sizeof half);
        if (half[0])
            return p + firstMarked(half[0]);
        if (half[1])
            return p + 8 + firstMarked(half[1]);
        p += 16;
    }
    for (; p < end; p++)
        if (endsLine(*p) || (layout && isLayoutByte(*p)))
            return p;
    return end;
}

// The columns the byte at p adds to a line as it is drawn: none for a
// layout switch; in UTF-8 text the character's cells at its first byte and
// none for the bytes that follow (a byte that starts no character shows as
// one cell, the bytes of an unprintable one one cell each).
int columnsOf(const unsigned char* p, bool utf8) {
    unsigned char b = *p;
    if (isLayoutByte(b))
        return 0;
    if (!utf8 || b < 0x80)
        return 1;
    if ((b & 0xC0) == 0x80)
        return 0;
    char32_t code = 0;
    int n = decodeUtf8(p, 4, code);
    if (n == 0)
        return 1;
    CharClass c = charClass(code);
    return c == CharClass::unprintable ? n : cellsOf(c);
}

// Word break at the blank at p: the word after it (up to NUL, blank, CR or
// LF, or a layout switch; bit 7 ignored in code page 437 text) would reach
// the screen width, counted in the columns it takes. The contents end in a
// NUL, so the walk stops there at the latest.
bool breaksAt(const unsigned char* p, int64_t column, int width, bool utf8) {
    int64_t room = width - column;
    int64_t used = 0;
    for (const unsigned char* q = p + 1; used < room; q++) {
        unsigned char m = utf8 ? *q : *q & 0x7F;
        if (m == 0 || m == ' ' || m == CR || m == LF || isLayoutByte(*q))
            break;
        used += columnsOf(q, utf8);
    }
    return column + used >= width;
}

// One piece of the contents for the scanning threads, with what its
// counting found.
struct Chunk {
    unsigned char* from;
    unsigned char* to;
    unsigned char next; // the byte at `to` as it was before indexing
    int64_t lineEnds = 0;
    int nul = 0;
    int bold = 0; // parity of the switches in the chunk
    int underline = 0;
};

std::vector<Chunk> splitContents(unsigned char* c, int64_t size) {
    int64_t n = parallelPieces(size, parallelChunkBytes());
    std::vector<Chunk> chunks;
    unsigned char* from = c;
    for (int64_t k = 1; k <= n; k++) {
        unsigned char* to = k == n ? c + size : std::max(from, c + size * k / n);
        // A CR LF pair stays in one chunk.
        if (to > c && to < c + size && to[-1] == CR && to[0] == LF)
            to++;
        chunks.push_back({from, to, *to});
        from = to;
    }
    return chunks;
}

// Counting without word break: a LF ends a line, a CR not followed by LF
// ends one, a NUL ends one. Text without CR and NUL, the common case, is
// counted without a branch per line: sixteen bytes at a time, LFs and layout
// switches are summed in byte-wide counters (emptied every 255 steps); only
// a chunk that holds a CR or NUL is walked again line end by line end.
void countChunk(Chunk& chunk) {
    using Bytes = unsigned char __attribute__((vector_size(16)));
    unsigned char* p = chunk.from;
    int64_t lineFeeds = 0, bold = 0, underline = 0;
    bool crOrNul = false;
    auto sum = [](Bytes v) {
        unsigned char b[16];
        std::memcpy(b, &v, sizeof b);
        int64_t n = 0;
        for (unsigned char x : b)
            n += x;
        return n;
    };
    while (chunk.to - p >= 16) {
        Bytes lf = {}, b2 = {}, b19 = {}, special = {};
        for (int64_t steps = std::min<int64_t>((chunk.to - p) / 16, 255); steps > 0; steps--) {
            Bytes x;
            std::memcpy(&x, p, sizeof x);
            lf -= (Bytes)(x == LF);
            b2 -= (Bytes)(x == 2);
            b19 -= (Bytes)(x == 19);
            special |= (Bytes)((x == CR) | (x == 0));
            p += 16;
        }
        lineFeeds += sum(lf);
        bold += sum(b2);
        underline += sum(b19);
        crOrNul |= sum(special) != 0;
    }
    for (; p < chunk.to; p++) {
        lineFeeds += *p == LF;
        bold += *p == 2;
        underline += *p == 19;
        crOrNul |= *p == CR || *p == 0;
    }
    chunk.bold = bold & 1;
    chunk.underline = underline & 1;
    chunk.lineEnds = lineFeeds;
    if (!crOrNul)
        return;
    chunk.lineEnds = 0;
    for (p = chunk.from; (p = findSpecial<false>(p, chunk.to)) < chunk.to; p++) {
        unsigned char b = *p;
        chunk.lineEnds += b != CR || (p + 1 < chunk.to ? p[1] : chunk.next) != LF;
        chunk.nul |= b == 0;
    }
}

int64_t countWithWordBreak(unsigned char* c, int64_t size, int width, bool utf8, int& binary) {
    unsigned char* end = c + size;
    int64_t n = 0;
    int64_t column = 0;
    for (unsigned char* p = c; p < end; p++) {
        unsigned char b = *p;
        if (!endsLine(b)) {
            if (b != ' ' || !breaksAt(p, column, width, utf8)) {
                column += columnsOf(p, utf8);
                continue;
            }
        } else if (b == 0) {
            binary = 1;
        } else if (b == CR && p + 1 < end && p[1] == LF) {
            p++;
        }
        n++;
        column = 1;
    }
    return n;
}

void indexChunks(FileBuffer& buffer, std::vector<Chunk>& chunks) {
    // Where each chunk starts: its first record and the layout switches in
    // force (a binary buffer has no layout states).
    struct Start {
        int64_t record;
        int bold;
        int underline;
    };
    std::vector<Start> starts;
    Start s{0, 0, 0};
    for (const Chunk& chunk : chunks) {
        starts.push_back(s);
        s.record += chunk.lineEnds;
        s.bold ^= chunk.bold && !buffer.binary;
        s.underline ^= chunk.underline && !buffer.binary;
    }
    LineRecord* lines = buffer.lines.get();
    const int64_t lineCount = buffer.lineCount;
    const unsigned char* c = reinterpret_cast<const unsigned char*>(buffer.contents.get());
    const bool binary = buffer.binary;
    auto index = [&](Chunk& chunk) {
        const Start& start = starts[&chunk - chunks.data()];
        int64_t rec = start.record;
        int bold = start.bold, underline = start.underline;
        bool layout = !binary;
        unsigned char* p = chunk.from;
        while ((p = layout ? findSpecial<true>(p, chunk.to) : findSpecial<false>(p, chunk.to)) <
               chunk.to) {
            unsigned char b = *p++;
            if (!endsLine(b)) {
                (b == 2 ? bold : underline) ^= 1;
                continue;
            }
            if (b == CR && (p < chunk.to ? *p : chunk.next) == LF)
                continue; // the LF ends this line
            // A CR LF pair lies in one chunk.
            int endLength = b == LF && p - 1 > chunk.from && p[-2] == CR ? 2 : 1;
            // The entry after the line that ends here, the last one's too.
            if (++rec <= lineCount)
                lines[rec] = LineRecord(p - c, layoutState(bold, underline), endLength);
        }
    };
    forEachInParallel(chunks, index);
    // A last line that no line end closed runs to the end.
    if (s.record < lineCount)
        lines[lineCount] = LineRecord(buffer.contentsSize, statePlain, 0);
}

void indexSequentially(FileBuffer& buffer, bool unterminated, bool syntax, bool wordBreak,
                       int width) {
    const bool utf8 = buffer.charset == charsetUtf8;
    const unsigned char* c = reinterpret_cast<const unsigned char*>(buffer.contents.get());
    int64_t size = buffer.contentsSize;
    LineRecord* lines = buffer.lines.get();
    int64_t rec = 0;
    int bold = 0, underline = 0;
    // The syntax analysis runs inside this pass.
    std::unique_ptr<SyntaxAnalysis> analysis;
    if (syntax) {
        // Without the memory the file is indexed without syntax states.
        analysis.reset(new (std::nothrow) SyntaxAnalysis);
        if (analysis)
            beginSyntaxAnalysis(*analysis, *buffer.style);
    }
    int64_t limit = size + (unterminated ? 1 : 0); // the final NUL ends the last line
    int64_t column = 0;
    const unsigned char* lineStart = c;
    int state = lines[0].state(); // of the current line; a directive may change it
    for (int64_t i = 0; i < limit; i++) {
        const unsigned char* p = c + i;
        unsigned char b = *p;
        int skip = 0;
        if (!buffer.binary) {
            if (analysis) {
                // The analysis passes over the bytes of a token it has taken
                // itself; the pass skips the quiet run after p, which holds
                // nothing for either of them.
                const char* at = reinterpret_cast<const char*>(p);
                syntaxStep(*analysis, at, state);
                skip = syntaxQuietRun(*analysis, at);
            }
            if (b == 2)
                bold ^= 1;
            else if (b == 19)
                underline ^= 1;
        }
        if (!endsLine(b) && !(wordBreak && b == ' ' && breaksAt(p, column, width, utf8))) {
            if (wordBreak)
                column += columnsOf(p, utf8);
            if (skip > 0)
                i += std::min<int64_t>(skip, limit - 1 - i);
            continue;
        }
        char last = p > lineStart ? static_cast<char>(p[-1]) : 0;
        // The NUL after the contents is no byte of theirs.
        int endLength = i < size ? 1 : 0;
        if (b == CR && i + 1 < size && c[i + 1] == LF) {
            i++;
            endLength = 2;
        }
        if (rec < buffer.lineCount) {
            int32_t next = layoutState(bold, underline);
            if (analysis && rec + 1 < buffer.lineCount)
                next = syntaxLineEnd(*analysis, last, next);
            lines[rec].setState(state);
            lines[++rec] = LineRecord(std::min(i + 1, size), next, endLength);
            state = next;
            lineStart = c + std::min(i + 1, size);
        }
        column = 1;
    }
    // Both passes make the same decisions, so every record is filled; should
    // a style's analysis skip a line end, the last line started runs to the
    // end and the index stays sound.
    if (rec < buffer.lineCount) {
        lines[rec].setState(state);
        lines[rec + 1] = LineRecord(size, statePlain, 0);
        buffer.lineCount = rec + 1;
    }
}

} // namespace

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
    contents.reset(bytes);
    setSize(size);
    return true;
}

void FileBuffer::analyse(BufferSink& sink, int width) {
    lines.reset();
    lineCount = 0;
    lineCapacity = 0;
    if (!contents)
        return;
    // Syntax colouring decides the message and excludes word break.
    bool syntax = syntaxActive(style);
    if (syntax) {
        sink.progress(
            sformat("Analysing syntax against style %s...", static_cast<const char*>(style->name)));
        style->view.wordBreak = 0;
    } else {
        sink.progress("Scanning...");
    }

    unsigned char* c = reinterpret_cast<unsigned char*>(contents.get());
    int64_t size = contentsSize;
    bool wordBreak = inForce().wordBreak;
    binary = 0;
    int64_t count = 0;
    std::vector<Chunk> chunks;
    if (wordBreak) {
        count = countWithWordBreak(c, size, width, charset == charsetUtf8, binary);
    } else {
        chunks = splitContents(c, size);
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
    bool unterminated = !binary && size > 0 && c[size - 1] != CR && c[size - 1] != LF;
    if (unterminated || size == 0)
        count++;

    // Not zeroed: the indexing pass fills every record. A failure is
    // reported, not thrown.
    lines.reset(new (std::nothrow) LineRecord[count + 1]);
    if (!lines && (info->piped || readsStdin()) && keepWhatFits(count)) {
        // Piped input cannot be read again: the lines whose index fits are
        // kept and shown, and the lack of memory is told.
        analyse(sink, width);
        if (lines)
            reportSystemError(sink, info->name, ENOMEM);
        return;
    }
    if (!lines) {
        contents.reset();
        contentsSize = 0;
        reportSystemError(sink, info->piped ? info->name : info->fullName, ENOMEM);
        return;
    }
    lineCount = count;
    lineCapacity = count + 1;
    fullyIndexedSize = contentsSize;
    indexApproximate = false;
    lines[0] = LineRecord(0, statePlain, 0);
    if ((syntax && !binary) || wordBreak)
        indexSequentially(*this, unterminated, syntax && !binary, wordBreak, width);
    else
        indexChunks(*this, chunks);
    sink.indexed();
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
    std::unique_ptr<LineRecord[]> grown(new (std::nothrow) LineRecord[capacity]);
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
    while ((p = findSpecial<false>(const_cast<unsigned char*>(p),
                                   const_cast<unsigned char*>(end))) < end) {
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
    unsigned char* c = reinterpret_cast<unsigned char*>(contents.get());
    unsigned char* end = c + contentsSize;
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
    unsigned char* p = c + lines[first].start();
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
    contents[contentsSize] = 0;
    setSize(contentsSize);
}

void FileBuffer::reindexWhole(BufferSink& sink, int width) {
    ErrorsOnly quiet(sink);
    analyse(quiet, width);
}
