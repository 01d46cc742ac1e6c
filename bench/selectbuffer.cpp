// Times "Select Buffer" (chooseBuffer) over a long buffer list: the list is
// built, the pick list shown, the cursor sent to the last entry and that
// buffer chosen, on the memory console. Also times walking the list by index,
// which the command loop does for the buffer on screen on every key.
//
//   bench_selectbuffer [BUFFERS]   number of buffers, default 50000
//
// The buffers name files that do not exist: only the chosen one is loaded,
// and its failure goes to the message line like any other.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/keys.h"
#include "date.h"
#include "daytime.h"
#include "ui/screenlock.h"
#include "ui/video.h"
#include "viewer/app/selectbuffer.h"
#include "viewer/app/settings.h"
#include "viewer/buffer/bufferlist.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/buffer/fileinfo.h"

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

int main(int argc, char** argv) {
    int count = argc > 1 ? std::atoi(argv[1]) : 50000;
    conOpenMemory(25, 80);
    videoGetInfo(screenInfo);
    createScreenLock();
    bindUiColoursToSettings();

    BufferList list;
    for (int i = 0; i < count; i++) {
        std::string name = "file" + std::to_string(i) + ".txt";
        std::string full = "/nonexistent/bench/" + name;
        list.append(std::make_unique<FileBuffer>(new FileInfo("/nonexistent/bench", name.c_str(),
                                                              full.c_str(), i, Time(12, 0, 0),
                                                              Date(1, 1, 2000), 0)));
    }
    buffers = &list;
    currentBuffer = 0;

    auto start = std::chrono::steady_clock::now();
    long long sum = 0;
    for (int i = 0; i < list.count(); i++)
        sum += list.at(i)->info->size;
    std::printf("walk by index: %d buffers in %.3f s (%lld)\n", list.count(), seconds(start), sum);

    conPushKey(keys::End);
    conPushKey(keys::Enter);
    start = std::chrono::steady_clock::now();
    chooseBuffer(list, currentBuffer);
    std::printf("Select Buffer: %d buffers, chose %d in %.3f s\n", list.count(), currentBuffer,
                seconds(start));
    buffers = nullptr;
    return 0;
}
