#include "heapcheck.h"

#include <cstdlib>
#include <mcheck.h>

namespace {

int runtimeHeapCheck() {
    mcheck_check_all();
    // Volatile so the pair is not optimised away: the point is that malloc
    // and free run their own checks on the arena.
    void* volatile probe = std::malloc(16);
    std::free(probe);
    return heapInOrder;
}

HeapCheckFunction installed = runtimeHeapCheck;

} // namespace

int sysHeapCheck() {
    return installed();
}

HeapCheckFunction sysReplaceHeapCheck(HeapCheckFunction check) {
    HeapCheckFunction previous = installed;
    installed = check ? check : runtimeHeapCheck;
    return previous;
}
