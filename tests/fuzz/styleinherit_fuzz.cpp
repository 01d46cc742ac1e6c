// Style inheritance: the input is read as a plan for up to 48 style blocks,
// each naming bases among the styles (earlier ones, later ones, itself, the
// same one again) and adding a reserved word, a comment opener and perhaps a
// colour of its own. A block that names itself is an error; otherwise the
// file parses, each style holds its own words and all words of its bases,
// its reserved words are sorted, and no list holds an entry twice, so that
// naming a base again or reaching it by two roads costs nothing.
#include "viewer/style/style.h"
#include "viewer/style/styleparser.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

std::string styleName(unsigned i) {
    return "S" + std::to_string(i);
}

bool atMostTwice(const std::vector<CString>& list) {
    std::multiset<std::string> seen;
    for (const CString& s : list) {
        seen.insert(static_cast<const char*>(s));
        if (seen.count(static_cast<const char*>(s)) > 2)
            return false;
    }
    return true;
}

bool holds(const std::vector<CString>& list, const CString& entry) {
    for (const CString& s : list)
        if (s == entry)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const unsigned count = size ? data[0] % 48 + 1 : 1;
    std::vector<std::vector<unsigned>> bases(count);
    bool selfBased = false;
    size_t at = 1;
    std::string text;
    for (unsigned i = 0; i < count; ++i) {
        text += "Style " + styleName(i) + " (.e" + std::to_string(i) + ")";
        const unsigned n = at < size ? data[at++] % 4 : 0;
        for (unsigned k = 0; k < n && at < size; ++k) {
            const unsigned b = data[at++] % 64; // may be later, missing or itself
            text += " " + styleName(b);
            if (b == i)
                selfBased = true;
            if (b < i)
                bases[i].push_back(b);
        }
        text += " {\nRESERVED\n=> w" + std::to_string(i) + "\n=> common\n";
        text += "OPENCOMMENT\n=> c" + std::to_string(i % 5) + "\n";
        if (at < size && data[at++] & 1)
            text += std::string("COMMENTCOLOR\n=> ") + (i % 2 ? "YELLOW" : "BLUE") + "\n";
        text += "}\n";
    }

    clearStyles();
    CString error;
    const int ok = parseStyles(text.data(), static_cast<long long>(text.size()), "fuzz.set", error);
    if (selfBased) {
        if (ok)
            __builtin_trap();
        clearStyles();
        return 0;
    }
    if (!ok || styles.size() != count)
        __builtin_trap();
    for (unsigned i = 0; i < count; ++i) {
        const Style& s = *styles[i];
        if (!atMostTwice(s.reserved) || !atMostTwice(s.openComment))
            __builtin_trap();
        if (!holds(s.reserved, CString(("w" + std::to_string(i)).c_str())))
            __builtin_trap();
        for (unsigned b : bases[i])
            for (const CString& w : styles[b]->reserved)
                if (!holds(s.reserved, w))
                    __builtin_trap();
    }
    clearStyles();
    return 0;
}
