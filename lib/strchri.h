// strchri: strchr ignoring case (ASCII a..z only).
#pragma once

#include "brexport.h"

// The first character of text equal to c ignoring case, or null; c is taken
// as an unsigned byte value, and 0 gives the terminating NUL.
BRE_API char* strchri(const char* text, int c);
