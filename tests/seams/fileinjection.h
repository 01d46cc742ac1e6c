// Failure injection for the file manager's file operations
// (platform/fileops.h): the test programs' definition of fileShouldFail,
// with the calls that arm it. Not thread-safe.
#pragma once

#include "platform/fileops.h"

// The next `times` calls of `call` fail with errno set to `error`;
// times 0 clears the injection for that call.
void fileInjectFailure(FileCall call, int error, int times = 1);
// Clears every injection.
void fileClearFailures();
