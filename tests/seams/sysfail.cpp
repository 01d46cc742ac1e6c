/*
 * Forwards to one shared table, where each sysShouldFail spends one failure armed for that call,
 * if any.
 */
#include "seams/failinjection.h"
#include "seams/injectiontable.h"

namespace {
InjectionTable<SysCall> injections;
} // namespace

void sysInjectFailure(SysCall call, int error, int times) {
    injections.inject(call, error, times);
}

void sysClearFailures() {
    injections.clear();
}

bool sysShouldFail(SysCall call) {
    return injections.shouldFail(call);
}
