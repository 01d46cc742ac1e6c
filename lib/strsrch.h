// SearchExpression and strsrch: plain-text search for one pattern in many
// NUL-terminated texts (a Boyer-Moore-Horspool scan over a skip table made
// once per pattern), and memsrch, the same scan over a block of bytes that
// may hold NULs.
//
// Case folding, when asked for, is ASCII only: a..z match A..Z; every other
// byte, 128 and above included, matches only itself. Bytes compare as
// unsigned values.
//
// A SearchExpression is read-only while searching: several threads may run
// strsrch with one expression at once.
#pragma once

#include "brexport.h"

class BRE_API SearchExpression {
public:
    // ignoreCase 0: case matters; any other value: a..z fold to A..Z. The
    // pattern is copied (a null pattern counts as empty).
    SearchExpression(const char* pattern, unsigned long ignoreCase);
    SearchExpression(const SearchExpression& other);
    SearchExpression& operator=(const SearchExpression& other);
    ~SearchExpression();

private:
    friend BRE_API char* strsrch(const char* text, const SearchExpression& expression);
    friend BRE_API const char* memsrch(const char* text, unsigned long length,
                                       const SearchExpression& expression);
    // Not part of the interface: kept out of the shared library's exports.
    __attribute__((visibility("hidden"))) void prepare(const char* text);

    int exact; // 1: case matters
    // Per byte value: how far the scan may move on when that byte lies under
    // the pattern's last position; -1 for bytes not in the pattern.
    int skip[256];
    char* pattern; // owned copy, folded when case is ignored
    int length;
    int last; // last byte of the pattern, folded when case is ignored
};

// The first occurrence of the expression's pattern in text, or null. An empty
// pattern is never found.
BRE_API char* strsrch(const char* text, const SearchExpression& expression);

// The first occurrence of the expression's pattern in the `length` bytes at
// text, or null. The bytes may hold NULs (which the pattern, a C string,
// never does), so a block of many NUL-terminated lines is searched in one
// call and a match never spans a NUL. An empty pattern is never found.
BRE_API const char* memsrch(const char* text, unsigned long length,
                            const SearchExpression& expression);
