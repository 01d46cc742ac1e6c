// Splits the input at newlines into command-line words and parses them with
// a fixed table, under the default switch character and under "/-".
//
// Error reporting stays off: with it on, getopt ends the process (exit
// status 3) on every rejected word, which would end the replay or the fuzzer
// at the first bad input. The error paths themselves run either way; only
// the final print-and-exit differs, and the unit tests cover that in child
// processes.
#include "options.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

option table[] = {
    {0, 0, "?", "?", "help"},
    {0, 1, "ignorestdin", "ignorestdin", "ignore stdin"},
    {2, 2, "raw", "raw stylename", "no filter"},
    {1, 3, "sound", "sound[+|-|:x]", "optional argument"},
    {2, 4, "search", "search regexp|plain", "search mode"},
    {0, 5, "se", "se", "prefix of search"},
    {0, 0, nullptr, nullptr, nullptr},
};

void parseAll(std::vector<std::string>& words) {
    std::vector<char*> argv;
    size_t characters = 0;
    for (auto& w : words) {
        argv.push_back(w.data());
        characters += w.size();
    }
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    int index = 1;
    // Every successful call consumes at least one character, so a parse that
    // runs longer than this is looping.
    for (size_t calls = 0;; ++calls) {
        if (calls > characters + words.size())
            std::abort();
        int code = getopt(index, argv.data(), table);
        if (index < 1 || index > argc)
            std::abort();
        if (code == -1)
            break;
        if (code < 0 || code > 5)
            std::abort();
        CString arg = getoptArg();
        if (static_cast<size_t>(arg.length()) > characters)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words = {"vis"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            words.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    words.push_back(current);

    getoptErr(0);
    unsetenv("SWITCHCHAR");
    parseAll(words);
    setenv("SWITCHCHAR", "/-", 1);
    parseAll(words);
    unsetenv("SWITCHCHAR");

    std::string text(reinterpret_cast<const char*>(data), size);
    getRCSVersion(text.c_str());
    return 0;
}
