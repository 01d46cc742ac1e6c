// What the file benchmarks share: timing a command beside the viewer's own
// work, the process's memory figures, and generated text files.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace bench {

inline double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

inline double timeCommand(const std::string& command) {
    auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "'%s' failed\n", command.c_str());
    return seconds(start);
}

// A memory figure of /proc/self/status ("VmHWM:", the peak resident memory
// since the last reset, or "VmRSS:", the resident memory now), in bytes.
inline long long statusBytes(const char* field) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long long kb = -1;
    size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, length) == 0)
            kb = std::atoll(line + length);
    std::fclose(f);
    return kb * 1024;
}

inline void resetPeakResident() {
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

inline int64_t generate(const std::string& path, int64_t bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return -1;
    std::mt19937 random(1);
    std::vector<char> block;
    int64_t written = 0, lines = 0;
    while (written < bytes) {
        block.clear();
        while (block.size() < (1 << 20)) {
            int length = 60 + static_cast<int>(random() % 41);
            for (int i = 0; i < length; i++)
                block.push_back(static_cast<char>(' ' + random() % 95));
            block.push_back('\n');
            lines++;
        }
        std::fwrite(block.data(), 1, block.size(), f);
        written += static_cast<int64_t>(block.size());
    }
    std::fclose(f);
    return lines;
}

// The sizes in MB named on the command line, or 100 and 1024.
inline std::vector<int64_t> sizesFromArguments(int argc, char** argv) {
    std::vector<int64_t> sizes;
    for (int i = 1; i < argc; i++)
        sizes.push_back(std::atoll(argv[i]));
    if (sizes.empty())
        sizes = {100, 1024};
    return sizes;
}

} // namespace bench
