// Times the file manager on one large directory: reading, sorting and
// drawing the listing, moving the selection key by key and typing ahead,
// beside `ls -f | wc -l` and `ls -l >/dev/null` on the same directory in
// the same run. The screen is the console's memory backend (80 x 25).
//
//   bench_filelist [ENTRIES]   number of files, default 100000
//
// The files are made in a directory in /tmp (or $TMPDIR) and removed
// afterwards.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "console/console.h"
#include "console/keys.h"
#include "filemanager/filelist.h"
#include "filemanager/filemanager.h"
#include "filemanager/sorting.h"
#include "ui/quitkeys.h"
#include "ui/screenlock.h"
#include "ui/video.h"
#include "viewer/buffer/bufferlist.h"

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double shell(const std::string& command) {
    auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0)
        std::printf("(%s failed)\n", command.c_str());
    return seconds(start);
}

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    int files = argc > 1 ? std::atoi(argv[1]) : 100000;
    fs::path dir = fs::temp_directory_path() / ("bench_filelist_" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (int i = 0; i < files; i++) {
        char name[32];
        std::snprintf(name, sizeof name, "file%06d.%s", (i * 7919) % files, i % 3 ? "txt" : "c");
        std::FILE* f = std::fopen((dir / name).c_str(), "wb");
        if (f)
            std::fclose(f);
    }
    std::printf("%d entries in %s\n", files, dir.c_str());

    // Warm the cache the same way for everybody.
    shell("ls -f '" + dir.string() + "' >/dev/null");
    double lsCount = shell("ls -f '" + dir.string() + "' | wc -l >/dev/null");
    double lsLong = shell("ls -l '" + dir.string() + "' >/dev/null");

    auto start = std::chrono::steady_clock::now();
    {
        FileList list(dir.c_str());
        list.read("*");
        double read = seconds(start);
        start = std::chrono::steady_clock::now();
        list.sort(compareByName);
        std::printf("read:   %.3f s   sort by name: %.3f s\n", read, seconds(start));
        start = std::chrono::steady_clock::now();
        list.sort(compareBySize);
        std::printf("sort by size: %.3f s\n", seconds(start));
    }

    conOpenMemory(25, 80);
    videoGetInfo(screenInfo);
    createScreenLock();
    BufferList buffers;
    int current = -1;
    FileManager manager(dir.c_str());

    // One run: read, sort and draw, then Esc.
    start = std::chrono::steady_clock::now();
    manager.run(buffers, current, 1);
    double firstScreen = seconds(start);
    clearQuitRequest();

    const int moves = 20000;
    for (int i = 0; i < moves; ++i)
        conPushKey(i % 2000 < 1000 ? keys::Down : keys::Up);
    start = std::chrono::steady_clock::now();
    manager.run(buffers, current, 1);
    double moving = seconds(start) - firstScreen;
    clearQuitRequest();

    const int typed = 2000;
    for (int i = 0; i < typed; ++i)
        conPushKey(i % 2 ? keys::Backspace : '0' + i % 10);
    start = std::chrono::steady_clock::now();
    manager.run(buffers, current, 1);
    double typing = seconds(start) - firstScreen;

    std::printf("read, sort and draw the first screen: %.3f s\n", firstScreen);
    std::printf("ls -f | wc -l: %.3f s   ls -l >/dev/null: %.3f s\n", lsCount, lsLong);
    std::printf("moving the bar: %.1f us a key (%d keys)\n", moving * 1e6 / moves, moves);
    std::printf("type-ahead: %.1f us a key (%d keys)\n", typing * 1e6 / typed, typed);

    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
