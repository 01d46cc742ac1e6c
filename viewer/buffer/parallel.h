// Work spread over a few threads, for the scans of large buffers.
//
// forEachInParallel(items, work) calls work(item) once for every item: the
// first on the calling thread, each other on a thread of its own (should a
// thread fail to start, its item runs on the calling thread), and returns
// when all are done. The work must touch nothing shared but its own item
// and memory that no other item writes; it must not draw or lock the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

template <class Item, class Work> void forEachInParallel(std::vector<Item>& items, Work work) {
    std::vector<std::thread> workers;
    std::vector<Item*> left;
    for (size_t k = 1; k < items.size(); k++) {
        try {
            workers.emplace_back(work, std::ref(items[k]));
        } catch (...) {
            left.push_back(&items[k]);
        }
    }
    if (!items.empty())
        work(items[0]);
    for (Item* item : left)
        work(*item);
    for (std::thread& t : workers)
        t.join();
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
