#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "seams/seams.h"
#include "viewer/buffer/indexbuilder.h"

int64_t testBackgroundIndexBytes = int64_t(16) << 20;

namespace {
std::mutex holdLock;
std::condition_variable released;
bool held = false;
int64_t stepsLeft = -1; // while held, how many steps may still go (-1: none)
} // namespace

void holdIndexBuilder(bool hold, int64_t steps) {
    {
        std::lock_guard<std::mutex> guard(holdLock);
        held = hold;
        stepsLeft = steps;
    }
    released.notify_all();
}

int64_t backgroundIndexBytes() {
    return testBackgroundIndexBytes;
}

void indexBuilderStep(const std::atomic<bool>& stopping) {
    std::unique_lock<std::mutex> guard(holdLock);
    // The builder's stop flag is no condition of ours: it is looked at
    // every millisecond.
    while (held && stepsLeft <= 0 && !stopping.load())
        released.wait_for(guard, std::chrono::milliseconds(1));
    if (held && stepsLeft > 0)
        stepsLeft--;
}
