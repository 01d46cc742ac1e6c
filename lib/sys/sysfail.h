// The seam for failing the library's system calls in its tests.
//
// Every system call of lib/sys/ that can fail asks sysShouldFail() first, so
// that a test can make a chosen call fail without arranging the condition on
// the real system (a process running as root can read a directory of mode
// 000, for example). The library's own definition never fails; the unit
// tests link the failure injection in its place (tests/seams/sysfail.cpp),
// so none of it is in the shipped library.
#pragma once

enum class SysCall { getCwd, changeDir, stat, realPath, openDir, localTime, count };

// True (and errno set) when the call is to fail instead of being made.
bool sysShouldFail(SysCall call);
