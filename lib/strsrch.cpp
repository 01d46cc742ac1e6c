#include "strsrch.h"

#include "asciifold.h"
#include "strchri.h"

#include <climits>
#include <cstdlib>
#include <cstring>

SearchExpression::SearchExpression(const char* text, unsigned long ignoreCase)
    : exact(ignoreCase ? 0 : 1), pattern(nullptr), length(0), last(0) {
    prepare(text ? text : "");
}

SearchExpression::SearchExpression(const SearchExpression& other)
    : exact(other.exact), pattern(nullptr), length(0), last(0) {
    prepare(other.pattern ? other.pattern : "");
}

SearchExpression& SearchExpression::operator=(const SearchExpression& other) {
    if (this != &other) {
        std::free(pattern);
        pattern = nullptr;
        exact = other.exact;
        prepare(other.pattern ? other.pattern : "");
    }
    return *this;
}

SearchExpression::~SearchExpression() {
    std::free(pattern);
}

void SearchExpression::prepare(const char* text) {
    for (int& s : skip)
        s = -1;
    length = 0;
    last = 0;
    unsigned long n = std::strlen(text);
    // Without its copy (or past int's range) the pattern is treated as empty:
    // never found.
    if (n > INT_MAX)
        return;
    pattern = static_cast<char*>(std::malloc(n + 1));
    if (!pattern)
        return;
    length = static_cast<int>(n);
    // Folded here, once, so that the search folds only the text.
    for (int i = 0; i <= length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        pattern[i] = static_cast<char>(exact ? c : foldAscii(c));
    }
    for (int i = 0; i < length; ++i)
        skip[static_cast<unsigned char>(pattern[i])] = length - i - 1;
    if (length > 0)
        last = static_cast<unsigned char>(pattern[length - 1]);
}

namespace {

// How far past a failed comparison the pattern moves on: to the next place
// where another of its bytes equal to the last one lies under the text's
// byte, or by its whole length. (A step of 1 would look at the same byte
// again and again where the last byte is common, as a vowel is.)
long shiftAfterLast(const unsigned char* pat, long len) {
    for (long i = len - 2; i >= 0; --i)
        if (pat[i] == pat[len - 1])
            return len - 1 - i;
    return len;
}

// The Horspool scan over n bytes of text for a pattern of len >= 2 bytes
// (already folded when fold folds). step(byte, folded byte) is how far the
// pattern moves on when the text's byte under its last one is not the last
// one. A template, so that each form keeps its inner loop free
// of calls and of a test of the case mode.
template <typename Fold, typename Step>
const unsigned char* scan(const unsigned char* t, unsigned long n, const unsigned char* pat,
                          long len, Fold fold, Step step) {
    const unsigned last = pat[len - 1];
    long lastShift = 0; // found at the first failed comparison: most texts have none
    // p indexes the text character under the pattern's last character.
    unsigned long p = len - 1;
    while (p < n) {
        const unsigned char c = t[p];
        const unsigned folded = fold(c);
        if (folded == last) {
            const unsigned char* s = t + (p - (len - 1));
            long k = len - 2;
            while (k >= 0 && fold(s[k]) == pat[k])
                --k;
            if (k < 0)
                return s;
            if (lastShift == 0)
                lastShift = shiftAfterLast(pat, len);
            p += lastShift;
        } else {
            p += step(c, folded);
        }
    }
    return nullptr;
}

// The folds as types of their own, so that each scan inlines its fold.
const auto same = [](unsigned char c) -> unsigned { return c; };
const auto folding = [](unsigned char c) -> unsigned { return foldAscii(c); };

} // namespace

char* strsrch(const char* text, const SearchExpression& expression) {
    const long len = expression.length;
    if (len == 0)
        return nullptr;
    if (len == 1)
        return expression.exact ? const_cast<char*>(std::strchr(text, expression.pattern[0]))
                                : strchri(text, expression.pattern[0]);

    const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* pat = reinterpret_cast<const unsigned char*>(expression.pattern);
    const unsigned long n = std::strlen(text);
    if (n < static_cast<unsigned long>(len))
        return nullptr;
    const int* skip = expression.skip;
    auto step = [skip, len](unsigned char, unsigned folded) -> long {
        return skip[folded] < 0 ? len : skip[folded];
    };
    const unsigned char* found =
        expression.exact ? scan(t, n, pat, len, same, step) : scan(t, n, pat, len, folding, step);
    return const_cast<char*>(reinterpret_cast<const char*>(found));
}

const char* memsrch(const char* text, unsigned long length, const SearchExpression& expression) {
    const long len = expression.length;
    if (len == 0 || length < static_cast<unsigned long>(len))
        return nullptr;
    const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* pat = reinterpret_cast<const unsigned char*>(expression.pattern);
    if (expression.exact)
        // The C library's own search of a block, which compares many bytes
        // at a time.
        return static_cast<const char*>(memmem(t, length, pat, static_cast<size_t>(len)));
    if (len == 1) {
        for (unsigned long i = 0; i < length; ++i)
            if (foldAscii(t[i]) == pat[0])
                return text + i;
        return nullptr;
    }
    // A step for every byte as it stands, both cases of a letter alike, so
    // that the scan's step needs no fold; made once a call, for a whole block.
    long steps[256];
    for (int c = 0; c < 256; ++c) {
        const int s = expression.skip[foldAscii(static_cast<unsigned char>(c))];
        steps[c] = s < 0 ? len : s;
    }
    const unsigned char* found = scan(t, length, pat, len, folding,
                                      [&steps](unsigned char c, unsigned) { return steps[c]; });
    return reinterpret_cast<const char*>(found);
}
