// A regular file's contents in memory without copying them: the file is
// mapped read-only and shared, so its pages are the page cache's.
//
// How a file that shrinks under its mapping is survived: touching a page of
// a shared mapping past the file's end raises SIGBUS. The first mapping
// installs a process-wide SIGBUS handler, which looks the faulting address
// up in a fixed table of live mappings (atomic begin/end slots, read without
// a lock). When the address lies in one, the handler puts an anonymous zero
// page over the faulting page, marks that mapping as cut short and returns,
// so the access is retried and reads zeros. Any other SIGBUS goes to the
// handler that was there before (a sanitizer's, say) or, when there was none,
// ends the process with SIGBUS as if no handler had been installed. The
// handler only makes system calls and atomic reads and writes, so it may run
// on any thread at any moment.
//
// Layout: the file's whole pages are shared with the page cache; the last,
// partial page is a private copy, zeroed past the end, and at least one zero
// byte follows the contents. So bytes[size] reads as zero even when the file
// grows in place, and a scan that stops at a zero byte never leaves the
// mapping. A file shorter than one page is read into the heap instead
// (size + 1 bytes): a page of its own would cost more than the file, and it
// cannot shrink under a copy.
//
// The table holds sysMappingSlots mappings of a page or more. When it is
// full, sysMapFile fails with ENOMEM rather than map without the guard: the
// caller reads the file into memory as before.
#pragma once

#include <cstdint>
#include <cstdio>

// How many mappings of a page or more may be live at once.
constexpr int sysMappingSlots = 4096;

// The contents of `size` bytes (size >= 0, also 0) of the open regular file,
// mapped read-only, followed by at least one byte that reads as zero:
// bytes[size] == 0 always. Returns the first byte, or null with `error` set
// (an errno value: EINVAL for a null file or a negative size, ENOMEM when
// the table of mappings is full) when the file cannot be mapped. The file
// may be closed afterwards; the mapping stays until sysUnmapFile. When the
// file holds fewer than `size` bytes already, the missing ones read as zero
// and the mapping counts as cut short. Installs the guard the first time.
// Safe to call from any thread.
char* sysMapFile(std::FILE* file, std::int64_t size, int& error);

// Ends a mapping made by sysMapFile or sysRemapFile; size as given there.
// Null does nothing. No thread may read the bytes afterwards.
void sysUnmapFile(char* bytes, std::int64_t size);

// Maps the file again at its new size (larger or smaller), for a file that
// grew; the old mapping ends. Returns the new first byte (the address may
// move) or null with error set, the old mapping then kept unchanged. A null
// `bytes` maps afresh. The new mapping starts not cut short.
char* sysRemapFile(char* bytes, std::int64_t oldSize, std::FILE* file, std::int64_t newSize,
                   int& error);

// Lets go of the pages in [from, to) of a mapping (its first byte as
// sysMapFile or sysRemapFile returned it) that this process has touched:
// they stay in the page cache and are read again at the next touch, and the
// end of the program need not let go of them one by one. Only the whole
// pages shared with the file are let go (the copied last page never is);
// bytes that are no mapping (a copy on the heap, memory of the caller's
// own) are left alone. Any thread.
void sysForgetMappedPages(const char* bytes, std::int64_t from, std::int64_t to);

// 1 when a page of this mapping (its first byte as sysMapFile returned it)
// was found past the file's end since it was mapped, so that some of its
// bytes read as zero instead of the file's; else 0, also for null or a
// pointer that is no mapping.
int sysMappingCutShort(const char* bytes);
