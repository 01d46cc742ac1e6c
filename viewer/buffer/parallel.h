// Work spread over a few threads, for the scans of large buffers.
//
// forEachInParallel(items, work) calls work(item) once for every item: the
// first on the calling thread, the others on the program's worker threads
// (started once, at the first call that has work for them, and kept: a
// scan in windows or rounds would otherwise start and end a thread for
// every piece, and on a machine whose processors are shared each of those
// holds up the others). It returns when all are done. The calling thread
// takes on whatever no worker has begun yet, so a call never waits for
// workers that are busy elsewhere, nor for itself when made from inside
// another call's work; without workers it does everything. The work must
// touch nothing shared but its own item and memory that no other item
// writes; it must not draw or lock the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

// The most threads that work at once, the caller included: more read no
// faster through the page cache, and each one more makes the end of the
// program wait for it.
constexpr unsigned mostParallelThreads = 8;

// Runs every task once, the first on this thread, and returns when all have
// run (see forEachInParallel).
void runInParallel(std::vector<std::function<void()>>& tasks);

template <class Item, class Work> void forEachInParallel(std::vector<Item>& items, Work work) {
    if (items.size() <= 1) {
        if (!items.empty())
            work(items[0]);
        return;
    }
    std::vector<std::function<void()>> tasks;
    tasks.reserve(items.size());
    // (Each task has a copy of the work of its own, as a thread of its own
    // would.)
    for (Item& item : items)
        tasks.emplace_back([work, &item]() mutable { work(item); });
    runInParallel(tasks);
}

// How many pieces of at least `minimum` bytes a buffer of `size` bytes is
// worth splitting into: 1 below twice the minimum, at most 16 or the number
// of processors.
inline int64_t parallelPieces(int64_t size, int64_t minimum) {
    int64_t n = size / (minimum < 1 ? 1 : minimum);
    if (n < 2)
        return 1; // without asking for the processors, which reads a file
    int64_t threads = std::thread::hardware_concurrency();
    threads = threads < 1 ? 1 : threads > 16 ? 16 : threads;
    return n > threads ? threads : n;
}

// Buffers of at least twice this size are read and indexed in pieces of at
// least this size on several threads (8 MiB). A link-time seam: the
// definition in parallel.cpp is weak, and the unit tests link one of their
// own that makes the pieces a few bytes long.
int64_t parallelChunkBytes();
