/*
 * Runs sysHeapCheck through a replaceable pointer that is never null, since null selects the
 * run-time's check.
 */
#include "seams/heapinjection.h"

namespace {
HeapCheckFunction installed = sysRuntimeHeapCheck;
} // namespace

int sysHeapCheck() {
    return installed();
}

HeapCheckFunction sysReplaceHeapCheck(HeapCheckFunction check) {
    HeapCheckFunction previous = installed;
    installed = check ? check : sysRuntimeHeapCheck;
    return previous;
}
