// Fuzz target: the first half of the input is a pattern, compiled with and
// without ignoring case; the second half is a text it is matched against.
// Any pattern must compile or fail with an error code, and no match may read
// outside the text or the program.
#include "regexpr.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t half = size / 2;
    // Exact-size copies, so that reading past the NUL shows under ASan.
    char* pattern = static_cast<char*>(std::malloc(half + 1));
    char* text = static_cast<char*>(std::malloc(size - half + 1));
    std::memcpy(pattern, data, half);
    pattern[half] = 0;
    std::memcpy(text, data + half, size - half);
    text[size - half] = 0;
    // Matching backtracks: k repetitions over n characters may try about
    // C(n + k, k) ways to share the text out. Shorten the text until that is
    // bounded, so that every input ends in time; the compiler still sees the
    // whole pattern.
    int repeats = 0;
    for (size_t i = 0; i < half; ++i)
        repeats += pattern[i] == '*' || (pattern[i] == '\\' && pattern[i + 1] == '{');
    size_t n = size - half;
    auto ways = [repeats](size_t n) {
        double w = 1;
        for (int k = 1; k <= repeats && w < 1e9; ++k)
            w = w * static_cast<double>(n + k) / k;
        return w;
    };
    while (n > 0 && ways(n) > 1e5)
        --n;
    text[n] = 0;

    for (unsigned long ignoreCase : {0ul, 1ul}) {
        RegExp::re_error = 0;
        RegExp re(pattern, ignoreCase);
        RegExp copy(re);
        int found = re.match(text);
        if (found) {
            const char* end = text + std::strlen(text);
            if (re.FirstMatchingChar() < text || re.LastMatchingChar() > end || re.MatchLen() < 0)
                std::abort();
        }
        if (copy.match(text) != found)
            std::abort();
        if (!found && RegExp::re_error != 0 && re.match("") != 0)
            std::abort(); // an expression that failed to compile matches nothing
    }
    std::free(pattern);
    std::free(text);
    return 0;
}
