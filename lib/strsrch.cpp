#include "strsrch.h"

#include "asciifold.h"
#include "strchri.h"

#include <bit>
#include <climits>
#include <cstdint>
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

// The search of a block for a pattern of len >= 2 bytes (folded when
// `folds`): sixteen places at a time are tested for the pattern's first and
// last bytes, and only a place that has both is compared whole. Both bytes
// matching by chance is rare, also where each alone is common. Folded, a
// letter is tested with its case bit masked off, which lets through just
// its two cases.
template <bool folds>
const unsigned char* scanBlock(const unsigned char* t, unsigned long n, const unsigned char* pat,
                               long len) {
    using Bytes = unsigned char __attribute__((vector_size(16)));
    auto equalTo = [](unsigned char c, Bytes& value, Bytes& mask) {
        const bool letter = folds && c >= 'A' && c <= 'Z';
        std::memset(&mask, letter ? 0xdf : 0xff, sizeof mask);
        std::memset(&value, c, sizeof value);
    };
    Bytes first, firstMask, last, lastMask;
    equalTo(pat[0], first, firstMask);
    equalTo(pat[len - 1], last, lastMask);
    auto matchesAt = [t, pat, len](unsigned long at) {
        const unsigned char* s = t + at;
        if constexpr (!folds)
            return s[0] == pat[0] && s[len - 1] == pat[len - 1] &&
                   std::memcmp(s + 1, pat + 1, static_cast<size_t>(len - 2)) == 0;
        for (long k = 0; k < len; k++)
            if (foldAscii(s[k]) != pat[k])
                return false;
        return true;
    };
    // Places 0 .. places - 1 can hold a match.
    const unsigned long places = n - static_cast<unsigned long>(len) + 1;
    auto candidates = [&](unsigned long at) -> Bytes {
        Bytes a, b;
        std::memcpy(&a, t + at, sizeof a);
        std::memcpy(&b, t + at + len - 1, sizeof b);
        return (Bytes)(((a & firstMask) == first) & ((b & lastMask) == last));
    };
    unsigned long i = 0;
    while (places - i >= 16) {
        // Thirty-two places a step while none is a candidate: one test for
        // both halves.
        for (; places - i >= 32; i += 32) {
            const Bytes any = candidates(i) | candidates(i + 16);
            uint64_t words[2];
            std::memcpy(words, &any, sizeof words);
            if (words[0] | words[1])
                break;
        }
        if (places - i < 16)
            break;
        const Bytes both = candidates(i);
        uint64_t half[2];
        std::memcpy(half, &both, sizeof half);
        for (int h = 0; h < 2; h++) {
            // Each marked place is a byte of ones; the first in memory first.
            uint64_t marks = half[h];
            while (marks) {
                constexpr bool little = std::endian::native == std::endian::little;
                const int byte = (little ? std::countr_zero(marks) : std::countl_zero(marks)) / 8;
                if (matchesAt(i + 8 * h + byte))
                    return t + i + 8 * h + byte;
                marks &= ~(uint64_t(0xff) << (little ? 8 * byte : 56 - 8 * byte));
            }
        }
        i += 16;
    }
    for (; i < places; i++)
        if (matchesAt(i))
            return t + i;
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
        return len == 1 ? static_cast<const char*>(std::memchr(t, pat[0], length))
                        : reinterpret_cast<const char*>(scanBlock<false>(t, length, pat, len));
    if (len == 1) {
        for (unsigned long i = 0; i < length; ++i)
            if (foldAscii(t[i]) == pat[0])
                return text + i;
        return nullptr;
    }
    return reinterpret_cast<const char*>(scanBlock<true>(t, length, pat, len));
}
