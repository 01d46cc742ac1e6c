// Memory reserved in the address space and paid for only as it is written:
// for tables that grow to a size known only at their end, filled by one
// thread while another reads what is there, so they can never move.
#pragma once

#include <cstddef>
#include <cstdint>

// `bytes` of address space, zero-filled, that take memory only where they
// are written (and the system commits none in advance). Null, with errno
// set, when the reservation is refused.
void* sysReserveMemory(size_t bytes);
// Asks for huge pages in [memory, memory + bytes) of a reservation, where
// the system has them: fewer faults while a large table fills, and far fewer
// pages for the end of the program to let go of. (A fault may then wait
// while the system makes a huge page free: not for what must show at once.)
void sysPreferHugePages(void* memory, size_t bytes);
// Ends a reservation of sysReserveMemory (bytes as given there); null does
// nothing.
void sysReleaseMemory(void* memory, size_t bytes);
// The machine's physical memory in bytes (0 when it cannot be told).
int64_t sysPhysicalMemory();
