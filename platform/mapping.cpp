#include "platform/mapping.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// One live mapping. `begin` is written last when a slot is filled and first
// when it is emptied, so the handler, which reads begin before end, never
// takes a half-written slot for a mapping. A slot with begin == end guards
// nothing and only keeps a cut-short mark (a heap copy read short).
struct Slot {
    std::atomic<bool> taken{false};
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<int> cut{0};
};
static_assert(std::atomic<std::uintptr_t>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

Slot slots[sysMappingSlots];
// One past the highest slot ever taken: the searches stop there.
std::atomic<int> slotsInUse{0};

// Both are written once, before the handler is installed, and only read
// after.
std::uintptr_t pageSize = 0;
struct sigaction previousAction;
std::once_flag guardInstalled;

std::uintptr_t pageOf(std::uintptr_t address) {
    return address & ~(pageSize - 1);
}

int findSlot(const char* bytes) {
    auto begin = reinterpret_cast<std::uintptr_t>(bytes);
    int n = slotsInUse.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i)
        if (slots[i].begin.load(std::memory_order_acquire) == begin)
            return i;
    return -1;
}

void fillSlot(Slot& slot, const char* bytes, std::uintptr_t guardEnd, bool cut) {
    slot.begin.store(0, std::memory_order_release);
    slot.cut.store(cut ? 1 : 0, std::memory_order_relaxed);
    slot.end.store(guardEnd, std::memory_order_relaxed);
    slot.begin.store(reinterpret_cast<std::uintptr_t>(bytes), std::memory_order_release);
}

// Takes a free slot for the mapping; -1 when every slot is taken.
int claimSlot(const char* bytes, std::uintptr_t guardEnd, bool cut) {
    for (int i = 0; i < sysMappingSlots; ++i) {
        bool expected = false;
        if (slots[i].taken.load(std::memory_order_relaxed) ||
            !slots[i].taken.compare_exchange_strong(expected, true, std::memory_order_acq_rel))
            continue;
        fillSlot(slots[i], bytes, guardEnd, cut);
        int seen = slotsInUse.load(std::memory_order_relaxed);
        while (seen < i + 1 && !slotsInUse.compare_exchange_weak(seen, i + 1)) {
        }
        return i;
    }
    return -1;
}

void freeSlot(int i) {
    slots[i].begin.store(0, std::memory_order_release);
    slots[i].end.store(0, std::memory_order_relaxed);
    slots[i].taken.store(false, std::memory_order_release);
}

