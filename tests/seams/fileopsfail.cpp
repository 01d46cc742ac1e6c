/*
 * Keeps armed file operation failures in one table; fileShouldFail spends one per matching call
 * until none remain.
 */
#include "seams/fileinjection.h"
#include "seams/injectiontable.h"

namespace {
InjectionTable<FileCall> injections;
} // namespace

void fileInjectFailure(FileCall call, int error, int times) {
    injections.inject(call, error, times);
}

void fileClearFailures() {
    injections.clear();
}

bool fileShouldFail(FileCall call) {
    return injections.shouldFail(call);
}
