#include "viewer/buffer/linescan.h"

#include <algorithm>

#include "utf8.h"
#include "viewer/buffer/parallel.h"
#include "viewer/style/syntax.h"

namespace linescan {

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

std::vector<Chunk> splitRange(const unsigned char* c, int64_t from, int64_t to) {
    int64_t n = parallelPieces(to - from, parallelChunkBytes());
    std::vector<Chunk> chunks;
    const unsigned char* start = c + from;
    for (int64_t k = 1; k <= n; k++) {
        const unsigned char* end =
            k == n ? c + to : std::max(start, c + from + (to - from) * k / n);
        // A CR LF pair stays in one chunk.
        if (k < n && end > c && end[-1] == CR && end[0] == LF)
            end++;
        chunks.push_back({start, end, *end});
        start = end;
    }
    return chunks;
}

namespace {

using Bytes = unsigned char __attribute__((vector_size(16)));

// The sum of a vector's byte-wide counters.
int64_t sum(const Bytes& v) {
    unsigned char b[sizeof v];
    std::memcpy(b, &v, sizeof b);
    int64_t n = 0;
    for (unsigned char x : b)
        n += x;
    return n;
}

} // namespace

void countLineFeeds(Chunk& chunk) {
    const unsigned char* p = chunk.from;
    int64_t lineFeeds = 0;
    bool special = false;
    while (chunk.to - p >= 16) {
        Bytes lf = {}, other = {};
        for (int64_t steps = std::min<int64_t>((chunk.to - p) / 16, 255); steps > 0; steps--) {
            Bytes x;
            std::memcpy(&x, p, sizeof x);
            lf -= (Bytes)(x == LF);
            other |= (Bytes)((x == CR) | (x == 0) | (x == 2) | (x == 19));
            p += 16;
        }
        lineFeeds += sum(lf);
        special |= sum(other) != 0;
    }
    for (; p < chunk.to; p++) {
        lineFeeds += *p == LF;
        special |= *p == CR || *p == 0 || isLayoutByte(*p);
    }
    chunk.lineEnds = lineFeeds;
    chunk.plain = !special;
}

namespace {

// The rest of counting a chunk that is not plain.
void countOtherEnds(Chunk& chunk) {
    const unsigned char* p = chunk.from;
    int64_t bold = 0, underline = 0;
    bool crOrNul = false;
    while (chunk.to - p >= 16) {
        Bytes b2 = {}, b19 = {}, ends = {};
        for (int64_t steps = std::min<int64_t>((chunk.to - p) / 16, 255); steps > 0; steps--) {
            Bytes x;
            std::memcpy(&x, p, sizeof x);
            b2 -= (Bytes)(x == 2);
            b19 -= (Bytes)(x == 19);
            ends |= (Bytes)((x == CR) | (x == 0));
            p += 16;
        }
        bold += sum(b2);
        underline += sum(b19);
        crOrNul |= sum(ends) != 0;
    }
    for (; p < chunk.to; p++) {
        bold += *p == 2;
        underline += *p == 19;
        crOrNul |= *p == CR || *p == 0;
    }
    chunk.bold = bold & 1;
    chunk.underline = underline & 1;
    chunk.layout = bold > 0 || underline > 0;
    if (!crOrNul)
        return;
    chunk.lineEnds = 0;
    for (p = chunk.from; (p = findSpecial<false>(p, chunk.to)) < chunk.to; p++) {
        unsigned char b = *p;
        chunk.lineEnds += b != CR || (p + 1 < chunk.to ? p[1] : chunk.next) != LF;
        chunk.nul |= b == 0;
    }
}

} // namespace

// Counting without word break: a LF ends a line, a CR not followed by LF
// ends one, a NUL ends one. Text without CR, NUL and layout switches, the
// common case, is counted without a branch per line: 16 bytes at a time, LFs
// are summed in byte-wide counters (emptied every 255 steps) and the other
// bytes that matter are only looked for. A chunk that holds any of them is
// gone through again, as fast, for its switches and any CR or NUL, and then
// line end by line end when it holds a CR or NUL.
void countChunk(Chunk& chunk) {
    countLineFeeds(chunk);
    if (!chunk.plain)
        countOtherEnds(chunk);
}

bool countTextLines(Chunk& chunk) {
    countLineFeeds(chunk);
    if (chunk.plain)
        return true;
    if (std::memchr(chunk.from, 0, static_cast<size_t>(chunk.to - chunk.from)))
        return false;
    countOtherEnds(chunk);
    return !chunk.layout;
}

int64_t countWithWordBreak(const unsigned char* c, int64_t size, int width, bool utf8,
                           int& binary) {
    const unsigned char* end = c + size;
    int64_t n = 0;
    int64_t column = 0;
    for (const unsigned char* p = c; p < end; p++) {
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

void indexChunk(const unsigned char* c, const Chunk& chunk, ChunkStart start, LineRecord* records,
                int64_t limit, bool binary) {
    int64_t rec = start.record;
    const int64_t last = std::min(limit, start.record + chunk.lineEnds);
    int bold = start.bold, underline = start.underline;
    const unsigned char* p = chunk.from;
    if (chunk.plain) {
        // Only LFs end its lines, each one byte long, and the layout stays
        // as it was where the chunk starts.
        const int32_t state = layoutState(bold, underline);
        while ((p = static_cast<const unsigned char*>(std::memchr(p, LF, chunk.to - p)))) {
            ++p;
            if (++rec <= last)
                records[rec] = LineRecord(p - c, state, 1);
        }
        return;
    }
    bool layout = !binary;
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
        // The entry after the line that ends here, the last one's too;
        // never one of the next chunk's (should the bytes have changed since
        // they were counted: a file cut under its mapping).
        if (++rec <= last)
            records[rec] = LineRecord(p - c, layoutState(bold, underline), endLength);
    }
}

namespace {

// Where the chunk after this one starts.
ChunkStart nextStart(ChunkStart start, const Chunk& chunk, bool binary) {
    return {start.record + chunk.lineEnds, start.bold ^ (chunk.bold && !binary),
            start.underline ^ (chunk.underline && !binary)};
}

} // namespace

void indexChunks(const unsigned char* c, std::vector<Chunk>& chunks, LineRecord* records,
                 int64_t first, int64_t limit, bool binary, int& bold, int& underline) {
    // Where each chunk starts: its first record and the layout switches in
    // force.
    std::vector<ChunkStart> starts;
    ChunkStart s{first, bold, underline};
    for (const Chunk& chunk : chunks) {
        starts.push_back(s);
        s = nextStart(s, chunk, binary);
    }
    bold = s.bold;
    underline = s.underline;
    forEachInParallel(chunks, [&](Chunk& chunk) {
        indexChunk(c, chunk, starts[&chunk - chunks.data()], records, limit, binary);
    });
}

bool SequentialScan::run(LineRecord* records, int64_t to, int64_t last) {
    to = std::min(to, limit);
    for (; i < to; i++) {
        const unsigned char* p = c + i;
        unsigned char b = *p;
        if (b == 0 && i < size)
            binary = true; // no layout or syntax states from here on
        int skip = 0;
        if (!binary) {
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
                i += std::min<int64_t>(skip, to - 1 - i);
            continue;
        }
        if (rec + 1 > last)
            return false;
        char lastChar = p > c + lineStart ? static_cast<char>(p[-1]) : 0;
        // The NUL after the contents is no byte of theirs.
        int endLength = i < size ? 1 : 0;
        if (b == CR && i + 1 < size && c[i + 1] == LF) {
            i++;
            endLength = 2;
        }
        int32_t next = binary ? statePlain : layoutState(bold, underline);
        if (analysis && !binary)
            next = syntaxLineEnd(*analysis, lastChar, next);
        records[rec].setState(binary ? statePlain : state);
        lineStart = std::min(i + 1, size);
        records[++rec] = LineRecord(lineStart, next, endLength);
        state = next;
        column = 1;
    }
    return true;
}

} // namespace linescan
