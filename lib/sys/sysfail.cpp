#include "sysfail.h"

// Weak, so that a test program's failure injection takes its place at link
// time; in the library no call is ever failed.
__attribute__((weak)) bool sysShouldFail(SysCall) {
    return false;
}
