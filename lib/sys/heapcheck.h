// The C run-time's heap check, behind one replaceable function so that tests
// can make it report a damaged heap.
#pragma once

enum HeapState { heapInOrder = 0, heapCorrupt = 1, heapEmpty = 2 };

// Asks the run-time to check the heap. glibc offers no check that walks the
// heap and returns a verdict: this runs glibc's mcheck consistency check of
// every block (active only when the program runs with glibc's malloc
// debugging, libc_malloc_debug.so and mcheck) and allocates and frees a probe
// block, which makes malloc verify the chunks it touches. Damage that glibc
// finds ends the program at once with glibc's own message (SIGABRT); what
// returns is heapInOrder, or what a replacement installed by a test says.
int sysHeapCheck();

// Installs another check for sysHeapCheck to run (null restores the
// run-time's own); returns the one installed before.
using HeapCheckFunction = int (*)();
HeapCheckFunction sysReplaceHeapCheck(HeapCheckFunction check);
