// Times piped standard input read as it arrives: `cat FILE | vis` as the
// viewer's buffer does it (the first page at once, then helping after
// helping, each indexed as it comes), against `cat FILE | cat >/dev/null`
// in the same run, and reports the peak memory beside the input's size.
//
//   bench_pipe [MB ...]   sizes of the generated inputs, default 100 1024
//
// The files (lines of 60 to 100 printable characters) are written to /tmp
// and removed afterwards; they are read once into the page cache first.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "benchfiles.h"
#include "console/console.h"
#include "ui/video.h"
#include "viewer/app/settings.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/view/showbuffer.h"

namespace {

using namespace bench;

void run(int64_t megabytes) {
    std::string path = "/tmp/vis_bench_pipe_" + std::to_string(megabytes) + "MB.txt";
    std::printf("generating %lld MB in %s ...\n", static_cast<long long>(megabytes), path.c_str());
    std::fflush(stdout);
    int64_t lines = generate(path, megabytes << 20);
    int64_t size = static_cast<int64_t>(std::filesystem::file_size(path));
    double mb = static_cast<double>(size) / (1 << 20);

    timeCommand("cat '" + path + "' >/dev/null"); // into the page cache
    double cat = timeCommand("cat '" + path + "' | cat >/dev/null");

    std::FILE* writer = popen(("cat '" + path + "'").c_str(), "r");
    if (!writer || dup2(fileno(writer), 0) < 0) {
        std::fprintf(stderr, "bench_pipe: cannot start cat\n");
        return;
    }
    long long before = statusBytes("VmRSS:");
    resetPeakResident();
    auto buffer = newStdinBuffer();
    auto start = std::chrono::steady_clock::now();
    loadBuffer(*buffer);
    double firstPage = seconds(start);
    int64_t helpings = 0;
    while (buffer->live()) {
        buffer->readMore(viewerSink(), 80, 4 << 20);
        helpings++;
    }
    double whole = seconds(start);
    long long peak = statusBytes("VmHWM:") - before;
    pclose(writer);

    std::printf("%8.0f MB, %lld lines (index %lld lines, %s)\n", mb, static_cast<long long>(lines),
                static_cast<long long>(buffer->lineCount),
                buffer->lineCount == lines ? "agrees" : "DISAGREES");
    std::printf("  cat | cat >/dev/null   %7.3f s  %8.0f MB/s\n", cat, mb / cat);
    std::printf("  first page             %7.3f s\n", firstPage);
    std::printf("  all read and indexed   %7.3f s  %8.0f MB/s  (%.2fx cat | cat, %lld helpings)\n",
                whole, mb / whole, whole / cat, static_cast<long long>(helpings));
    std::printf("  peak memory            %7.0f MB  (%.2fx the input)\n",
                static_cast<double>(peak) / (1 << 20), static_cast<double>(peak) / size);
    std::fflush(stdout);
    std::filesystem::remove(path);
}

} // namespace

int main(int argc, char** argv) {
    conOpenMemory(25, 80);
    screenInfo.rows = 25;
    screenInfo.cols = 80;
    for (int64_t mb : bench::sizesFromArguments(argc, argv))
        run(mb);
    return 0;
}
