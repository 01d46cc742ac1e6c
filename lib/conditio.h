// Condition checks for programs built on the library. A failed check writes
// a trace line (when tracing is on, see tracer.h), dumps the call chain to
// "Call Stack" (when records are live) and ends the program with exit
// status 1. Every check first runs _MemCheck.
//
// The macros supply the condition's text, file and line:
//     FailIf(count < 0);   Ensure(buffer != nullptr);   Fail("unreachable");
#pragma once

#include "brexport.h"

// Asks the run-time to check the heap (lib/sys/heapcheck.h says what glibc
// can tell). A corrupted or empty heap writes "Heap corrupt" or "Heap empty"
// and a newline to standard error, dumps the call chain and ends the program
// with exit status 1. Does nothing when entered again while it runs.
BRE_API void _MemCheck();

// Ends the program, reporting "FailIf(<text>) failed", when condition is
// non-zero.
BRE_API void _FailIf(unsigned long condition, const char* text, const char* file, long line);

// Ends the program, reporting "Fail(<text>)".
[[noreturn]] BRE_API void _Fail(const char* text, const char* file, long line);

// Ends the program, reporting "Ensure(<text>) failed", when condition is 0;
// otherwise returns 0.
BRE_API int _Ensure(unsigned long condition, const char* text, const char* file, long line);

#define FailIf(condition) _FailIf((condition) ? 1UL : 0UL, #condition, __FILE__, __LINE__)
#define Fail(text) _Fail(text, __FILE__, __LINE__)
#define Ensure(condition) _Ensure((condition) ? 1UL : 0UL, #condition, __FILE__, __LINE__)
