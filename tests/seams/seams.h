// The test programs' side of the link-time seams: definitions that take the
// place of the programs' own when a unit test is linked (seams/*.cpp, an
// object library of their own, never part of vis or brelib10).
#pragma once

#include <cstdint>

// What parallelChunkBytes() returns in the tests: the size of the pieces a
// buffer's reading and indexing is split into. 8 MiB, as in the programs,
// until a test makes it small to run the parallel paths on a few bytes.
extern int64_t testChunkBytes;

// What backgroundIndexBytes() returns in the tests: from this size on a
// file's index is built in the background. 16 MiB, as in the programs,
// until a test makes it small.
extern int64_t testBackgroundIndexBytes;
// While held, the index builders stop before their next step, after
// `steps` more steps (rounds, or megabytes of the byte-by-byte pass);
// hold false lets them go on. A builder asked to stop is never held.
void holdIndexBuilder(bool hold, int64_t steps = 0);
