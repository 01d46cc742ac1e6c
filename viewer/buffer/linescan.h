// The scanning steps of the line index, shared by the index built at once
// (lineindex.cpp) and the one built in the background (indexbuilder.cpp).
//
// Line ends: a LF ends a line, a CR not followed by LF ends one, a NUL ends
// one (and makes the buffer binary); with word break, also the blank before
// a word that would reach the screen's edge. Bold (2) and underline (19)
// switch the layout of what follows. The contents are followed by a NUL, so
// a walk that stops at NUL stops there at the latest; nothing here writes
// into them.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "viewer/buffer/filebuffer.h"
#include "viewer/buffer/linestate.h"

struct SyntaxAnalysis;

namespace linescan {

constexpr unsigned char CR = 13;
constexpr unsigned char LF = 10;

inline bool endsLine(unsigned char b) {
    return b == 0 || b == LF || b == CR;
}
// Bold (2) and underline (19) switches. With bit 7 set they are no
// switches: on Linux such bytes are parts of UTF-8 characters (a "–" ends in
// 0x93, a "€" holds 0x82), and taking them for switches would colour the
// rest of the file.
inline bool isLayoutByte(unsigned char b) {
    return b == 2 || b == 19;
}
inline int32_t layoutState(int bold, int underline) {
    return bold && underline ? stateBoldUnderline
           : underline       ? stateUnderline
           : bold            ? stateBold
                             : statePlain;
}

// The contents' last line has no line end (nor do they end in a NUL): in a
// text it is a line all the same, running to the end.
inline bool lastLineOpen(const unsigned char* c, int64_t size) {
    return size > 0 && !endsLine(c[size - 1]);
}

// Index of the first nonzero byte of a word loaded from memory.
inline int firstMarked(uint64_t word) {
    if constexpr (std::endian::native == std::endian::little)
        return std::countr_zero(word) / 8;
    else
        return std::countl_zero(word) / 8;
}

// The first byte in [p, end) that can end a line (NUL, LF, CR) or, with
// `layout`, switches bold or underline; end when there is none.
template <bool layout>
const unsigned char* findSpecial(const unsigned char* p, const unsigned char* end) {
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
int columnsOf(const unsigned char* p, bool utf8);

// Word break at the blank at p: the word after it (up to NUL, blank, CR or
// LF, or a layout switch; bit 7 ignored in code page 437 text) would reach
// the screen width, counted in the columns it takes.
bool breaksAt(const unsigned char* p, int64_t column, int width, bool utf8);

// One piece of the contents for the scanning threads, with what its
// counting found.
struct Chunk {
    const unsigned char* from;
    const unsigned char* to;
    unsigned char next; // the byte at `to`
    int64_t lineEnds = 0;
    int nul = 0;
    int bold = 0; // parity of the switches in the chunk
    int underline = 0;
    bool plain = false;  // no CR, NUL or layout switch: only LFs end lines
    bool layout = false; // (counted) a layout switch is in the chunk
};

// Bytes [from, to) of the contents c, in pieces for the threads (of at
// least parallelChunkBytes); a CR LF pair stays in one piece. `to` must not
// part a CR LF pair itself.
std::vector<Chunk> splitRange(const unsigned char* c, int64_t from, int64_t to);

// Counts the chunk's line ends without word break, and its NULs and
// layout switches.
void countChunk(Chunk& chunk);
// Only the first step of that: the chunk's LFs, and whether it is plain
// (lineEnds counts its line ends only then).
void countLineFeeds(Chunk& chunk);
// Counts the line ends of a chunk of text that holds no NUL and no layout
// switch, so that they alone number its lines and every line starts in the
// state the chunk starts in: true. false for any other chunk (its count
// then means nothing; a NUL is not counted past).
bool countTextLines(Chunk& chunk);

// The lines of the whole contents with word break at `width` columns (the
// last one, unterminated, not counted); binary set at a NUL.
int64_t countWithWordBreak(const unsigned char* c, int64_t size, int width, bool utf8, int& binary);

// Where a chunk starts: the record of the line its first line end ends (the
// one before its first entry) and the layout switches in force there.
struct ChunkStart {
    int64_t record;
    int bold;
    int underline;
};

// Writes the entries after the line ends of one counted chunk, the first to
// records[start.record + 1], none past records[limit]; in a binary buffer
// (binary) the layout switches are no switches.
void indexChunk(const unsigned char* c, const Chunk& chunk, ChunkStart start, LineRecord* records,
                int64_t limit, bool binary);

// Writes the entries after the line ends of the counted chunks, the first
// one's to records[first + 1], none past records[limit]; bold and underline
// are the layout in force where the first chunk starts, and become the one
// where the last chunk ends (a binary buffer has no layout states). The
// chunks are indexed on several threads.
void indexChunks(const unsigned char* c, std::vector<Chunk>& chunks, LineRecord* records,
                 int64_t first, int64_t limit, bool binary, int& bold, int& underline);

// The pass byte by byte, for word break and the syntax analysis, which
// carry state from byte to byte. It can stop at any byte and go on later.
struct SequentialScan {
    const unsigned char* c;
    int64_t size;
    // Where the pass ends: size, or size + 1 when the NUL after the
    // contents ends an unterminated last line.
    int64_t limit;
    bool wordBreak;
    int width;
    bool utf8;
    SyntaxAnalysis* analysis; // null: no syntax states
    bool binary;              // set at the first NUL of the contents
    // Where the pass stands.
    int64_t i = 0;
    int64_t rec = 0; // the current line; its record holds its start
    int bold = 0;
    int underline = 0;
    int64_t column = 0;
    int64_t lineStart = 0;
    int32_t state = statePlain; // of the current line (a directive may change it)

    // Goes on up to byte `to` (at most limit), writing the entry after each
    // line end, none past records[last]: false when the records ran out
    // (the pass stops at that line end).
    bool run(LineRecord* records, int64_t to, int64_t last);
    bool done() const { return i >= limit; }
};

} // namespace linescan
