// The test programs' definition of sysHeapCheck (lib/sys/heapcheck.h): it
// runs the check a test installs, the run-time's own until one does.
#pragma once

#include "sys/heapcheck.h"

// Installs another check for sysHeapCheck to run (null restores the
// run-time's own); returns the one installed before.
using HeapCheckFunction = int (*)();
HeapCheckFunction sysReplaceHeapCheck(HeapCheckFunction check);
