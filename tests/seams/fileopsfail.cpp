#include "seams/fileinjection.h"

#include <cerrno>

namespace {
struct Injection {
    int error = 0;
    int times = 0;
};
Injection injections[static_cast<int>(FileCall::count)];
} // namespace

void fileInjectFailure(FileCall call, int error, int times) {
    injections[static_cast<int>(call)] = Injection{error, times < 0 ? 0 : times};
}

void fileClearFailures() {
    for (auto& i : injections)
        i = Injection{};
}

bool fileShouldFail(FileCall call) {
    Injection& i = injections[static_cast<int>(call)];
    if (i.times == 0)
        return false;
    --i.times;
    errno = i.error;
    return true;
}
