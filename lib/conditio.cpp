/*
 * Ends the program with status 1 when a condition check fails or the heap is found corrupt or
 * empty. The checks run _MemCheck before they look at their own condition, so a broken heap is
 * reported ahead of a failed condition. Both failures dump the call chain before exiting.
 */
#include "conditio.h"

#include "sys/heapcheck.h"
#include "tracer.h"

#include <cstdio>
#include <cstdlib>

namespace {

int memCheckDepth = 0;

[[noreturn]] void failed(const char* format, const char* text, const char* file, long line) {
    tracer::fileName = file;
    tracer::lineNo = static_cast<int>(line);
    tracer::log(format, text ? text : "");
    callStack::dump();
    std::exit(1);
}

} // namespace

void _MemCheck() {
    if (memCheckDepth > 0)
        return;
    ++memCheckDepth;
    int state = sysHeapCheck();
    if (state != heapInOrder) {
        // No desktop to put a message box on: the terminal's error stream is
        // where a Linux user looks.
        std::fputs(state == heapEmpty ? "Heap empty\n" : "Heap corrupt\n", stderr);
        std::fflush(stderr);
        // memCheckDepth stays raised from here on, so a check reached from the dump or from an
        // exit handler does not test the heap again.
        callStack::dump();
        std::exit(1);
    }
    --memCheckDepth;
}

void _FailIf(unsigned long condition, const char* text, const char* file, long line) {
    _MemCheck();
    if (condition)
        failed("FailIf(%s) failed", text, file, line);
}

void _Fail(const char* text, const char* file, long line) {
    _MemCheck();
    failed("Fail(%s)", text, file, line);
}

int _Ensure(unsigned long condition, const char* text, const char* file, long line) {
    _MemCheck();
    if (!condition)
        failed("Ensure(%s) failed", text, file, line);
    return 0;
}
