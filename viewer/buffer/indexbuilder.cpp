#include "viewer/buffer/indexbuilder.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/mapping.h"
#include "platform/reserve.h"
#include "viewer/buffer/linescan.h"
#include "viewer/buffer/parallel.h"

using namespace linescan;

__attribute__((weak)) void indexBuilderStep(const std::atomic<bool>&) {}
__attribute__((weak)) int64_t backgroundIndexBytes() {
    return int64_t(16) << 20;
}

namespace {

// The first round is small, so the first page comes at once (no larger
// than the pieces the threads take: the tests make those a few bytes long
// to have many rounds); rounds then double up to this size.
int64_t firstRound() {
    return std::min<int64_t>(256 << 10, parallelChunkBytes());
}
// Past the first few rounds, which hold the first page unless its lines are
// very long, the next round is at least large enough to give every thread a
// piece: the rounds in between would each run on a thread or two.
int64_t wideRound() {
    return 16 * parallelChunkBytes();
}
int64_t wideRoundsFrom() {
    return 4 * firstRound();
}
constexpr int64_t largestRound = int64_t(1) << 30;
// Nor does a round write more records than this (a file of NULs, say, has
// a line for every byte).
constexpr int64_t mostRoundLines = int64_t(32) << 20;
// The byte-by-byte pass says how far it is this often.
int64_t sequentialStep() {
    return std::min<int64_t>(1 << 20, parallelChunkBytes());
}

} // namespace

IndexBuilder::IndexBuilder(Job job)
    : job(std::move(job)), rounds(!this->job.wordBreak && !this->job.analysis) {
    sofar.round = firstRound();
    // The first round runs here, before the thread starts: the first page
    // then waits for no thread to start and wake it up again (tenths of a
    // millisecond on a virtual machine).
    if (rounds && this->job.size > 0) {
        onCallingThread = true;
        nextRound();
        onCallingThread = false;
    }
    try {
        worker = std::thread([this] { build(); });
    } catch (...) {
        build();
    }
}

IndexBuilder::~IndexBuilder() {
    {
        std::lock_guard<std::mutex> hold(lock);
        stop.store(true, std::memory_order_relaxed);
    }
    resumed.notify_all();
    if (worker.joinable())
        worker.join();
}

IndexBuilder::Progress IndexBuilder::progress() const {
    std::lock_guard<std::mutex> hold(lock);
    return current;
}

IndexBuilder::Progress IndexBuilder::waitFor(int64_t lines, int milliseconds) const {
    std::unique_lock<std::mutex> hold(lock);
    auto ready = [&] { return current.done || current.lines >= lines; };
    if (milliseconds < 0)
        changed.wait(hold, ready);
    else
        changed.wait_for(hold, std::chrono::milliseconds(milliseconds), ready);
    return current;
}

void IndexBuilder::pause(bool held) {
    {
        std::lock_guard<std::mutex> hold(lock);
        paused = held;
    }
    if (!held)
        resumed.notify_all();
}

void IndexBuilder::waitWhilePaused() {
    std::unique_lock<std::mutex> hold(lock);
    resumed.wait(hold, [this] { return !paused || stopping(); });
}

void IndexBuilder::publish(int64_t lines, int64_t bytes, bool binary, bool done, bool full) {
    {
        std::lock_guard<std::mutex> hold(lock);
        current = {lines, bytes, binary, done, full};
    }
    changed.notify_all();
    if (!hugePagesAsked && !done && !onCallingThread) {
        // The first page is there (and told first: the advice waits for
        // the program's other memory work): the rest of the table may come
        // in huge pages, a few megabytes on, clear of what is shown first.
        hugePagesAsked = true;
        const int64_t skip = (int64_t(4) << 20) / static_cast<int64_t>(sizeof(LineRecord));
        if (job.last + 1 > skip)
            sysPreferHugePages(job.records + skip,
                               static_cast<size_t>(job.last + 1 - skip) * sizeof(LineRecord));
    }
}

