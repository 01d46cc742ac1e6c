// Fuzz target for the style file parser: any bytes are parsed as a style file
// (the parser reports errors, it never ends the program); the styles that
// come out then colour the same bytes, as the viewer would colour a file.
#include "viewer/style/style.h"
#include "viewer/style/styleparser.h"
#include "viewer/style/syntax.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    clearStyles();
    CString error;
    const char* text = reinterpret_cast<const char*>(data);
    parseStyles(text, static_cast<long long>(size), "fuzz.set", error);

    // The scanner works on NUL-terminated lines, as the line index leaves them;
    // the contents end in a NUL, in an allocation of their own, so that a
    // read past them is caught.
    std::string contents(text, size);
    std::unique_ptr<char[]> owned(new char[size + 1]);
    std::memcpy(owned.get(), text, size);
    owned[size] = 0;
    std::vector<std::string> lines(1);
    for (char c : contents) {
        if (c == '\n' || c == '\0')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    for (auto& entry : styles) {
        Style& style = *entry;
        if (!syntaxActive(&style))
            continue;
        // The analysis byte by byte, and as the line-index pass runs it,
        // skipping the quiet runs: both must give the same states.
        std::vector<int> states(1, 0), skipping(1, 0);
        for (int skip = 0; skip < 2; ++skip) {
            std::vector<int>& out = skip ? skipping : states;
            SyntaxAnalysis analysis;
            beginSyntaxAnalysis(analysis, style);
            for (size_t i = 0; i <= contents.size(); ++i) {
                const char* p = owned.get() + i;
                syntaxStep(analysis, p, out.back());
                if (i < contents.size() && contents[i] == '\n') {
                    out.push_back(syntaxLineEnd(analysis, i > 0 ? contents[i - 1] : 0, 0));
                } else if (skip) {
                    const int run = syntaxQuietRun(analysis, p);
                    for (int k = 1; k <= run; ++k)
                        if (i + k >= contents.size() || p[k] == '\n' || p[k] == '\0')
                            __builtin_trap();
                    i += run;
                }
            }
        }
        if (states != skipping)
            __builtin_trap();
        for (size_t l = 0; l < lines.size() && l < states.size(); ++l) {
            int inComment = 0, inPreprocessor = 0;
            int cells = 0;
            colorLine(style, lines[l].c_str(), states[l], 7, inComment, inPreprocessor,
                      [&](long long offset, char, int colour) {
                          if (offset < 0 || offset >= static_cast<long long>(lines[l].size()) ||
                              colour < 0 || colour > 15)
                              __builtin_trap();
                          return ++cells < 1024 ? 1 : 0;
                      });
        }
    }
    findStyleForFile("a.c");
    // The bytes as the first line of a file that no style lists by name.
    findStyleForFile("script", owned.get(), static_cast<long long>(size));
    clearStyles();
    return 0;
}
