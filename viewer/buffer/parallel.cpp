#include "viewer/buffer/parallel.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>

namespace {

// The tasks of one call, counted down as they end.
struct Batch {
    std::mutex lock;
    std::condition_variable ended;
    size_t left = 0;           // under lock
    std::exception_ptr failed; // under lock: the first task that threw
};

struct Entry {
    std::function<void()>* task;
    Batch* batch;
};

// The worker threads and the tasks waiting for one. The workers live as
// long as the program (the end of the program ends them).
class Workers {
public:
    Workers() {
        unsigned n = std::thread::hardware_concurrency();
        n = n < 2 ? 0 : std::min(n, mostParallelThreads) - 1; // (the caller is one)
        for (unsigned k = 0; k < n; k++) {
            try {
                std::thread([this] { serve(); }).detach();
            } catch (...) {
                break;
            }
        }
    }

    void post(std::vector<std::function<void()>>& tasks, Batch& batch) {
        {
            std::lock_guard<std::mutex> hold(lock);
            for (size_t k = 1; k < tasks.size(); k++)
                waiting.push_back({&tasks[k], &batch});
        }
        arrived.notify_all();
    }

    // One waiting task, run on this thread: false when there is none.
    bool runOne() {
        Entry entry;
        {
            std::lock_guard<std::mutex> hold(lock);
            if (waiting.empty())
                return false;
            entry = waiting.front();
            waiting.pop_front();
        }
        run(entry);
        return true;
    }

private:
    static void run(const Entry& entry) {
        std::exception_ptr failed;
        try {
            (*entry.task)();
        } catch (...) {
            failed = std::current_exception();
        }
        // The count goes down and the caller hears of it under the batch's
        // lock: the caller cannot return, and the batch go, before.
        std::lock_guard<std::mutex> hold(entry.batch->lock);
        if (failed && !entry.batch->failed)
            entry.batch->failed = failed;
        if (--entry.batch->left == 0)
            entry.batch->ended.notify_all();
    }

    void serve() {
        for (;;) {
            Entry entry;
            {
                std::unique_lock<std::mutex> hold(lock);
                arrived.wait(hold, [this] { return !waiting.empty(); });
                entry = waiting.front();
                waiting.pop_front();
            }
            run(entry);
        }
    }

    std::mutex lock;
    std::condition_variable arrived;
    std::deque<Entry> waiting; // under lock
};

Workers& workers() {
    // Never destroyed: workers may still wait for tasks when the program
    // ends.
    static Workers* all = new Workers;
    return *all;
}

} // namespace

void runInParallel(std::vector<std::function<void()>>& tasks) {
    if (tasks.empty())
        return;
    Batch batch;
    batch.left = tasks.size() - 1;
    Workers& pool = workers();
    if (tasks.size() > 1)
        pool.post(tasks, batch);
    // The first task here; then whatever waits still, then the end of the
    // rest. A task that throws lets the others end before its exception
    // goes on here (they refer to the caller's items).
    std::exception_ptr failed;
    try {
        tasks[0]();
    } catch (...) {
        failed = std::current_exception();
    }
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(batch.lock);
            if (batch.left == 0)
                break;
        }
        if (pool.runOne())
            continue;
        std::unique_lock<std::mutex> hold(batch.lock);
        batch.ended.wait(hold, [&batch] { return batch.left == 0; });
        break;
    }
    if (!failed)
        failed = batch.failed; // (every task has ended: no lock needed)
    if (failed)
        std::rethrow_exception(failed);
}

// Weak, so that a test program's own definition takes its place at link time
// (see the header); the programs get this one.
__attribute__((weak)) int64_t parallelChunkBytes() {
    return int64_t(8) << 20;
}