void IndexBuilder::forget(int64_t from, int64_t to) const {
    sysForgetMappedPages(reinterpret_cast<const char*>(job.contents), from, to);
}

void IndexBuilder::build() {
    if (rounds)
        buildInRounds();
    else
        buildSequentially();
}

bool IndexBuilder::nextRound() {
    const unsigned char* c = job.contents;
    const int64_t size = job.size;
    Rounds& r = sofar;
    indexBuilderStep(stop);
    waitWhilePaused();
    if (stopping())
        return false;
    int64_t to = std::min(size, r.from + r.round);
    // A CR LF pair stays in one round.
    if (to < size && c[to - 1] == CR && c[to] == LF)
        to++;
    std::vector<Chunk> chunks = splitRange(c, r.from, to);
    forEachInParallel(chunks, countChunk);
    int64_t ends = 0;
    for (const Chunk& chunk : chunks) {
        ends += chunk.lineEnds;
        r.binary |= chunk.nul != 0;
    }
    if (r.lines + ends > job.last) {
        publish(r.lines, r.from, r.binary, true, true);
        r.ended = true;
        return false;
    }
    indexChunks(c, chunks, job.records, r.lines, job.last, r.binary, r.bold, r.underline);
    r.lines += ends;
    // Each chunk's pages on the thread of its own, like its scanning.
    forEachInParallel(chunks, [this, c](Chunk& chunk) { forget(chunk.from - c, chunk.to - c); });
    // The next round twice as large (or a wide one), but of no more lines
    // than a round may have at this density.
    const int64_t bytesPerLine = std::max<int64_t>((to - r.from) / std::max<int64_t>(ends, 1), 1);
    const int64_t next = to >= wideRoundsFrom() ? std::max(2 * r.round, wideRound()) : 2 * r.round;
    r.round = std::clamp(std::min(next, mostRoundLines * bytesPerLine), firstRound(), largestRound);
    r.from = to;
    publish(r.lines, r.from, r.binary, false);
    return true;
}

void IndexBuilder::buildInRounds() {
    if (sofar.ended)
        return;
    while (sofar.from < job.size)
        if (!nextRound())
            return;
    // The last line of a text without a final line end counts too (so does
    // the one line of an empty file); in a binary file the bytes after the
    // last line end form no line.
    const int64_t size = job.size;
    bool unterminated = !sofar.binary && lastLineOpen(job.contents, size);
    if (unterminated || size == 0)
        job.records[++sofar.lines] = LineRecord(size, statePlain, 0);
    publish(sofar.lines, size, sofar.binary, true);
}

void IndexBuilder::buildSequentially() {
    const unsigned char* c = job.contents;
    const int64_t size = job.size;
    // The NUL after the contents ends an unterminated last line; should the
    // contents prove binary, that line is no line.
    const bool open = lastLineOpen(c, size);
    SequentialScan scan{c,         size,     size + (open ? 1 : 0), job.wordBreak,
                        job.width, job.utf8, job.analysis.get(),    false};
    while (!scan.done()) {
        indexBuilderStep(stop);
        waitWhilePaused();
        if (stopping())
            return;
        const int64_t from = scan.i;
        if (!scan.run(job.records, scan.i + sequentialStep(), job.last)) {
            publish(scan.rec, scan.i, scan.binary, true, true);
            return;
        }
        forget(from, scan.i);
        // The current line's record may still change (a directive at its
        // start): the lines before it are complete.
        publish(std::max<int64_t>(scan.rec - 1, 0), std::min(scan.i, size), scan.binary, false);
    }
    int64_t lines = scan.rec;
    if (scan.binary && open)
        lines--; // the bytes after the last line end
    if (lines == 0)
        job.records[++lines] = LineRecord(size, statePlain, 0);
    publish(lines, size, scan.binary, true);
}
