#include "platform/reserve.h"

#include <sys/mman.h>
#include <unistd.h>

void* sysReserveMemory(size_t bytes) {
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED)
        return nullptr;
    // In huge pages where the system has them: fewer faults while the table
    // fills, and far fewer pages for the end of the program to let go of.
    madvise(memory, bytes, MADV_HUGEPAGE);
    return memory;
}

void sysReleaseMemory(void* memory, size_t bytes) {
    if (memory)
        munmap(memory, bytes);
}

int64_t sysPhysicalMemory() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? int64_t(pages) * pageSize : 0;
}
