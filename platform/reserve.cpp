#include "platform/reserve.h"

#include <sys/mman.h>
#include <unistd.h>

void* sysReserveMemory(size_t bytes) {
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return memory == MAP_FAILED ? nullptr : memory;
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
