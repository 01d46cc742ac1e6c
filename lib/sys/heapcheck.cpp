#include "heapcheck.h"

#include <cstdlib>
#include <mcheck.h>

int sysRuntimeHeapCheck() {
    mcheck_check_all();
    // Volatile so the pair is not optimised away: the point is that malloc
    // and free run their own checks on the arena.
    void* volatile probe = std::malloc(16);
    std::free(probe);
    return heapInOrder;
}

// Weak, so that a test program's replaceable check takes its place at link
// time.
__attribute__((weak)) int sysHeapCheck() {
    return sysRuntimeHeapCheck();
}
