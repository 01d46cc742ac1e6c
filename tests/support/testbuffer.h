// Unloaded FileBuffers for the tests of what holds and lists buffers: a
// directory entry as a listing would give it, no file behind it needed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "date.h"
#include "daytime.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/buffer/fileinfo.h"

// A buffer on dir/name, listed with that size at 12:30 on 2 January 1995.
inline std::unique_ptr<FileBuffer> listedBuffer(const std::string& dir, const std::string& name,
                                                int64_t size = 10) {
    std::string full = dir + "/" + name;
    return std::make_unique<FileBuffer>(new FileInfo(dir.c_str(), name.c_str(), full.c_str(), size,
                                                     Time(12, 30, 0), Date(2, 1, 1995), 0));
}
