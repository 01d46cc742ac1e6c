// The line index of a large file, built on a thread of its own so that the
// first page shows before the whole index is there.
//
// The builder writes the records of one buffer's index, in order, into a
// table that never moves, and says how many lines are complete (their
// records and the one after them written, never touched again). The main
// thread takes that count when it likes (FileBuffer::takeIndexed) and reads
// only those records, so it never waits for the builder unless it asks to.
//
// Without word break and syntax states the contents are indexed in rounds
// that double in size, each counted and indexed on a few threads
// (linescan's chunks); with either, one pass byte by byte goes through them,
// and says how far it has come every megabyte. A NUL found on the way makes
// the buffer binary from then on: its lines keep their ends, and what the
// layout and syntax states of the lines before it say no longer counts.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "viewer/buffer/filebuffer.h"
#include "viewer/style/syntax.h"

class IndexBuilder {
public:
    struct Job {
        const unsigned char* contents; // size bytes and a NUL
        int64_t size;                  // (the pages of a mapping are let go of once indexed)
        LineRecord* records;           // records[0] holds the first line's start
        int64_t last;                  // records[0 .. last] may be written
        bool wordBreak;
        int width;
        bool utf8;
        // Begun on the calling thread (it changes the style); null: no
        // syntax states.
        std::unique_ptr<SyntaxAnalysis> analysis;
    };
    struct Progress {
        int64_t lines = 0; // complete lines
        int64_t bytes = 0; // of the contents gone through
        bool binary = false;
        bool done = false; // the index is complete (lines is the line count)
        bool full = false; // done because the table ran out: the lines
                           // stop before the contents do
    };

    // Starts the thread (should it fail to start, builds on this one).
    explicit IndexBuilder(Job job);
    // Stops the thread and waits for it.
    ~IndexBuilder();
    IndexBuilder(const IndexBuilder&) = delete;
    IndexBuilder& operator=(const IndexBuilder&) = delete;

    Progress progress() const;
    // The index is built in rounds (no word break, no syntax states).
    bool inRounds() const { return rounds; }
    // Holds the builder before its next step, or lets it go on: a search
    // that reads the contents past the index goes faster on its own.
    void pause(bool held);
    // Waits until at least `lines` lines are complete or the index is, but
    // at most `milliseconds` (< 0: as long as it takes).
    Progress waitFor(int64_t lines, int milliseconds) const;

private:
    void build();
    void buildInRounds();
    // One round: false when the rounds have ended (stopped, or the table
    // is full).
    bool nextRound();
    void buildSequentially();
    // Makes `lines` lines and `bytes` bytes known (and the end, with done).
    void publish(int64_t lines, int64_t bytes, bool binary, bool done, bool full = false);
    bool stopping() const { return stop.load(std::memory_order_relaxed); }
    // Before each step: waits while paused.
    void waitWhilePaused();
    // The pages of [from, to) are done with (mapped contents only).
    void forget(int64_t from, int64_t to) const;

    Job job;
    const bool rounds;
    // How far the rounds have come: the builder's thread's, and the calling
    // thread's while it runs the first round before the thread starts.
    struct Rounds {
        int64_t lines = 0;
        int bold = 0, underline = 0;
        bool binary = false;
        int64_t from = 0;
        int64_t round = 0;
        bool ended = false;
    } sofar;
    bool onCallingThread = false;
    std::atomic<bool> stop{false};
    mutable std::mutex lock;
    mutable std::condition_variable changed;
    Progress current;    // under lock
    bool paused = false; // under lock
    std::condition_variable resumed;
    bool hugePagesAsked = false; // (the builder's thread only)
    std::thread worker;
};

// Files of at least this many bytes get their index built in the
// background (16 MiB); smaller ones are indexed before load returns, so
// nothing about them changes afterwards. A link-time seam, like the next.
int64_t backgroundIndexBytes();

// A link-time seam: called by the builder between its steps, on its own
// thread, with the flag that asks it to stop. The programs' definition does
// nothing; the tests' may hold the builder back (until it is let go or asked
// to stop), to see a buffer whose index is still being built.
void indexBuilderStep(const std::atomic<bool>& stopping);
