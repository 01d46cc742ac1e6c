// Speed of the viewer's searches over a whole file: strsrch over the lines of
// a 100 MB text (line ends patched to NUL, as the line index keeps them), and
// RegExp matching line by line (each line copied once into one reused
// buffer). Prints MB/s; nothing is checked against a time limit.
#include "strsrch.h"
#include "regexpr.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const size_t textSize = 100u * 1024 * 1024;
const char rareWord[] = "Zanzibar";

struct Text {
    std::string lines;          // lines ended by '\n'
    std::string patched;        // the same with every '\n' a NUL
    std::vector<size_t> starts; // offset of each line
    size_t rareLine = 0;        // the one line holding the rare word
};

Text makeText() {
    static const char* words[] = {"the",  "quick", "brown",  "fox",    "jumps",  "over",
                                  "lazy", "dog",   "viewer", "buffer", "search", "line",
                                  "text", "with",  "some",   "words",  "and",    "more",
                                  "file", "zebra", "bazaar", "Zanzi",  "bar",    "caf\xe9"};
    const size_t wordCount = sizeof words / sizeof *words;
    Text t;
    t.lines.reserve(textSize + 200);
    unsigned long seed = 1;
    auto next = [&seed]() {
        seed = seed * 6364136223846793005ul + 1442695040888963407ul;
        return static_cast<unsigned>(seed >> 33);
    };
    const size_t rareAt = textSize - textSize / 100; // near the end
    bool placed = false;
    while (t.lines.size() < textSize) {
        t.starts.push_back(t.lines.size());
        size_t width = 60 + next() % 41;
        std::string line;
        if (!placed && t.lines.size() >= rareAt) {
            line = "here is the rare word: ";
            line += rareWord;
            t.rareLine = t.starts.size() - 1;
            placed = true;
        }
        while (line.size() < width) {
            if (!line.empty())
                line += ' ';
            line += words[next() % wordCount];
        }
        line.resize(width);
        t.lines += line;
        t.lines += '\n';
    }
    t.patched = t.lines;
    for (char& c : t.patched)
        if (c == '\n')
            c = 0;
    return t;
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void report(const char* what, const Text& t, double s, long foundLine) {
    std::printf("%-44s %8.0f MB/s  (%.3f s, found in line %ld, expected %zu)\n", what,
                t.lines.size() / (1024.0 * 1024.0) / s, s, foundLine, t.rareLine);
}

void benchStrsrch(const Text& t, const char* label, const char* pattern, unsigned long ignore) {
    SearchExpression e(pattern, ignore);
    long foundLine = -1;
    auto start = std::chrono::steady_clock::now();
    const char* base = t.patched.data();
    for (size_t i = 0; i < t.starts.size(); ++i) {
        if (strsrch(base + t.starts[i], e) && foundLine < 0)
            foundLine = static_cast<long>(i); // keep going: the whole file is timed
    }
    report(label, t, seconds(start), foundLine);
}

// The whole text in one call: strsrch, or memsrch over its bytes (as the
// viewer's scan of a block searches), or the C library's memmem beside it.
enum class Whole { strsrch, memsrch, memmem };

void benchWhole(const Text& t, const char* label, const char* pattern, unsigned long ignore,
                Whole how = Whole::strsrch) {
    SearchExpression e(pattern, ignore);
    auto start = std::chrono::steady_clock::now();
    const char* found = how == Whole::strsrch ? strsrch(t.lines.c_str(), e)
                        : how == Whole::memsrch
                            ? memsrch(t.lines.data(), t.lines.size(), e)
                            : static_cast<const char*>(memmem(t.lines.data(), t.lines.size(),
                                                              pattern, std::strlen(pattern)));
    double s = seconds(start);
    long foundLine = -1;
    if (found) {
        size_t offset = found - t.lines.c_str();
        size_t lo = 0, hi = t.starts.size();
        while (hi - lo > 1) {
            size_t mid = (lo + hi) / 2;
            (t.starts[mid] <= offset ? lo : hi) = mid;
        }
        foundLine = static_cast<long>(lo);
    }
    report(label, t, s, foundLine);
}

void benchRegExp(const Text& t, const char* label, const char* pattern, unsigned long ignore) {
    RegExp re(pattern, ignore);
    std::vector<char> line(256);
    long foundLine = -1;
    auto start = std::chrono::steady_clock::now();
    const char* text = t.lines.data();
    for (size_t i = 0; i < t.starts.size(); ++i) {
        size_t begin = t.starts[i];
        size_t end = i + 1 < t.starts.size() ? t.starts[i + 1] - 1 : t.lines.size() - 1;
        size_t n = end - begin;
        if (n + 1 > line.size())
            line.resize(n + 1);
        std::memcpy(line.data(), text + begin, n);
        line[n] = 0;
        if (re.match(line.data()) && foundLine < 0)
            foundLine = static_cast<long>(i);
    }
    report(label, t, seconds(start), foundLine);
}

} // namespace

int main() {
    std::printf("generating %zu MB of text...\n", textSize / (1024 * 1024));
    Text t = makeText();
    std::printf("%zu lines, rare word in line %zu\n", t.starts.size(), t.rareLine);
    benchStrsrch(t, "strsrch per line, case", rareWord, 0);
    benchStrsrch(t, "strsrch per line, ignoring case", "zanzibar", 1);
    benchStrsrch(t, "strsrch per line, absent, ends in 0xE9", "bar caf\xe9 x", 0);
    benchWhole(t, "strsrch whole text in one call, case", rareWord, 0);
    benchWhole(t, "strsrch whole text in one call, ignoring case", "zanzibar", 1);
    benchWhole(t, "memsrch whole text, case", rareWord, 0, Whole::memsrch);
    benchWhole(t, "memsrch whole text, ignoring case", "zanzibar", 1, Whole::memsrch);
    benchWhole(t, "memmem of the C library, whole text", rareWord, 0, Whole::memmem);
    benchRegExp(t, "RegExp per line, case", rareWord, 0);
    benchRegExp(t, "RegExp per line, ignoring case", "zanzibar", 1);
    benchRegExp(t, "RegExp per line, Zan[a-z]*bar", "Zan[a-z]*bar", 0);
    benchRegExp(t, "RegExp per line, [Zz]anzibar", "[Zz]anzibar", 0);
    return 0;
}
