/*
 * Thin wrappers over mmap, madvise, munmap and sysconf that let a large table take its full
 * address range up front.
 */
#include "platform/reserve.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

void* sysReserveMemory(size_t bytes) {
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return memory == MAP_FAILED ? nullptr : memory;
}

void sysPreferHugePages(void* memory, size_t bytes) {
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // Rounds inward to whole pages, as madvise needs an aligned start: with 4096-byte pages, 5000
    // to 13000 becomes 8192 to 12288.
    auto begin = (reinterpret_cast<uintptr_t>(memory) + page - 1) & ~(page - 1);
    auto end = (reinterpret_cast<uintptr_t>(memory) + bytes) & ~(page - 1);
    if (begin < end)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void sysReleaseMemory(void* memory, size_t bytes) {
    if (memory)
        munmap(memory, bytes);
}

int64_t sysPhysicalMemory() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf gives -1 on failure, hence the checks; widening first keeps the product from
    // overflowing a 32-bit long.
    return pages > 0 && pageSize > 0 ? int64_t(pages) * pageSize : 0;
}
