/*
 * Hands out a chunk size that tests can change.
 */
#include "seams/seams.h"

#include "viewer/buffer/parallel.h"

int64_t testChunkBytes = int64_t(8) << 20;

int64_t parallelChunkBytes() {
    return testChunkBytes;
}
