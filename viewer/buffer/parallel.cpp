#include "viewer/buffer/parallel.h"

// Weak, so that a test program's own definition takes its place at link time
// (see the header); the programs get this one.
__attribute__((weak)) int64_t parallelChunkBytes() {
    return int64_t(8) << 20;
}
