// strstri: strstr ignoring case (ASCII a..z only).
#pragma once

#include "brexport.h"

// The leftmost position of text where pattern occurs ignoring case, or null.
// An empty pattern gives text itself; an empty text (with a non-empty
// pattern) gives null.
BRE_API char* strstri(const char* text, const char* pattern);
