// Speed of the syntax scanner: the analysis that runs inside the line-index
// pass (every byte of a file) and the colouring of screen lines, over a
// generated C source of about 64 MB coloured by the shipped C style.
//
// usage: bench_syntax [vis.set]
#include "syntax.h"
#include "style.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "data/vis.set";
    CString error;
    if (!loadStyles(path, StyleDefaults(), error) || styles.empty()) {
        std::fprintf(stderr, "%s: cannot read styles from %s\n%s", argv[0], path,
                     static_cast<const char*>(error));
        return 1;
    }
    Style* style = findStyleForFile("bench.c");
    if (!syntaxActive(style)) {
        std::fprintf(stderr, "%s: no C style with reserved words in %s\n", argv[0], path);
        return 1;
    }

    const std::string unit = "#include <stdio.h>\n"
                             "/* A comment that spans\n   two lines. */\n"
                             "static int count_words(const char* text, int limit) {\n"
                             "    int n = 0x1F; // start\n"
                             "    while (*text && n < limit) { if (text[0] == '\\\\') n++; }\n"
                             "    return printf(\"%d words\\n\", n) + 3.14;\n"
                             "}\n";
    std::string text;
    while (text.size() < (64u << 20))
        text += unit;

    // The analysis, as the line-index pass runs it, against the same pass
    // without it.
    for (int withSyntax = 0; withSyntax < 2; ++withSyntax) {
        auto start = std::chrono::steady_clock::now();
        SyntaxAnalysis a;
        beginSyntaxAnalysis(a, *style);
        std::vector<int> states(1, 0);
        states.reserve(text.size() / 20);
        const char* p = text.c_str();
        for (size_t i = 0; i < text.size(); ++i) {
            if (withSyntax)
                syntaxStep(a, p + i, states.back());
            if (p[i] == '\n')
                states.push_back(withSyntax ? syntaxLineEnd(a, i ? p[i - 1] : 0, 0) : 0);
        }
        double t = seconds(start);
        std::printf("%s: %zu lines in %.3f s (%.0f MB/s)\n",
                    withSyntax ? "index pass with analysis" : "index pass alone", states.size(), t,
                    text.size() / t / 1e6);
    }

    // Colouring: 100,000 screen lines.
    std::vector<std::string> lines;
    for (size_t at = 0, nl; (nl = unit.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(unit.substr(at, nl - at));
    auto start = std::chrono::steady_clock::now();
    long long cells = 0;
    for (int i = 0; i < 100000; ++i) {
        int inComment = 0, inPreprocessor = 0;
        const std::string& line = lines[i % lines.size()];
        colorLine(*style, line.c_str(), 0, 7, inComment, inPreprocessor,
                  [&cells](long long, char, int) { return ++cells > 0 ? 1 : 0; });
    }
    double t = seconds(start);
    std::printf("colouring: 100000 lines (%lld bytes) in %.3f s (%.1f us a line)\n", cells, t,
                t * 1e6 / 100000);
    return 0;
}
