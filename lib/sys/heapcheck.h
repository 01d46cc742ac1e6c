// The C run-time's heap check, behind one function that the library's tests
// replace at link time (tests/seams/heapcheck.cpp) to make it report a
// damaged heap; the shipped library has no way to replace it.
#pragma once

enum HeapState { heapInOrder = 0, heapCorrupt = 1, heapEmpty = 2 };

// Asks the run-time to check the heap: sysRuntimeHeapCheck() in the
// library (weak), whatever a test installs in the tests.
int sysHeapCheck();

// glibc offers no check that walks the heap and returns a verdict: this runs
// glibc's mcheck consistency check of every block (active only when the
// program runs with glibc's malloc debugging, libc_malloc_debug.so and
// mcheck) and allocates and frees a probe block, which makes malloc verify
// the chunks it touches. Damage that glibc finds ends the program at once
// with glibc's own message (SIGABRT); what returns is heapInOrder.
int sysRuntimeHeapCheck();
