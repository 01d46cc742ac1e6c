// Failure injection for the library's system calls.
//
// Every system call of lib/sys/ that can fail asks sysShouldFail() first, so
// that a test can make a chosen call fail without arranging the condition on
// the real system (a process running as root can read a directory of mode
// 000, for example). Not for use by the viewer; not thread-safe.
#pragma once

#include "../brexport.h"

enum class SysCall { getCwd, changeDir, stat, realPath, openDir, localTime, count };

// The next `times` calls of `call` fail with errno set to `error`;
// times 0 clears the injection for that call.
void sysInjectFailure(SysCall call, int error, int times = 1);
// Clears every injection.
void sysClearFailures();
// True (and errno set) when an injected failure for `call` is due; counts it.
bool sysShouldFail(SysCall call);
