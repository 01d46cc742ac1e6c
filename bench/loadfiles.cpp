// Times loadFiles over a directory of many small files: once with one
// pattern that matches them all (`vis 'dir/*'`), and once with every name
// given on its own, as the shell hands over its own expansion (`vis dir/*`).
//
//   bench_loadfiles [FILES]   number of files, default 5000
//
// The files are written to a directory in /tmp and removed afterwards.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "cstring.h"
#include "viewer/buffer/bufferlist.h"

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    int files = argc > 1 ? std::atoi(argv[1]) : 5000;
    fs::path dir = fs::temp_directory_path() / ("bench_loadfiles_" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (int i = 0; i < files; i++) {
        std::FILE* f = std::fopen((dir / ("f" + std::to_string(i))).c_str(), "wb");
        if (f) {
            std::fputs("x\n", f);
            std::fclose(f);
        }
    }

    auto start = std::chrono::steady_clock::now();
    {
        BufferList list;
        loadFiles(CString((dir / "*").c_str()), list);
        std::printf("one pattern:   %d buffers in %.3f s\n", list.count(), seconds(start));
    }
    start = std::chrono::steady_clock::now();
    {
        BufferList list;
        for (int i = 0; i < files; i++)
            loadFiles(CString((dir / ("f" + std::to_string(i))).c_str()), list);
        std::printf("each name:     %d buffers in %.3f s\n", list.count(), seconds(start));
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
