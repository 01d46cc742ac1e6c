// Times loading a file into a FileBuffer (one read, both indexing passes)
// against `cat FILE >/dev/null` and `wc -l FILE` in the same run, and
// reports the peak memory of the load beside the file's size.
//
//   bench_load [MB ...]   sizes of the generated files, default 100 1024
//
// The files (lines of 60 to 100 printable characters) are written to /tmp
// and removed afterwards. Every timing is taken with the file in the page
// cache: it is read once before the first measurement.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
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
    std::string path = "/tmp/vis_bench_load_" + std::to_string(megabytes) + "MB.txt";
    std::printf("generating %lld MB in %s ...\n", static_cast<long long>(megabytes), path.c_str());
    std::fflush(stdout);
    int64_t lines = generate(path, megabytes << 20);
    int64_t size = static_cast<int64_t>(std::filesystem::file_size(path));
    double mb = static_cast<double>(size) / (1 << 20);

    timeCommand("cat '" + path + "' >/dev/null"); // into the page cache
    double cat = timeCommand("cat '" + path + "' >/dev/null");
    double wc = timeCommand("wc -l '" + path + "' >/dev/null");

    long long before = statusBytes("VmRSS:");
    resetPeakResident();
    std::filesystem::path p(path);
    FileBuffer buffer(new FileInfo(p.parent_path().c_str(), p.filename().c_str(), path.c_str(),
                                   size, Time(), Date(), 0));
    auto start = std::chrono::steady_clock::now();
    loadBuffer(buffer);
    double load = seconds(start);
    long long peak = statusBytes("VmHWM:") - before;
    start = std::chrono::steady_clock::now();
    analyseBuffer(buffer);
    double analyse = seconds(start);

    std::printf("%8.0f MB, %lld lines (index %lld lines, %s)\n", mb, static_cast<long long>(lines),
                static_cast<long long>(buffer.lineCount),
                buffer.lineCount == lines ? "agrees" : "DISAGREES");
    std::printf("  cat >/dev/null     %7.3f s  %8.0f MB/s\n", cat, mb / cat);
    std::printf("  wc -l              %7.3f s  %8.0f MB/s\n", wc, mb / wc);
    std::printf("  load + analyse     %7.3f s  %8.0f MB/s  (%.2fx cat)\n", load, mb / load,
                load / cat);
    std::printf("  analyse again      %7.3f s  %8.0f MB/s\n", analyse, mb / analyse);
    std::printf("  peak memory        %7.0f MB  (%.2fx the file)\n",
                static_cast<double>(peak) / (1 << 20), static_cast<double>(peak) / size);
    std::fflush(stdout);
    buffer.unload(1);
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
