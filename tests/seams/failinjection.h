// Failure injection for the library's system calls (lib/sys/sysfail.h): the
// test programs' definition of sysShouldFail, with the calls that arm it.
// Not thread-safe.
#pragma once

#include "sys/sysfail.h"

// The next `times` calls of `call` fail with errno set to `error`;
// times 0 clears the injection for that call.
void sysInjectFailure(SysCall call, int error, int times = 1);
// Clears every injection.
void sysClearFailures();
