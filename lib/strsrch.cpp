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

// The Horspool scan over n bytes of text for a pattern of len >= 2 bytes
// (already folded when fold folds). A template, so that each form keeps its
// inner loop free of calls and of a test of the case mode.
template <typename Fold>
const unsigned char* scan(const unsigned char* t, unsigned long n, const unsigned char* pat,
                          long len, const int* skip, unsigned last, Fold fold) {
    // p indexes the text character under the pattern's last character.
    unsigned long p = len - 1;
    while (p < n) {
        unsigned c = fold(t[p]);
        if (c == last) {
            const unsigned char* s = t + (p - (len - 1));
            long k = len - 2;
            while (k >= 0 && fold(s[k]) == pat[k])
                --k;
            if (k < 0)
                return s;
            p += 1;
        } else {
            int step = skip[c];
            p += step < 0 ? len : step;
        }
    }
    return nullptr;
}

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
    const unsigned last = static_cast<unsigned>(expression.last);
    const unsigned long n = std::strlen(text);
    if (n < static_cast<unsigned long>(len))
        return nullptr;
    const unsigned char* found =
        expression.exact
            ? scan(t, n, pat, len, expression.skip, last, [](unsigned char c) { return c; })
            : scan(t, n, pat, len, expression.skip, last, foldAscii);
    return const_cast<char*>(reinterpret_cast<const char*>(found));
}