// A SIGBUS that is none of ours: to the handler found at installation, or
// the default action, raised again so that the process ends by the signal
// that ended it. On return from here the signal, blocked while its handler
// runs, is delivered at once.
void passOn(int signal, siginfo_t* info, void* context) {
    auto previous = previousAction.sa_handler;
    if (previous == SIG_IGN && info->si_code <= 0)
        return; // sent by someone and ignored before we came
    if (previous != SIG_DFL && previous != SIG_IGN) {
        if (previousAction.sa_flags & SA_SIGINFO)
            previousAction.sa_sigaction(signal, info, context);
        else
            previous(signal);
        return;
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

void onBusError(int signal, siginfo_t* info, void* context) {
    int savedErrno = errno;
    // Only a fault raised by the kernel names an address; in a signal sent
    // by a process (si_code <= 0) that field holds the sender's ids.
    if (info && info->si_code > 0) {
        auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
        int n = slotsInUse.load(std::memory_order_acquire);
        for (int i = 0; i < n; ++i) {
            std::uintptr_t begin = slots[i].begin.load(std::memory_order_acquire);
            if (begin == 0 || address < begin ||
                address >= slots[i].end.load(std::memory_order_acquire))
                continue;
            // The system call itself, not the C library's wrapper: a thread
            // sanitizer would take the wrapper for a write racing the read
            // that faulted (that read is retried on the zero page).
            const long mapped = syscall(SYS_mmap, pageOf(address), pageSize, PROT_READ,
                                        MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (mapped < 0 && mapped > -4096)
                break;
            slots[i].cut.store(1, std::memory_order_release);
            errno = savedErrno;
            return;
        }
    }
    passOn(signal, info, context);
    errno = savedErrno;
}

// Installed at the first mapping, not at start-up: by then any sanitizer's
// run-time has installed its own handler, which becomes the previous one.
void installGuard() {
    std::call_once(guardInstalled, [] {
        pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(SIGBUS, &action, &previousAction);
    });
}

// Reads length bytes at offset into `into`; what the file does not hold
// stays as it was. Returns the bytes read, or -1 with error set.
std::int64_t readFully(int fd, char* into, std::int64_t length, std::int64_t offset, int& error) {
    std::int64_t done = 0;
    while (done < length) {
        ssize_t n = pread(fd, into + done, static_cast<size_t>(length - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            return -1;
        }
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

// The contents before they have a slot: where they are, the end of their
// shared part (the part that can fault), and whether the file held fewer
// bytes than asked for.
struct Contents {
    char* bytes = nullptr;
    std::uintptr_t guardEnd = 0;
    bool cut = false;

    bool needsSlot() const { return guardEnd != reinterpret_cast<std::uintptr_t>(bytes) || cut; }
};

bool onHeap(std::int64_t size) {
    return static_cast<std::uint64_t>(size) < pageSize;
}

std::size_t regionLength(std::int64_t size) {
    return static_cast<std::size_t>(pageOf(static_cast<std::uintptr_t>(size)) + pageSize);
}

void release(char* bytes, std::int64_t size) {
    if (onHeap(size))
        std::free(bytes);
    else
        munmap(bytes, regionLength(size));
}

Contents heapCopy(int fd, std::int64_t size, int& error) {
    auto* bytes = static_cast<char*>(std::calloc(static_cast<std::size_t>(size) + 1, 1));
    if (!bytes) {
        error = ENOMEM;
        return {};
    }
    std::int64_t got = readFully(fd, bytes, size, 0, error);
    if (got < 0) {
        std::free(bytes);
        return {};
    }
    return {bytes, reinterpret_cast<std::uintptr_t>(bytes), got < size};
}

// An anonymous read-only zero region of `length` bytes. A large one starts
// at a multiple of 2 MiB, so that the system can map the file's large page
// cache pieces whole: a scan of the mapping then takes a fraction of the
// faults.
void* alignedRegion(std::size_t length) {
    constexpr std::size_t huge = std::size_t(2) << 20;
    if (length < huge || length > SIZE_MAX - huge)
        return mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    void* region = mmap(nullptr, length + huge, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED)
        return region;
    const auto start = reinterpret_cast<std::uintptr_t>(region);
    const std::uintptr_t aligned = (start + huge - 1) & ~std::uintptr_t(huge - 1);
    if (aligned > start)
        munmap(region, aligned - start);
    if (const std::uintptr_t end = start + length + huge; end > aligned + length)
        munmap(reinterpret_cast<void*>(aligned + length), end - aligned - length);
    return reinterpret_cast<void*>(aligned);
}

// An anonymous zero region of the whole pages up to size, plus one: the
// file's whole pages are mapped over its start, the part of the last page
// that the file holds is copied into it.
Contents mapped(int fd, std::int64_t size, int& error) {
    if (static_cast<std::uint64_t>(size) > SIZE_MAX - 2 * pageSize) {
        error = ENOMEM;
        return {};
    }
    std::size_t length = regionLength(size);
    std::size_t whole = pageOf(static_cast<std::uintptr_t>(size));
    std::size_t tail = static_cast<std::size_t>(size) - whole;
    void* region = alignedRegion(length);
    if (region == MAP_FAILED) {
        error = errno;
        return {};
    }
    char* bytes = static_cast<char*>(region);
    Contents contents{bytes, reinterpret_cast<std::uintptr_t>(bytes + whole), false};
    auto fail = [&] {
        error = errno;
        munmap(region, length);
        return Contents{};
    };
    if (tail > 0) {
        if (mprotect(bytes + whole, pageSize, PROT_READ | PROT_WRITE) != 0)
            return fail();
        std::int64_t got =
            readFully(fd, bytes + whole, std::int64_t(tail), std::int64_t(whole), error);
        if (got < 0) {
            munmap(region, length);
            return {};
        }
        contents.cut = got < std::int64_t(tail);
        if (mprotect(bytes + whole, pageSize, PROT_READ) != 0)
            return fail();
    }
    if (mmap(bytes, whole, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0) == MAP_FAILED)
        return fail();
    return contents;
}

Contents makeContents(std::FILE* file, std::int64_t size, int& error) {
    if (!file || size < 0) {
        error = EINVAL;
        return {};
    }
    int fd = fileno(file);
    return onHeap(size) ? heapCopy(fd, size, error) : mapped(fd, size, error);
}

} // namespace

char* sysMapFile(std::FILE* file, std::int64_t size, int& error) {
    installGuard();
    Contents contents = makeContents(file, size, error);
    if (!contents.bytes)
        return nullptr;
    if (contents.needsSlot() && claimSlot(contents.bytes, contents.guardEnd, contents.cut) < 0) {
        release(contents.bytes, size);
        error = ENOMEM;
        return nullptr;
    }
    return contents.bytes;
}

void sysUnmapFile(char* bytes, std::int64_t size) {
    if (!bytes)
        return;
    int slot = findSlot(bytes);
    if (slot >= 0)
        freeSlot(slot);
    release(bytes, size);
}

char* sysRemapFile(char* bytes, std::int64_t oldSize, std::FILE* file, std::int64_t newSize,
                   int& error) {
    if (!bytes)
        return sysMapFile(file, newSize, error);
    Contents contents = makeContents(file, newSize, error);
    if (!contents.bytes)
        return nullptr;
    int oldSlot = findSlot(bytes);
    if (contents.needsSlot() && claimSlot(contents.bytes, contents.guardEnd, contents.cut) < 0) {
        // A full table: the old mapping gives its slot to the new one.
        if (oldSlot < 0) {
            release(contents.bytes, newSize);
            error = ENOMEM;
            return nullptr;
        }
        fillSlot(slots[oldSlot], contents.bytes, contents.guardEnd, contents.cut);
        oldSlot = -1;
    }
    if (oldSlot >= 0)
        freeSlot(oldSlot);
    release(bytes, oldSize);
    return contents.bytes;
}

void sysForgetMappedPages(const char* bytes, std::int64_t from, std::int64_t to) {
    if (!bytes || pageSize == 0)
        return;
    // The mapping's slot knows its shared part: the whole pages that the
    // guard covers (none for a copy on the heap, which has no slot or an
    // empty one).
    const int slot = findSlot(bytes);
    if (slot < 0)
        return;
    const auto base = reinterpret_cast<std::uintptr_t>(bytes);
    const std::uintptr_t whole = slots[slot].end.load(std::memory_order_acquire) - base;
    const std::uintptr_t begin =
        pageOf(static_cast<std::uintptr_t>(std::max<std::int64_t>(from, 0)) + pageSize - 1);
    const std::uintptr_t end =
        std::min(pageOf(static_cast<std::uintptr_t>(std::max<std::int64_t>(to, 0))), whole);
    if (begin < end)
        madvise(const_cast<char*>(bytes) + begin, end - begin, MADV_DONTNEED);
}

int sysMappingCutShort(const char* bytes) {
    if (!bytes)
        return 0;
    int slot = findSlot(bytes);
    return slot >= 0 ? slots[slot].cut.load(std::memory_order_acquire) : 0;
}
